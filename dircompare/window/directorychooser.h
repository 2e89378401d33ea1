// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the comparison window needs from the directory chooser: a directory and a file mask
// to preset, a modal show, and the two read back after OK. The chooser window provides it;
// a test can hand the comparison window a chooser that answers from a script.
namespace qb::dircompare {

class DirectoryChooser {
public:
    virtual ~DirectoryChooser() = default;

    // Absolute, with a trailing "/" only for the root.
    virtual QString directory() const = 0;
    // Moves the chooser to `directory`; a path that is no directory raises EInOutError.
    virtual void setDirectory(const QString& directory) = 0;

    virtual QString fileMask() const = 0;
    virtual void setFileMask(const QString& mask) = 0;

    // Shows the chooser modally; true when it closed with OK.
    virtual bool showModal() = 0;
};

} // namespace qb::dircompare
