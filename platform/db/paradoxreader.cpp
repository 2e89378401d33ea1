// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxreader.h"

#include "platform/core/readablefile.h"
#include "platform/core/text.h"
#include "platform/core/uniquedir.h"
#include "platform/db/dberrors.h"
#include "platform/db/paradoxblob.h"
#include "platform/db/paradoxval.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

// A companion of the table, whatever the case of its extension; the spelling with the
// table's own stem wins when the directory holds several.
std::string findCompanion(const std::string& path, std::string_view extension) {
    const auto slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string wanted = stem + std::string(extension);

    const UniqueDir dir(::opendir(directory.c_str()));
    if (!dir) {
        return {};
    }
    std::string found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string candidate = entry->d_name;
        if (!equalsIgnoringAsciiCase(candidate, wanted)) {
            continue;
        }
        if (found.empty() || candidate.compare(0, stem.size(), stem) == 0) {
            found = candidate;
        }
    }
    if (found.empty()) {
        return {};
    }
    return slash == std::string::npos ? found : directory + found;
}

// A companion that is missing counts as missing; one that is no file (a FIFO put in its
// place) is refused before a byte is read, as the table itself would be.
std::unique_ptr<ByteSource> openCompanion(const std::string& path, std::string_view extension,
                                          const std::string& label) {
    const std::string companion = findCompanion(path, extension);
    if (companion.empty()) {
        return nullptr;
    }
    ReadableFile file = openForReading(companion);
    if (!file.opened()) {
        return nullptr;
    }
    if (!file.isFile()) {
        throw dbErrors::notAFile(companion);
    }
    const std::uint64_t size = file.size();
    return std::make_unique<FileByteSource>(std::move(file.fd), size, label);
}

} // namespace

std::unique_ptr<ParadoxReader> ParadoxReader::open(const std::string& path) {
    ReadableFile file = openForReading(path);
    if (!file.opened()) {
        if (file.error == ENOENT || file.error == ENOTDIR) {
            throw dbErrors::tableNotFound(path);
        }
        throw dbErrors::cannotOpenTable(path, file.error);
    }
    if (!file.isFile()) {
        throw dbErrors::notAFile(path);
    }
    const std::uint64_t size = file.size();
    auto db = std::make_unique<FileByteSource>(std::move(file.fd), size, path);
    return std::make_unique<ParadoxReader>(std::move(db), openCompanion(path, ".mb", path),
                                           openCompanion(path, ".val", path), path);
}

ParadoxReader::ParadoxReader(std::unique_ptr<ByteSource> db, std::unique_ptr<ByteSource> mb,
                             std::unique_ptr<ByteSource> val, std::string tableLabel)
    : db_(std::move(db)), mb_(std::move(mb)), tableLabel_(std::move(tableLabel)) {
    header_ = readParadoxHeader(*db_, tableLabel_);
    chain_ = walkBlockChain(*db_, header_, tableLabel_);
    if (val) {
        const std::vector<bool> required = readRequiredFlags(*val, header_);
        for (std::size_t i = 0; i < header_.fields.size(); ++i) {
            header_.fields[i].required = required[i];
        }
    }
}

bool ParadoxReader::loadBlockFrom(std::size_t index) {
    while (index < chain_.size() && chain_[index].recordCount == 0) {
        ++index;
    }
    if (index >= chain_.size()) {
        return false;
    }
    const ParadoxBlock& block = chain_[index];
    current_ = nullptr; // the buffer may move; a failed read leaves no current record
    block_.resize(std::size_t{block.recordCount} * header_.recordSize);
    db_->read(block.recordsOffset, block_.data(), block_.size());
    blockIndex_ = index;
    recordInBlock_ = 0;
    current_ = block_.data();
    return true;
}

bool ParadoxReader::first() {
    current_ = nullptr;
    return loadBlockFrom(0);
}

bool ParadoxReader::next() {
    if (!current_) {
        return false;
    }
    if (recordInBlock_ + 1 < chain_[blockIndex_].recordCount) {
        ++recordInBlock_;
        current_ += header_.recordSize;
        return true;
    }
    // Keep the last record current when the chain ends: the block's bytes are only replaced
    // once a following block has been found.
    std::size_t index = blockIndex_ + 1;
    while (index < chain_.size() && chain_[index].recordCount == 0) {
        ++index;
    }
    if (index >= chain_.size()) {
        return false;
    }
    return loadBlockFrom(index);
}

std::string ParadoxReader::readBlob(const ParadoxField& field, const unsigned char* record) const {
    return readBlobValue(field, record + field.offset, mb_.get(), tableLabel_);
}

} // namespace qb
