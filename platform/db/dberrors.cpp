// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/dberrors.h"

#include "platform/core/readablefile.h"

#include <string>

namespace qb::dbErrors {

namespace {

// Builds the database layer's exceptions from the message templates in the header. The functions
// return the exception and do not throw it, so the caller writes the throw. Templates with
// placeholders go through make, and the arguments must be listed in the order in which the
// placeholders stand in the text.
EDatabaseError make(std::string_view format, std::initializer_list<std::string_view> args) {
    return EDatabaseError(formatMessage(format, args));
}

} // namespace

EDatabaseError missingTableName() {
    return EDatabaseError(std::string(messages::missingTableName));
}

EDatabaseError tableNotFound(std::string_view table) {
    return make(messages::tableNotFound, {table});
}

EDatabaseError cannotOpenTable(std::string_view table, int errnoValue) {
    // The run-time library's French text for the cause, as the user knows it from the
    // other tools.
    const EInOutError cause = EInOutError::fromErrno(errnoValue);
    return make(messages::cannotOpenTable, {table, cause.what()});
}

EDatabaseError notATable(std::string_view table) {
    return make(messages::notATable, {table});
}

EDatabaseError notAFile(std::string_view path) {
    return EDatabaseError(notAFileMessage(path));
}

EDatabaseError damaged(std::string_view table, std::string_view detail) {
    return make(messages::damaged, {table, detail});
}

EDatabaseError encrypted(std::string_view table) {
    return make(messages::encrypted, {table});
}

EDatabaseError readFailed(std::string_view table) {
    return make(messages::readFailed, {table});
}

EDatabaseError blobFileMissing(std::string_view table) {
    return make(messages::blobFileMissing, {table});
}

EDatabaseError closedDataset() {
    return EDatabaseError(std::string(messages::closedDataset));
}

EDatabaseError fieldNotFound(std::string_view field) {
    return make(messages::fieldNotFound, {field});
}

EDatabaseError unknownAlias(std::string_view alias) {
    return make(messages::unknownAlias, {alias});
}

EDatabaseError aliasWithoutPath(std::string_view alias) {
    return make(messages::aliasWithoutPath, {alias});
}

EDatabaseError aliasDirectoryMissing(std::string_view alias, std::string_view directory) {
    // The alias comes first, as in the template; swapping the two would still compile and give a
    // wrong message.
    return make(messages::aliasDirectoryMissing, {alias, directory});
}

EDatabaseError aliasesUnreadable(std::string_view path) {
    return make(messages::aliasesUnreadable, {path});
}

EDatabaseError unknownCodePage(std::string_view table, int number) {
    // The number is passed as text, although the template says %d, since make takes only strings.
    // The temporary string lives until make has returned.
    return make(messages::unknownCodePage, {table, std::to_string(number)});
}

} // namespace qb::dbErrors
