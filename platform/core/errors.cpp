// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors.h"

#include <cerrno>

namespace qb {

// Turns failures into exceptions that carry a ready message and, for system errors, a number. The
// constructors and factories take a fixed text and pass it through formatMessage when a path, a
// number or the rejected input belongs in it. formatMessage walks the format once and does not
// scan what it inserts, so a "%s" inside a path stays as it is.
std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            const char k = format[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (k == 's' || k == 'd') {
                // With no argument left the placeholder vanishes: "%s: %s" with only "a" gives "a:
                // ". Surplus arguments are ignored.
                if (next != args.end()) {
                    out += *next++;
                }
                ++i;
                continue;
            }
        }
        // A lone "%" at the end, or one before another letter, is copied as it stands.
        out += c;
    }
    return out;
}

EInOutError EInOutError::fromErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return {2, std::string(messages::fileNotFound)};
    case ENOTDIR:
        return {3, std::string(messages::pathNotFound)};
    case EMFILE:
    case ENFILE:
        return {4, std::string(messages::tooManyOpenFiles)};
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return {5, std::string(messages::accessDenied)};
    case ENOSPC:
    case EDQUOT:
        return {101, std::string(messages::diskFull)};
    default:
        // An errno of 22 becomes code 22 with "Erreur E/S 22"; the temporary number text lives
        // until formatMessage has returned.
        return {errnoValue, formatMessage(messages::ioError, {std::to_string(errnoValue)})};
    }
}

EFCreateError::EFCreateError(const std::string& path)
    : EStreamError(formatMessage(messages::cannotCreateFile, {path})) {
}

EFOpenError::EFOpenError(const std::string& path)
    : EStreamError(formatMessage(messages::cannotOpenFile, {path})) {
}

EReadError::EReadError() : EStreamError(std::string(messages::streamRead)) {
}

EWriteError::EWriteError() : EStreamError(std::string(messages::streamWrite)) {
}

EListError EListError::indexOutOfBounds() {
    return EListError(std::string(messages::listIndex));
}

EListError EListError::cannotInsert() {
    return EListError(std::string(messages::listInsert));
}

// The text is copied into the message, so the view need not outlive the call.
EConvertError EConvertError::notDateTime(std::string_view text) {
    return EConvertError(formatMessage(messages::notDateTime, {text}));
}

EConvertError EConvertError::notInteger(std::string_view text) {
    return EConvertError(formatMessage(messages::notInteger, {text}));
}

EConvertError EConvertError::notFloat(std::string_view text) {
    return EConvertError(formatMessage(messages::notFloat, {text}));
}

EIniFileError::EIniFileError(const std::string& path)
    : Error(formatMessage(messages::iniWrite, {path})) {
}

} // namespace qb
