// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"
#include "platform/core/uniquefd.h"

#include <string>
#include <sys/stat.h>

// Streams over open file descriptors. Each owns its descriptor unless told otherwise (the
// command's standard output) and closes it when destroyed, on every path.
namespace qb::formconv {

enum class Ownership { Owned, Borrowed };

class FileInputStream final : public InputStream {
public:
    // Opens `path` for reading; throws qb::EFOpenError when it cannot, and qb::EReadError
    // ("%s n'est pas un fichier") for a folder, a FIFO or a device.
    static FileInputStream open(const std::string& path);

    FileInputStream(int fd, Ownership ownership);
    explicit FileInputStream(UniqueFd fd);

    std::size_t read(void* buffer, std::size_t size) override;
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t position) override;
    std::uint64_t size() const override;
    // The attributes of the open file.
    struct stat info() const;

private:
    UniqueFd owned_;
    int fd_;
    std::uint64_t position_ = 0;
};

class FileOutputStream final : public OutputStream {
public:
    FileOutputStream(int fd, Ownership ownership);

    std::size_t write(const void* data, std::size_t size) override;
    std::uint64_t position() const override { return position_; }
    bool overwrite(std::uint64_t offset, const void* data, std::size_t size) override;

    // Closes the file; false when the system reports a failure of the writes so far.
    bool close();

    int fd() const { return fd_; }
    // The errno of the last write the system refused; 0 while none was.
    int writeFailure() const { return writeFailure_; }

private:
    UniqueFd owned_;
    int fd_;
    std::uint64_t position_ = 0;
    int writeFailure_ = 0;
};

// After a conversion stopped on a write `output` could not make: raises the system's reason
// (qb::EInOutError: "Disque plein" for a full disk) when it gave one; returns otherwise.
void throwWriteFailure(const FileOutputStream& output);

} // namespace qb::formconv
