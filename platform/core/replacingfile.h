// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"
#include "platform/core/uniquefd.h"

#include <exception>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

// How every writer that replaces a user's file writes it (settings, forms, bitmaps, the
// listing, the export, copies). The new content goes to a file of its own beside the file
// it replaces and takes that file's place in one rename once complete, so that a failure,
// or the program killed halfway, leaves the old file as it was and nothing else behind:
//
// - A symbolic link at the path keeps its place: the file it names is the one replaced (a
//   dangling link: the file it names is created).
// - The new file is made unnamed (O_TMPFILE) and given a name only when complete; where the
//   file system cannot, it has a hidden name (".NAME.quillbox-XXXXXXXX.tmp"), removed on
//   every failure path.
// - A replaced file keeps its permission bits (not the set-id bits) and, where the writer may
//   give it away, its owner and group; a new file gets `newFileMode` less the umask.
//   Extended attributes and ACLs are not carried over.
// - A replaced file's data is synced before the rename and its folder after it, so that a
//   crash leaves the old file or the new one, never an empty one. A new file is not synced.
// - Two files are written in place instead, once the new content is complete: a file with
//   several hard links (a rename would split them) and a writable file in a folder where no
//   new file can be made. The content is staged in an unnamed file until commit(), and the
//   file's whole new size is reserved before its first byte changes, so that a full disk
//   leaves it as it was. A writer killed while it copies the content back can still leave it
//   half new, as any in-place writer would.
// - With `writeIntoDevices`, a device or FIFO at the path (a terminal, /dev/null) is written
//   as it is; otherwise anything but a regular file there is refused.
// - No output is ever one of its writer's inputs: the file that would be replaced is compared
//   with each input by device and inode, links followed, before anything is made.
// - Everything after the path is found is done relative to the open folder that holds the
//   file: a tree operation hands over a folder it opened itself, and a folder renamed or
//   swapped for a link meanwhile can no longer send the write elsewhere.
namespace qb {

// A file a writer reads while it writes: what it replaces may never be this file.
struct InputFile {
    std::string path; // as the user named it, for the message
    dev_t device = 0;
    ino_t inode = 0;
};

// The input at `path`, whose attributes (of the open file) are `info`.
InputFile inputFileOf(const std::string& path, const struct stat& info);
// The input at `path`, for a writer that read it earlier and holds it no longer; links
// followed. Empty when the path names no file any more (nothing left to protect).
std::vector<InputFile> inputFileAt(const std::string& path);

// "Le fichier %s est aussi le fichier lu %s : il ne peut pas être remplacé"
class EOwnInputError : public EStreamError {
public:
    EOwnInputError(const std::string& output, const std::string& input);
};

class ReplacingFile {
public:
    enum class Step {
        Create,  // the new file could not be made, or the path names no file to replace
        Write,   // the content could not be made durable
        Replace, // the new file could not take the old one's place
    };

    // What went wrong and the system's errno; each writer raises its own error from it.
    class Failure : public std::exception {
    public:
        Failure(Step step, int error) : step_(step), error_(error) {}
        Step step() const { return step_; }
        int error() const { return error_; }
        const char* what() const noexcept override { return "file not replaced"; }

    private:
        Step step_;
        int error_;
    };

    struct Options {
        mode_t newFileMode = 0666;
        bool writeIntoDevices = false;
        std::vector<InputFile> inputs = {};
    };

    // Prepares the new content's file; raises Failure (Step::Create), or EOwnInputError when
    // the target is one of `options.inputs`. Nothing on disk changes until commit().
    explicit ReplacingFile(const std::string& target);
    ReplacingFile(const std::string& target, const Options& options);
    // The file `name` (one component) of the open folder `folderFd` (not taken over);
    // `shownPath` names it in what the writer reports.
    ReplacingFile(int folderFd, const std::string& name, const std::string& shownPath,
                  const Options& options);
    // Without commit(): the new content is dropped and the old file stays as it was.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where the new content is written, from its start.
    int fd() const { return content_.get(); }
    // The file replaced or created: the target with its links followed.
    const std::string& landingPath() const { return landing_; }
    // The open folder that holds it, and its name there.
    int folderFd() const { return folder_.get(); }
    const std::string& landingName() const { return name_; }
    // The attributes of the file being replaced; nullopt when it is created.
    const std::optional<struct stat>& existing() const { return existing_; }

    // The modification time the file gets on commit().
    void setModificationTime(const timespec& time) { modified_ = time; }

    // Puts the new content in place; raises Failure (Step::Write or Step::Replace), and the
    // old file then stays as it was (but for the in-place cases, whose old content is gone
    // once the copy back has started).
    void commit();

private:
    enum class Kind { Beside, InPlace, Device };

    void prepare(const std::string& target, const Options& options);
    void prepareBeside(mode_t mode);
    void prepareInPlace();
    bool createBeside(mode_t mode);
    void stage();
    void keepAttributes();
    void commitBeside();
    void commitInPlace();
    void syncFolder() const;

    std::string landing_;
    UniqueFd folder_; // O_PATH: the folder is never read through it
    std::string name_;
    std::optional<struct stat> existing_;
    Kind kind_ = Kind::Beside;
    UniqueFd content_;
    UniqueFd target_; // the file written in place
    std::string hiddenPath_;
    bool unnamed_ = false;
    bool committed_ = false;
    std::optional<timespec> modified_;
};

} // namespace qb
