#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A temporary directory of the test's own, removed with everything in it at the end.
namespace qb::dircompare::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file of `size` bytes and gives it the modification time `mtime`.
    std::string file(const std::string& name, std::size_t size, std::time_t mtime) const;
    std::string directory(const std::string& name) const;

private:
    std::string path_;
};

// The LZ compressed form of `path`, made by mscompress beside it (named with a trailing
// "_"); empty when it could not be made.
std::string lzCompress(const std::string& path);

// The local time as time_t.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second = 0);

} // namespace qb::dircompare::testing
