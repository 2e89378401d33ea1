// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/replacingfile.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The text file an export or a structure listing writes. It replaces the file of that name
// as every replaced file is (ReplacingFile), once close() is reached: a run that fails leaves
// the old file as it was. A run first makes sure it is not about to replace one of the
// files of the table it reads (an output named CLIENTS.DB in the table's own folder). A
// device named (a terminal, /dev/null) is written as it is.
namespace qb::tableexport {

class ExportFile {
public:
    // Prepares the new content for `path`; nothing on disk changes yet. Raises EInOutError:
    // from the system's error, code 3 "Chemin non trouvé" when its folder does not exist, or
    // "Nom de fichier incorrect" for a name holding the wildcards "*" or "?" (a mask such as
    // "*.txt" left in the name edit, which names no file).
    explicit ExportFile(const std::string& path);
    // Writes into `fd`, open already and not owned (standard output), as the run goes:
    // close() writes what is buffered and leaves it open.
    struct Borrowed {};
    ExportFile(int fd, Borrowed);
    // Without close(): a file's new content is dropped and the old file stays; what a run
    // into a borrowed descriptor buffered is still written, failures ignored.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // True when the file existed before and is the table `tablePath` or one of its
    // companions (its .MB memo, .VAL check or .PX index file, in whatever case they are
    // named), also through another name (a link).
    bool belongsToTable(const std::string& tablePath) const;

    // Kept for the runs' order of steps: the content starts empty, and the old file is only
    // replaced at close().
    void replace();

    // Buffered; raises EInOutError ("Disque plein" ...) as soon as the system refuses bytes.
    void write(std::string_view bytes);

    // Writes what is buffered and puts the file in place; raises EInOutError on failure.
    void close();

private:
    void flush();
    // The file written into as it was before this run: nothing for a file the run makes.
    std::optional<struct stat> existingFile() const;
    static bool isSameFile(const struct stat& own, const std::string& path);

    std::string path_;
    int fd() const { return file_ ? file_->fd() : borrowedFd_; }

    std::optional<ReplacingFile> file_; // empty when writing into a borrowed descriptor
    int borrowedFd_ = -1;
    std::string buffer_;
};

} // namespace qb::tableexport
