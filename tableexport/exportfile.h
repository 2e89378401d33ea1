// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/uniquefd.h"

#include <string>
#include <string_view>

// The text file an export or a structure listing writes. It is opened in two steps so that
// a run can make sure it is not about to empty one of the files of the table it reads (an
// output named CLIENTS.DB in the table's own folder): open() creates the file or opens it
// keeping its bytes, and replace() empties it once the run knows it may.
namespace qb::tableexport {

class ExportFile {
public:
    // Opens `path` for writing, creating it when it is missing. Raises EInOutError: from
    // the system's error, code 3 "Chemin non trouvé" when its folder does not exist, or
    // "Nom de fichier incorrect" for a name holding the wildcards "*" or "?" (a mask such as
    // "*.txt" left in the name edit, which names no file).
    explicit ExportFile(const std::string& path);
    // Writes into `fd`, open already and not owned (standard output): replace() leaves its
    // contents, close() writes what is buffered and leaves it open.
    struct Borrowed {};
    ExportFile(int fd, Borrowed);
    // Writes what is buffered, ignoring a failure (a run that fails keeps on disk what it
    // had written), and closes the file.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // True when the file existed before and is the table `tablePath` or one of its
    // companions (its .MB memo, .VAL check or .PX index file, in whatever case they are
    // named), also through another name (a link).
    bool belongsToTable(const std::string& tablePath) const;

    // Empties the file: an existing file loses its old contents here.
    void replace();

    // Buffered; raises EInOutError ("Disque plein" ...) as soon as the system refuses bytes.
    void write(std::string_view bytes);

    // Writes what is buffered and closes the file; raises EInOutError on failure.
    void close();

private:
    void flush();
    bool isSameFile(const std::string& path) const;

    std::string path_;
    UniqueFd fd_;
    bool created_ = false; // the file did not exist before this run
    bool owned_ = true;
    std::string buffer_;
};

} // namespace qb::tableexport
