// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/filepaths.h"

#include "platform/core/errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace qb {

// Converts paths between Qt's strings and the file system's encoding, and makes, checks and joins
// directory paths for the file controls.
std::string toNative(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString absoluteCleanPath(const QString& path) {
    // An empty path stands for the current directory. Folding ".." works on the text alone, so
    // symbolic links are not resolved.
    return QDir::cleanPath(
        QDir::current().absoluteFilePath(path.isEmpty() ? QStringLiteral(".") : path));
}

void requireDirectory(const QString& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a directory passes.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        throw EInOutError::fromErrno(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        throw EInOutError::fromErrno(ENOTDIR);
    }
}

QString joinDirectory(const QString& directory, const QString& name) {
    // Only a directory such as "/" ends in a slash: "/" and "etc" give "/etc".
    if (directory.endsWith(QLatin1Char('/'))) {
        return directory + name;
    }
    return directory + QLatin1Char('/') + name;
}

} // namespace qb
