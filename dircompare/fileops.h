// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"
#include "platform/core/errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace qb {
class LzCopyService;
}

// Copy, move and delete of the marked files. Copy and move take the files of the marked
// rows from the source directory to the target directory, delete removes them from the
// source directory. Each run checks what it needs, asks once for confirmation, advances the
// gauge file by file and reports each failed file; the caller then reloads both sides,
// which rebuilds the grid and clears the marks.
namespace qb::dircompare {

enum class Operation { Copy, Move };

// "Copie" or "Déplace", the word that starts the confirmation.
std::string_view operationWord(Operation operation);

// A move that can neither rename its source nor copy it, the source being read-only:
// "Ne peut pas déplacer %s". It ends the whole run.
class EFCantMove : public EStreamError {
public:
    explicit EFCantMove(const std::string& source);
};

// What a run shows and asks while it works; the window answers with its boxes and its
// gauge.
class OperationView {
public:
    virtual ~OperationView() = default;
    virtual void information(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    // True when the user answered OK.
    virtual bool confirm(const std::string& text) = 0;
    virtual void startProgress(int count) = 0;
    virtual void stepProgress() = 0;
    virtual void endProgress() = 0;
};

// True when the file `name` of the open folder `folder` exists and its owner may not write
// it (root included), links followed. A file whose attributes cannot be read is not
// read-only.
bool isReadOnlyAt(int folder, const std::string& name);

// The stored names of the files of the marked rows, top to bottom.
std::vector<std::string> markedFiles(const Comparison& grid);

// Copies one file through the copy service; reports a failure in an error box naming both
// paths and the service's error number.
bool copyOneFile(const LzCopyService& copier, const std::string& source, const std::string& target,
                 OperationView& view);

// Renames; across file systems, onto a name the rename cannot take, or where the source or
// the target is a symbolic link, copies and deletes the source (a link at the source: the
// content of the file it names moves, the link is removed). Refuses a source and target
// that are one file once links are followed, reported as a copy reports it (error -7).
// False when the copy failed (reported) or the source could not be deleted after it (not
// reported: both files are kept). Raises EFCantMove when the source turned read-only.
bool moveOneFile(const LzCopyService& copier, const std::string& source, const std::string& target,
                 OperationView& view);

// The copy or move run over the marked rows, from the source side's directory to the
// target side's. True when it went through the files (whatever became of each), false when
// a check or the confirmation stopped it before.
//
// The runs are bound to the two trees: each side's directory is opened once the run is
// confirmed, and each row's folder is reached from it one name at a time (the folders the
// target lacks made on the way). A folder of a row that is now a link or no folder is not
// followed: "%s n'est plus un répertoire" names it in an error box and the run goes on with
// the next row.
bool copyMove(Operation operation, const Comparison& grid, const LzCopyService& copier,
              OperationView& view);

// The delete run over the source side, bound to its tree as the copy is; true when it went
// through the files.
bool deleteSelected(const Comparison& grid, OperationView& view);

} // namespace qb::dircompare
