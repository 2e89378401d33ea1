/*
 * Gives a test its own directory under the system's temporary path and fills it with files whose
 * times are known in advance. file() writes the contents first and stamps the file last, then
 * timesOf() and contentsOf() read back what the code under test left there. Stamps and expected
 * dates both come from localTime(), so they agree in whatever time zone the tests run.
 */
#include "timestamp/tests/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qb::timestamp::testing {

const std::time_t TempDir::oldStamp = localTime(2001, 1, 2, 10, 20, 30);

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillbox-touch-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name, const std::string& contents,
                          std::time_t stamp) const {
    const std::string path = *this / name;
    {
        // The inner block closes the stream before setTimes(), or a late flush would replace the
        // stamp.
        std::ofstream out(path, std::ios::binary);
        out << contents;
    }
    setTimes(path, stamp);
    return path;
}

void setTimes(const std::string& path, std::time_t stamp) {
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        throw std::runtime_error("utimensat failed on " + path);
    }
}

FileTimes timesOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_atim.tv_sec};
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether summer time applies on that date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace qb::timestamp::testing
