// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/resourcefile.h"

#include "platform/core/errors.h"
#include "platform/core/littleendian.h"
#include "platform/core/readablefile.h"
#include "platform/resources/containers.h"
#include "platform/resources/resourceerror.h"

#include <string_view>
#include <utility>

namespace qb::resources {

namespace {

// The empty entry a 32-bit resource file begins with: no data, a 32-byte header, type 0 and
// name 0 as ordinals. A 16-bit file cannot begin so (its type would be an empty name).
constexpr std::string_view res32Start{"\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16};

} // namespace

std::string ResourceId::text() const {
    // The presence of a number is tested, not its value, so the number 0 gives "0".
    return number ? std::to_string(*number) : name;
}

// Chooses the reader from the first bytes. The 16-bit format comes last because it has no
// signature: whatever is neither "MZ" nor the 32-bit marker is parsed as one, and refused by
// readRes16 if that fails.
ResourceFile::ResourceFile(ResourceSource source) : source_(std::move(source)) {
    // 0x40 bytes cover the DOS header, whose last four, at 0x3C, give the offset of the NE or PE
    // header.
    const std::string start = source_.readUpTo(0, 0x40);
    if (start.size() >= 2 && start.compare(0, 2, "MZ") == 0) {
        if (start.size() < 0x40) {
            source_.fail();
        }
        const std::uint64_t header = le::load32(start.data() + 0x3C);
        const std::string signature = source_.read(header, 2);
        if (signature == "NE") {
            kind_ = ContainerKind::ne;
            entries_ = readNeResources(source_, header);
        } else {
            // Any signature but "NE" comes here. readPeResources checks all four bytes of its own
            // and sets kind_ to PE32 or PE32+.
            entries_ = readPeResources(source_, header, kind_);
        }
    } else if (std::string_view(start).starts_with(res32Start)) {
        kind_ = ContainerKind::res32;
        entries_ = readRes32(source_);
    } else {
        kind_ = ContainerKind::res16;
        entries_ = readRes16(source_);
    }
}

ResourceFile ResourceFile::open(const std::string& path) {
    ReadableFile file = openForReading(path);
    if (!file.opened()) {
        throw EFOpenError(path);
    }
    if (!file.isFile()) {
        throw EInvalidResources(notAFileMessage(path));
    }
    // Taken before the call below, which moves the descriptor out of file while its arguments are
    // evaluated in no fixed order.
    const std::uint64_t size = file.size();
    return ResourceFile(ResourceSource::ofFile(std::move(file.fd), size, path));
}

ResourceFile ResourceFile::fromBytes(std::string bytes, const std::string& name) {
    return ResourceFile(ResourceSource::ofBytes(std::move(bytes), name));
}

std::string ResourceFile::read(const ResourceEntry& entry) const {
    return source_.read(entry.offset, entry.size);
}

std::string ResourceFile::readStart(const ResourceEntry& entry, std::uint32_t length) const {
    // The smaller length keeps a short resource from running on into the bytes after it.
    return source_.read(entry.offset, std::min(entry.size, length));
}

} // namespace qb::resources
