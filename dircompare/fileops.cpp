// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/fileops.h"

#include "dircompare/comparisongrid.h"
#include "platform/core/lzcopy.h"
#include "platform/core/renaming.h"
#include "platform/core/treefolder.h"
#include "platform/core/uniquefd.h"

#include <cerrno>
#include <fcntl.h>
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

bool isReadOnlyAt(int folder, const std::string& name) {
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, 0) == 0 && (info.st_mode & S_IWUSR) == 0;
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

void reportCopyFailure(const std::string& source, const std::string& target, std::int64_t result,
                       OperationView& view) {
    view.error("Ne peut pas copier " + source + " vers " + target + std::string(carriageReturn) +
               "Erreur n° = " + std::to_string(result));
}

// A file of a run: its name in an open folder, and its path as the user reads it.
struct FileInFolder {
    int folder;
    std::string name;
    std::string shown;
};

bool copyOneFileAt(const LzCopyService& copier, const FileInFolder& source,
                   const FileInFolder& target, OperationView& view) {
    const std::int64_t result =
        copier.copy(source.folder, source.name, target.folder, target.name, target.shown);
    if (result >= 0) {
        return true;
    }
    reportCopyFailure(source.shown, target.shown, result, view);
    return false;
}

bool moveOneFileAt(const LzCopyService& copier, const FileInFolder& source,
                   const FileInFolder& target, OperationView& view) {
    switch (renameFileAt(source.folder, source.name, target.folder, target.name)) {
    case RenameResult::Renamed:
        return true;
    case RenameResult::SameFile:
        // What a copy of the pair answers: a file is never moved onto itself.
        reportCopyFailure(source.shown, target.shown, lz::badValue, view);
        return false;
    case RenameResult::NotRenamed:
        break;
    }
    if (isReadOnlyAt(source.folder, source.name)) {
        throw EFCantMove(source.shown);
    }
    if (!copyOneFileAt(copier, source, target, view)) {
        return false;
    }
    return ::unlinkat(source.folder, source.name.c_str(), 0) == 0;
}

// One side's directory for a run, opened once, after the confirmation, from the path the
// user chose; each row's folder is reached from it name by name.
class RunRoot {
public:
    explicit RunRoot(const std::string& directory)
        : directory_(directory), fd_(openTreeRoot(directory)), error_(fd_.valid() ? 0 : errno) {}

    FolderReach reach(std::string_view folder, bool makeMissing) const {
        if (!fd_.valid()) {
            FolderReach failed;
            failed.error = error_;
            return failed;
        }
        return openFolderBelow(fd_.get(), folder, makeMissing);
    }
    // The box for a folder of the row that is a link or no folder now: the row is left.
    void refuse(const FolderReach& reach, OperationView& view) const {
        view.error(noLongerAFolderMessage(shownBelow(directory_, reach.stopped)));
    }

private:
    const std::string& directory_;
    UniqueFd fd_;
    int error_;
};

enum class RowEnd { Next, Stop };

// One row of a copy or move: the file `name` (a path below both roots) from the source
// side's folder to the target side's, the folders the target lacks made on the way.
RowEnd copyMoveRow(Operation operation, const RunRoot& from, const RunRoot& to,
                   const std::string& name, const std::string& source, const std::string& target,
                   const LzCopyService& copier, OperationView& view) {
    const StoredPath parts = splitStoredPath(name);
    const std::string leaf(parts.name);
    const auto readOnly = [&] {
        view.information("Ne peut pas copier ou déplacer un fichier en lecture-seule " + source +
                         " vers " + target);
        return RowEnd::Next;
    };
    const FolderReach sourceFolder = from.reach(parts.folder, false);
    if (sourceFolder.refused()) {
        from.refuse(sourceFolder, view);
        return RowEnd::Next;
    }
    if (!sourceFolder.reached()) {
        reportCopyFailure(source, target, lz::badInHandle, view); // as the copy would find it
        return RowEnd::Stop;
    }
    if (operation == Operation::Move && isReadOnlyAt(sourceFolder.fd.get(), leaf)) {
        return readOnly();
    }
    const FolderReach targetFolder = to.reach(parts.folder, true);
    if (targetFolder.refused()) {
        to.refuse(targetFolder, view);
        return RowEnd::Next;
    }
    if (!targetFolder.reached()) {
        reportCopyFailure(source, target, lz::badOutHandle, view);
        return RowEnd::Stop;
    }
    if (isReadOnlyAt(targetFolder.fd.get(), leaf)) {
        return readOnly();
    }
    const FileInFolder sourceFile{sourceFolder.fd.get(), leaf, source};
    const FileInFolder targetFile{targetFolder.fd.get(), leaf, target};
    const bool done = operation == Operation::Copy
                          ? copyOneFileAt(copier, sourceFile, targetFile, view)
                          : moveOneFileAt(copier, sourceFile, targetFile, view);
    return done ? RowEnd::Next : RowEnd::Stop;
}

} // namespace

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
    const UniqueFd from = openTreeRoot(folderOfPath(source));
    const UniqueFd to = openTreeRoot(folderOfPath(target));
    const std::string sourceName = nameOfPath(source);
    if (!from.valid() || !to.valid()) {
        // What the copy would find: a source that cannot be opened, a target that cannot
        // be made (a read-only source that cannot be renamed cannot be moved at all).
        if (from.valid() && isReadOnlyAt(from.get(), sourceName)) {
            throw EFCantMove(source);
        }
        reportCopyFailure(source, target, from.valid() ? lz::badOutHandle : lz::badInHandle, view);
        return false;
    }
    return moveOneFileAt(copier, {from.get(), sourceName, source},
                         {to.get(), nameOfPath(target), target}, view);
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

    // The box may have stayed open for as long as the user liked: every folder of a row is
    // reached anew from the roots, and one that became a link meanwhile is refused.
    const RunRoot sourceRoot(sourceDir);
    const RunRoot targetRoot(targetDir);
    const ProgressScope progress(view, static_cast<int>(names.size()));
    for (const std::string& name : names) {
        if (copyMoveRow(operation, sourceRoot, targetRoot, name, sourceDir + name, targetDir + name,
                        copier, view) == RowEnd::Stop) {
            break;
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

    const RunRoot sourceRoot(sourceDir);
    const ProgressScope progress(view, static_cast<int>(names.size()));
    for (const std::string& name : names) {
        const StoredPath parts = splitStoredPath(name);
        const std::string leaf(parts.name);
        const FolderReach folder = sourceRoot.reach(parts.folder, false);
        if (folder.refused()) {
            sourceRoot.refuse(folder, view);
        } else if (!folder.reached() || isReadOnlyAt(folder.fd.get(), leaf) ||
                   ::unlinkat(folder.fd.get(), leaf.c_str(), 0) != 0) {
            view.information("Ne peut pas effacer " + sourceDir + name);
        }
        view.stepProgress();
    }
    return true;
}

} // namespace qb::dircompare
