// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

#include <string>

// Streams over open file descriptors. Each owns its descriptor unless told otherwise and
// closes it when destroyed, on every path.
namespace qb::formconv {

enum class Ownership { Owned, Borrowed };

class FileDescriptor {
public:
    FileDescriptor() = default;
    FileDescriptor(int fd, Ownership ownership) : fd_(fd), owned_(ownership == Ownership::Owned) {}
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    // Closes now and reports whether the system accepted it (a late write error of the file
    // system shows here).
    bool close();

private:
    int fd_ = -1;
    bool owned_ = false;
};

class FileInputStream final : public InputStream {
public:
    // Opens `path` for reading; throws qb::EFOpenError when it cannot.
    static FileInputStream open(const std::string& path);

    FileInputStream(int fd, Ownership ownership);

    std::size_t read(void* buffer, std::size_t size) override;
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t position) override;
    std::uint64_t size() const override;

private:
    FileDescriptor fd_;
    std::uint64_t position_ = 0;
};

class FileOutputStream final : public OutputStream {
public:
    // Creates `path`, or empties it when it exists; throws qb::EFCreateError when it cannot.
    static FileOutputStream create(const std::string& path);

    FileOutputStream(int fd, Ownership ownership);

    std::size_t write(const void* data, std::size_t size) override;
    std::uint64_t position() const override { return position_; }
    bool overwrite(std::uint64_t offset, const void* data, std::size_t size) override;

    // Closes the file; false when the system reports a failure of the writes so far.
    bool close() { return fd_.close(); }

private:
    FileDescriptor fd_;
    std::uint64_t position_ = 0;
};

} // namespace qb::formconv
