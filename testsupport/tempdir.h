// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>

// A temporary folder of one test, removed with everything in it at the end, and whole-file
// reads and writes: the fixture every test that touches files starts from.
namespace qb::testing {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "quillbox") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

    // The path of an entry of the folder (which need not exist).
    std::string operator/(std::string_view relative) const {
        return path_ + "/" + std::string(relative);
    }
    std::string file(std::string_view relative) const { return *this / relative; }

    // Writes `bytes` to the relative path, making its folders; returns the full path.
    std::string write(std::string_view relative, std::string_view bytes) const;

    // The whole content of an entry of the folder.
    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const {
        return std::filesystem::exists(*this / relative);
    }
    // How many entries the folder holds at its top.
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                      std::filesystem::directory_iterator()));
    }

    std::string mkdir(std::string_view relative) const {
        const std::string full = *this / relative;
        std::filesystem::create_directories(full);
        return full;
    }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string TempDir::read(std::string_view relative) const {
    return readFile(*this / relative);
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

inline std::string TempDir::write(std::string_view relative, std::string_view bytes) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    writeFile(full, bytes);
    return full;
}

// True when the path names an entry of any kind, links followed.
inline bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// True when the path names an entry, also a link that leads nowhere.
inline bool entryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace qb::testing
