// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/tempdir.h"

#include <filesystem>
#include <iterator>
#include <string>

namespace qb::formconv::testkit {

// The test's own folder, with the reads the conversion tests make of what they wrote.
class TempDir : public qb::testing::TempDir {
public:
    TempDir() : qb::testing::TempDir("formconv") {}

    std::string read(const std::string& name) const { return qb::testing::readFile(file(name)); }

    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path()),
                                                      std::filesystem::directory_iterator()));
    }
};

} // namespace qb::formconv::testkit
