// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"
#include "platform/resources/formresources.h"
#include "platform/resources/iconresources.h"
#include "platform/resources/resourcefile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What every resource fuzz target does with the file it makes: read the directory, every
// resource, the forms and the icon of every group. A refusal is a qb::Error; a resource
// whose bytes do not have its size, or an icon whose directory disagrees with its own
// length, is a fault as much as a crash is.
namespace qb::fuzzing {

inline void exerciseResources(std::string bytes) {
    using namespace qb::resources;
    try {
        const ResourceFile file = ResourceFile::fromBytes(std::move(bytes), "fuzz.res");
        for (const ResourceEntry& entry : file.entries()) {
            if (file.read(entry).size() != entry.size) {
                __builtin_trap();
            }
        }
        for (const FormResource& form : formResources(file)) {
            if (file.readStart(form.entry, 4) != "TPF0") {
                __builtin_trap();
            }
        }
        for (const ResourceEntry& group : iconGroups(file)) {
            try {
                const std::string icon = iconFileOf(file, group);
                const std::size_t count = static_cast<unsigned char>(icon.at(4)) |
                                          (static_cast<unsigned char>(icon.at(5)) << 8);
                std::size_t end = 6 + 16 * count;
                for (std::size_t i = 0; i < count; ++i) {
                    const char* e = icon.data() + 6 + 16 * i;
                    const auto word = [e](int at) {
                        std::uint32_t v = 0;
                        for (int b = 3; b >= 0; --b) {
                            v = (v << 8) | static_cast<unsigned char>(e[at + b]);
                        }
                        return v;
                    };
                    if (word(12) != end) {
                        __builtin_trap();
                    }
                    end += word(8);
                }
                if (end != icon.size() || icon.size() > file.fileSize() + 6 + 16 * count) {
                    __builtin_trap();
                }
            } catch (const qb::Error&) {
            }
        }
    } catch (const qb::Error&) {
    }
}

// The fuzzer's bytes after a fixed start, so that the mutations go to one container's
// directory and not to the signature that chooses it.
inline void exerciseResourcesAfter(std::string_view start, const std::uint8_t* data,
                                   std::size_t size) {
    std::string bytes(start);
    bytes.append(reinterpret_cast<const char*>(data), size);
    exerciseResources(std::move(bytes));
}

} // namespace qb::fuzzing
