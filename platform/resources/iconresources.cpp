// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/iconresources.h"

#include "platform/core/littleendian.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace qb::resources {

namespace {

constexpr std::size_t dirSize = 6;
constexpr std::size_t groupEntrySize = 14;
constexpr std::size_t fileEntrySize = 16;

// The icon images of a file by number, so a group of many images is matched in one pass.
class IconImages {
public:
    explicit IconImages(const ResourceFile& file) {
        for (const ResourceEntry& entry : file.entries()) {
            if (entry.type.number == types::icon && entry.name.number) {
                byNumber_.emplace(*entry.name.number, &entry);
            }
        }
    }

    // The image in the group's language, else the first of that number.
    const ResourceEntry* find(std::uint16_t number, std::optional<std::uint16_t> language) const {
        const auto [begin, end] = byNumber_.equal_range(number);
        for (auto it = begin; it != end; ++it) {
            if (it->second->language == language) {
                return it->second;
            }
        }
        return begin != end ? begin->second : nullptr;
    }

private:
    std::multimap<std::uint16_t, const ResourceEntry*> byNumber_;
};

} // namespace

std::vector<ResourceEntry> iconGroups(const ResourceFile& file) {
    std::vector<ResourceEntry> groups;
    for (const ResourceEntry& entry : file.entries()) {
        if (entry.type.number == types::groupIcon) {
            groups.push_back(entry);
        }
    }
    return groups;
}

std::string iconFileOf(const ResourceFile& file, const ResourceEntry& group) {
    const std::string directory = file.read(group);
    if (directory.size() < dirSize || le::load16(directory.data()) != 0 ||
        le::load16(directory.data() + 2) != 1) {
        file.fail();
    }
    const std::size_t count = le::load16(directory.data() + 4);
    if (count > (directory.size() - dirSize) / groupEntrySize) {
        file.fail();
    }
    const IconImages available(file);
    struct Image {
        const ResourceEntry* entry;
        std::uint32_t size;
    };
    std::vector<Image> images;
    images.reserve(count);
    std::set<std::uint16_t> numbers;
    // Distinct images of a file that holds them all: the icon is never larger than the file.
    std::uint64_t total = dirSize + count * fileEntrySize;
    for (std::size_t i = 0; i < count; ++i) {
        const char* e = directory.data() + dirSize + i * groupEntrySize;
        const std::uint16_t number = le::load16(e + 12);
        const ResourceEntry* image = available.find(number, group.language);
        if (image == nullptr || !numbers.insert(number).second) {
            file.fail();
        }
        // A 16-bit program rounds its resources up to whole alignment units: the group's
        // figure is the image's own size when the resource holds that much.
        const std::uint32_t stated = le::load32(e + 8);
        const std::uint32_t size = stated != 0 && stated <= image->size ? stated : image->size;
        total += size;
        if (total > file.fileSize() + dirSize + count * fileEntrySize) {
            file.fail();
        }
        images.push_back({image, size});
    }
    std::string icon;
    icon.reserve(static_cast<std::size_t>(total));
    icon.append(directory, 0, dirSize);
    std::uint64_t imageOffset = dirSize + count * fileEntrySize;
    for (std::size_t i = 0; i < count; ++i) {
        const char* e = directory.data() + dirSize + i * groupEntrySize;
        char entry[fileEntrySize];
        std::copy(e, e + 8, entry);
        le::store32(entry + 8, images[i].size);
        le::store32(entry + 12, static_cast<std::uint32_t>(imageOffset));
        icon.append(entry, fileEntrySize);
        imageOffset += images[i].size;
    }
    for (const Image& image : images) {
        icon += file.readStart(*image.entry, image.size);
    }
    return icon;
}

} // namespace qb::resources
