// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors.h"

#include <cerrno>

namespace qb {

// Turns errno values and caller-supplied texts into the French messages that the exceptions carry.
// The path for an errno starts in dosCause, and reasonBeyondDos is asked only when that gives code
// 0. systemReason follows this path for a text alone, EInOutError::fromErrno for an exception that
// also holds a number. The constructors and factories finish their text through formatMessage or a
// fixed message before the base class takes it, and no state is kept between calls.
std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A "%" that ends the format, or stands before any other character, is copied as it is:
        // "50%" stays "50%".
        if (c == '%' && i + 1 < format.size()) {
            const char k = format[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (k == 's' || k == 'd') {
                if (next != args.end()) {
                    // Inserted text is not scanned again, so a path containing "%s" stays literal
                    // even when the result is an argument of another call. With no argument left
                    // the placeholder vanishes: "%s : %s" given only "A" yields "A : ".
                    out += *next++;
                }
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

// The DOS error number and text for the causes DOS knew; code 0 for the others.
struct DosCause {
    int code;
    std::string_view text;
};

DosCause dosCause(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return {2, messages::fileNotFound};
    case ENOTDIR:
        return {3, messages::pathNotFound};
    case EMFILE:
    case ENFILE:
        return {4, messages::tooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return {5, messages::accessDenied};
    case ENOSPC:
    case EDQUOT:
        return {101, messages::diskFull};
    default:
        // Both callers test for code 0, so no cause listed above may use it.
        return {0, {}};
    }
}

// The system's reason for a number DOS had no text for; empty where the toolbox has none.
std::string reasonBeyondDos(int errnoValue, std::string_view path) {
    // Without a path the "%s" wording would begin with a blank, hence the second text.
    const auto named = [&](std::string_view withPath, std::string_view without) {
        return path.empty() ? std::string(without) : formatMessage(withPath, {path});
    };
    switch (errnoValue) {
    case EISDIR:
        return named(messages::isADirectory, messages::aDirectory);
    case ENAMETOOLONG:
        return std::string(messages::nameTooLong);
    case ELOOP:
        return std::string(messages::linkLoop);
    case ENXIO: // a socket, or a FIFO nobody reads
        return named(messages::notAFile, messages::notAFileHere);
    case EFBIG:
        return std::string(messages::fileTooLarge);
    case EIO:
        return std::string(messages::deviceError);
    case EBUSY:
        return std::string(messages::fileBusy);
    default:
        return {};
    }
}

} // namespace

std::string systemReason(int errnoValue, std::string_view path) {
    const DosCause dos = dosCause(errnoValue);
    if (dos.code != 0) {
        return std::string(dos.text);
    }
    std::string reason = reasonBeyondDos(errnoValue, path);
    // An errno in neither table, such as EINVAL (22 on Linux), gives "Erreur E/S 22". The
    // temporary number string lives until the call has returned.
    return reason.empty() ? formatMessage(messages::ioError, {std::to_string(errnoValue)}) : reason;
}

EInOutError EInOutError::fromErrno(int errnoValue, std::string_view path) {
    const DosCause dos = dosCause(errnoValue);
    if (dos.code != 0) {
        return {dos.code, std::string(dos.text)};
    }
    std::string message = formatMessage(messages::ioError, {std::to_string(errnoValue)});
    const std::string reason = reasonBeyondDos(errnoValue, path);
    if (!reason.empty()) {
        // The new text is built apart before it replaces the message it reads from.
        message = formatMessage(messages::withReason, {message, reason});
    }
    return {errnoValue, message};
}

EFCreateError::EFCreateError(const std::string& path)
    : EStreamError(formatMessage(messages::cannotCreateFile, {path})) {
}

// ENOENT for "x/a" ends in "x/a : Chemin non trouvé"; EISDIR ends in "c'est un répertoire", as no
// path is passed on.
EFCreateError::EFCreateError(const std::string& path, int errnoValue)
    : EStreamError(formatMessage(messages::withReason,
                                 {formatMessage(messages::cannotCreateFile, {path}),
                                  // A file to create is missing by nature: what is
                                  // missing is its folder. The reason names no path:
                                  // the message names the file already.
                                  systemReason(errnoValue == ENOENT ? ENOTDIR : errnoValue)})) {
}

EFOpenError::EFOpenError(const std::string& path)
    : EStreamError(formatMessage(messages::cannotOpenFile, {path})) {
}

EReadError::EReadError() : EStreamError(std::string(messages::streamRead)) {
}

EWriteError::EWriteError() : EStreamError(std::string(messages::streamWrite)) {
}

// Builds the exception and returns it; throwing is left to the caller.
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

// Derives from Error directly, so a handler for EStreamError does not catch it.
EIniFileError::EIniFileError(const std::string& path)
    : Error(formatMessage(messages::iniWrite, {path})) {
}

} // namespace qb
