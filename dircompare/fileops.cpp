// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/fileops.h"

#include "dircompare/comparisongrid.h"
#include "platform/core/filesearch.h"
#include "platform/core/lzcopy.h"
#include "platform/core/renaming.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qb::dircompare {

namespace {

// Turns the marked rows of a comparison into file names, then copies, moves or deletes those files
// one at a time. copyMove and deleteSelected check what they were given, ask for confirmation and
// walk a list of names gathered beforehand, so the grid is only read. A move tries a rename first
// and falls back on a copy followed by removal of the source. A failed copy is reported through
// the OperationView, while EFCantMove leaves the run as an exception.
constexpr std::string_view carriageReturn = "\r";

// The gauge is reset and hidden however the walk ends, also by EFCantMove.
class ProgressScope {
public:
    ProgressScope(OperationView& view, int count) : view_(view) { view_.startProgress(count); }
    ~ProgressScope() { view_.endProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    OperationView& view_;
};

} // namespace

std::string_view operationWord(Operation operation) {
    return operation == Operation::Copy ? "Copie" : "Déplace";
}

EFCantMove::EFCantMove(const std::string& source)
    : EStreamError(formatMessage("Ne peut pas déplacer %s", {source})) {
}

bool isReadOnly(const std::string& path) {
    FoundFile attributes;
    // The attributes are looked at only once they have been read. A target that does not exist yet
    // therefore counts as writable, which is what lets copyMove create new files.
    return fileAttributes(path, attributes) && (attributes.attributes & faReadOnly) != 0;
}

std::vector<std::string> markedFiles(const Comparison& grid) {
    std::vector<std::string> names;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (isMarked(grid, row)) {
            // A marked row without a file on the source side gives no name, so the number shown in
            // the confirmation can be lower than the number of marks.
            if (const std::optional<EntryView> file = grid.entry(sourceColumn, row)) {
                names.emplace_back(file->name);
            }
        }
    }
    return names;
}

namespace {

// A file of a whole-tree comparison goes to the same folder below the target directory;
// the folders it lacks there are made first. A folder that cannot be made is left to the
// copy, which then fails and reports the file.
void makeFoldersFor(const std::string& targetDir, std::string_view name) {
    // For "units/sub/a.pas" this makes "units", then "units/sub": parents come before their
    // children, and the part after the last slash is never made a folder. A name without a slash
    // makes nothing.
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
         slash = name.find('/', slash + 1)) {
        ::mkdir((targetDir + std::string(name.substr(0, slash))).c_str(), 0777);
    }
}

} // namespace

void reportCopyFailure(const std::string& source, const std::string& target, std::int64_t result,
                       OperationView& view) {
    view.error("Ne peut pas copier " + source + " vers " + target + std::string(carriageReturn) +
               "Erreur n° = " + std::to_string(result));
}

bool copyOneFile(const LzCopyService& copier, const std::string& source, const std::string& target,
                 OperationView& view) {
    const std::int64_t result = copier.copy(source, target);
    // Only a negative result is a failure, and it is passed on unchanged as the error number. Zero
    // counts as success.
    if (result >= 0) {
        return true;
    }
    reportCopyFailure(source, target, result, view);
    return false;
}

bool moveOneFile(const LzCopyService& copier, const std::string& source, const std::string& target,
                 OperationView& view) {
    switch (renameFile(source, target)) {
    case RenameResult::Renamed:
        return true;
    case RenameResult::SameFile:
        // What a copy of the pair answers: a file is never moved onto itself.
        reportCopyFailure(source, target, lz::badValue, view);
        return false;
    case RenameResult::NotRenamed:
        break;
    }
    // Looked at only after the rename was refused. copyMove has already passed over read-only
    // sources, so within its run this throws only if the file changed since that check.
    if (isReadOnly(source)) {
        throw EFCantMove(source);
    }
    // The source is removed only after a successful copy; a failed one returns here with the
    // source still in place.
    if (!copyOneFile(copier, source, target, view)) {
        return false;
    }
    return ::unlink(source.c_str()) == 0;
}

bool copyMove(Operation operation, const Comparison& grid, const LzCopyService& copier,
              OperationView& view) {
    if (!grid.source.chosen() || !grid.target.chosen()) {
        view.information("Vous n'avez pas sélectionné 2 répertoires.");
        return false;
    }
    const std::string& sourceDir = grid.source.directory;
    const std::string& targetDir = grid.target.directory;
    if (sourceDir == targetDir) {
        view.information("Ne peut pas copier ou déplacer dans le même répertoire");
        return false;
    }
    const std::vector<std::string> names = markedFiles(grid);
    if (names.empty()) {
        view.information("Pas de sélection à vérifier");
        return false;
    }
    const std::string cr(carriageReturn);
    if (!view.confirm(std::string(operationWord(operation)) + " " + std::to_string(names.size()) +
                      " vérifie la séléction de " + cr + sourceDir + cr + " vers " + cr +
                      targetDir)) {
        return false;
    }

    // Built after the confirmation, so a refused run never starts the gauge.
    const ProgressScope progress(view, static_cast<int>(names.size()));
    for (const std::string& name : names) {
        // Directory and name are joined without a separator, so both directories must end in "/".
        const std::string source = sourceDir + name;
        const std::string target = targetDir + name;
        // A read-only target stops either operation, a read-only source only a move, because a
        // copy leaves the source alone. Such a file is passed over and the run goes on.
        if (isReadOnly(target) || (operation == Operation::Move && isReadOnly(source))) {
            view.information("Ne peut pas copier ou déplacer un fichier en lecture-seule " +
                             source + " vers " + target);
        } else {
            makeFoldersFor(targetDir, name);
            const bool done = operation == Operation::Copy
                                  ? copyOneFile(copier, source, target, view)
                                  : moveOneFile(copier, source, target, view);
            if (!done) {
                // A failed file ends the run, unlike a read-only one. With five names and a
                // failure on the third, the gauge has taken two steps, the last two files are
                // untouched and the result is still true.
                break;
            }
        }
        view.stepProgress();
    }
    return true;
}

bool deleteSelected(const Comparison& grid, OperationView& view) {
    const std::string& sourceDir = grid.source.directory;
    // Without a directory the names would be taken from wherever the program happens to
    // stand; such a side cannot show files to mark, so there is nothing to delete.
    const std::vector<std::string> names =
        sourceDir.empty() ? std::vector<std::string>() : markedFiles(grid);
    if (names.empty()) {
        view.information("Pas de sélection à vérifier");
        return false;
    }
    if (!view.confirm("Efface " + std::to_string(names.size()) + " vérifie la séléction de " +
                      std::string(carriageReturn) + sourceDir)) {
        return false;
    }

    const ProgressScope progress(view, static_cast<int>(names.size()));
    for (const std::string& name : names) {
        const std::string source = sourceDir + name;
        // The read-only test must come first: unlink depends on the rights of the folder, not of
        // the file, and could remove a read-only file. A failure here is reported and the next
        // name is tried.
        if (isReadOnly(source) || ::unlink(source.c_str()) != 0) {
            view.information("Ne peut pas effacer " + source);
        }
        view.stepProgress();
    }
    return true;
}

} // namespace qb::dircompare
