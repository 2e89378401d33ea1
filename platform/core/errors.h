// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// The toolbox's exceptions. A failure ends the running handler; the window's handler guard
// shows the message (French, UTF-8) in the application's error box. The classes follow the
// kinds the user knows from the class library: input/output, stream, list, conversion,
// database and settings-file errors.
namespace qb {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Input/output error of the run-time library. `code()` is the DOS-like error number
// (2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 101 disk full) or, for any other cause, the system's errno.
class EInOutError : public Error {
public:
    EInOutError(int code, const std::string& message) : Error(message), code_(code) {}
    int code() const { return code_; }

    // The error for a failed system call, from its errno. A number without a DOS meaning
    // keeps the library's "Erreur E/S %d" and adds the system's reason where the toolbox has
    // one in French ("Erreur E/S 21 : PATH est un répertoire"); `path` is the file the call
    // was about, named in the reasons that need it.
    static EInOutError fromErrno(int errnoValue, std::string_view path = {});

private:
    int code_;
};

class EStreamError : public Error {
public:
    using Error::Error;
};

// "Ne peut créer le fichier %s", followed by the reason when the system gave one
// ("Ne peut créer le fichier %s : Disque plein").
class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const std::string& path);
    EFCreateError(const std::string& path, int errnoValue);
};

// "Ne peut ouvrir le fichier %s"
class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& path);
};

// "Erreur de lecture du flux" unless another text is given.
class EReadError : public EStreamError {
public:
    EReadError();
    explicit EReadError(const std::string& message) : EStreamError(message) {}
};

// "Erreur d'écriture dans le flux" unless another text is given.
class EWriteError : public EStreamError {
public:
    EWriteError();
    explicit EWriteError(const std::string& message) : EStreamError(message) {}
};

class EListError : public Error {
public:
    using Error::Error;
    static EListError indexOutOfBounds(); // "Index liste hors bornes"
    static EListError cannotInsert();     // "Ne peut insérer une ligne"
};

class EConvertError : public Error {
public:
    using Error::Error;
    static EConvertError
    notDateTime(std::string_view text); // "'%s' n'est pas une date et heure correcte"
    static EConvertError
    notInteger(std::string_view text); // "'%s' n'est pas une valeur entière correcte"
    static EConvertError
    notFloat(std::string_view text); // "'%s' n'est pas une valeur flottante correcte"
};

class EDatabaseError : public Error {
public:
    using Error::Error;
};

// "Ne peut écrire dans %s"
class EIniFileError : public Error {
public:
    explicit EIniFileError(const std::string& path);
};

// Replaces each "%s" and "%d" of `format` by the next argument, in order; "%%" gives "%".
// The messages keep the class library's format strings, so the texts read as the user
// knows them.
std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> args);

// What a failed system call's errno means for the user, in French: the DOS texts for the
// numbers DOS knew ("Disque plein", "Accès au fichier refusé" ...), else the system's reason
// where the toolbox has one ("PATH est un répertoire", "Nom de fichier trop long" ...), else
// "Erreur E/S %d".
std::string systemReason(int errnoValue, std::string_view path = {});

namespace messages {
inline constexpr std::string_view diskFull = "Disque plein";
inline constexpr std::string_view accessDenied = "Accès au fichier refusé";
inline constexpr std::string_view fileNotFound = "Fichier non trouvé";
inline constexpr std::string_view pathNotFound = "Chemin non trouvé";
inline constexpr std::string_view tooManyOpenFiles = "Trop de fichiers ouverts";
inline constexpr std::string_view ioError = "Erreur E/S %d";
inline constexpr std::string_view cannotCreateFile = "Ne peut créer le fichier %s";
inline constexpr std::string_view cannotOpenFile = "Ne peut ouvrir le fichier %s";
inline constexpr std::string_view streamRead = "Erreur de lecture du flux";
inline constexpr std::string_view streamWrite = "Erreur d'écriture dans le flux";
inline constexpr std::string_view listIndex = "Index liste hors bornes";
inline constexpr std::string_view listInsert = "Ne peut insérer une ligne";
inline constexpr std::string_view notDateTime = "'%s' n'est pas une date et heure correcte";
inline constexpr std::string_view notInteger = "'%s' n'est pas une valeur entière correcte";
inline constexpr std::string_view notFloat = "'%s' n'est pas une valeur flottante correcte";
inline constexpr std::string_view iniWrite = "Ne peut écrire dans %s";
inline constexpr std::string_view notAFile = "%s n'est pas un fichier";
inline constexpr std::string_view outputIsInput =
    "Le fichier %s est aussi le fichier lu %s : il ne peut pas être remplacé";
inline constexpr std::string_view withReason = "%s : %s";
inline constexpr std::string_view isADirectory = "%s est un répertoire";
inline constexpr std::string_view aDirectory = "c'est un répertoire";
inline constexpr std::string_view nameTooLong = "Nom de fichier trop long";
inline constexpr std::string_view linkLoop = "Trop de liens symboliques";
inline constexpr std::string_view notAFileHere = "ce n'est pas un fichier";
inline constexpr std::string_view fileTooLarge = "Fichier trop volumineux";
inline constexpr std::string_view deviceError = "Défaut matériel du disque";
inline constexpr std::string_view fileBusy = "Fichier occupé";
} // namespace messages

} // namespace qb
