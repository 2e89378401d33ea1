// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

// Path helpers of the file controls: the controls speak QString, the file search speaks the
// file system's bytes (UTF-8).
namespace qb {

std::string toNative(const QString& path);
QString fromNative(const std::string& path);

// `path` made absolute against the process's current directory, with "." and ".." folded
// and no trailing "/" except for the root.
QString absoluteCleanPath(const QString& path);

// Raises EInOutError (from the system's error) unless `path` is an existing directory.
void requireDirectory(const QString& path);

// The directory and a name with exactly one "/" between them.
QString joinDirectory(const QString& directory, const QString& name);

} // namespace qb
