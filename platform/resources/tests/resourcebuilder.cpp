// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/tests/resourcebuilder.h"

#include "platform/core/littleendian.h"

#include <map>
#include <utility>

namespace qb::resources::testing {

namespace {

void add16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// The low half goes first, which together with add16 gives little-endian order: 0x00001030 becomes
// 30 10 00 00.
void add32(std::string& out, std::uint32_t value) {
    add16(out, static_cast<std::uint16_t>(value));
    add16(out, static_cast<std::uint16_t>(value >> 16));
}

// Alignment is measured from the start of this string, so a part padded by itself is aligned in
// the file only if it is placed at a multiple of the same unit. A size already aligned, zero
// included, gets no padding.
void padTo(std::string& out, std::size_t multiple) {
    while (out.size() % multiple != 0) {
        out += '\0';
    }
}

std::string mzHeader() {
    std::string mz(0x40, '\0');
    mz[0] = 'M';
    mz[1] = 'Z';
    // The word at 0x3C holds the offset of the next header, here directly after these 64 bytes.
    put32(mz, 0x3C, 0x40);
    return mz;
}

// ASCII names as UTF-16LE, which is all the fixtures use.
std::string utf16(const std::string& text) {
    std::string out;
    for (const char c : text) {
        add16(out, static_cast<unsigned char>(c));
    }
    return out;
}

// The types in the order of their first resource, each with its resources' indexes.
std::vector<std::pair<ResourceId, std::vector<std::size_t>>>
byType(const std::vector<Resource>& resources) {
    std::vector<std::pair<ResourceId, std::vector<std::size_t>>> types;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        bool found = false;
        for (auto& [type, members] : types) {
            if (type == resources[i].type) {
                members.push_back(i);
                found = true;
            }
        }
        if (!found) {
            types.push_back({resources[i].type, {i}});
        }
    }
    return types;
}

// The 0xFFFF unit announces a number, so type 10 is FF FF 0A 00. A name has no marker and runs to
// its zero unit.
void addRes32Id(std::string& out, const ResourceId& id) {
    if (id.number) {
        add16(out, 0xFFFF);
        add16(out, *id.number);
    } else {
        out += utf16(id.name);
        add16(out, 0);
    }
}

// The 16-bit form marks a number with a single FF byte, so type 10 takes three bytes, and names
// are single-byte characters ending in a zero.
void addRes16Id(std::string& out, const ResourceId& id) {
    if (id.number) {
        out += '\xFF';
        add16(out, *id.number);
    } else {
        out += id.name;
        out += '\0';
    }
}

} // namespace

ResourceId number(std::uint16_t value) {
    return ResourceId{value, {}};
}
ResourceId named(std::string name) {
    return ResourceId{std::nullopt, std::move(name)};
}

// Only a pointer is passed on, so nothing here checks the bounds: the caller must keep the whole
// field inside the string.
void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    le::store16(bytes.data() + at, value);
}
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    le::store32(bytes.data() + at, value);
}
std::uint32_t get32(const std::string& bytes, std::size_t at) {
    return le::load32(bytes.data() + at);
}

std::string neFile(const std::vector<Resource>& resources, unsigned shift) {
    const auto types = byType(resources);
    // The table's size is needed before any name can be placed: two bytes for the shift, two for
    // the closing zero, 8 per type and 12 per resource. One type with two resources gives 36.
    std::size_t tableSize = 2 + 2;
    for (const auto& [type, members] : types) {
        tableSize += 8 + 12 * members.size();
    }
    // Names after the table, each a Pascal string at an offset from the table's start.
    std::string names;
    // The high bit marks a number; without it the word is an offset from the table's start. With a
    // 36-byte table the first name is at 36, or 0x24. The length takes one byte, so a name can
    // have at most 255 characters.
    auto nameWord = [&](const ResourceId& id) -> std::uint16_t {
        if (id.number) {
            return static_cast<std::uint16_t>(0x8000 | *id.number);
        }
        const auto at = static_cast<std::uint16_t>(tableSize + names.size());
        names += static_cast<char>(id.name.size());
        names += id.name;
        return at;
    };
    std::string table;
    add16(table, static_cast<std::uint16_t>(shift));
    std::string data;
    const std::size_t unit = std::size_t{1} << shift;
    // The data starts after MZ, NE, the table, the names and the resident names (one zero):
    // the names are laid out first, so the data's start is known.
    std::vector<std::uint16_t> typeWords, nameWords;
    for (const auto& [type, members] : types) {
        // The words are collected type first, then its resources. The writing loop below takes
        // them in the same order through `next`.
        typeWords.push_back(nameWord(type));
        for (const std::size_t i : members) {
            nameWords.push_back(nameWord(resources[i].name));
        }
    }
    // The extra 1 is the zero byte that ends the resident names.
    std::size_t dataStart = neTable + tableSize + names.size() + 1;
    // Rounded up to a whole unit because offsets are stored in units. For the two forms at shift
    // 4, 0x80 + 36 + 7 + 1 is 0xAC, which becomes 0xB0.
    dataStart = (dataStart + unit - 1) / unit * unit;
    std::size_t next = 0;
    for (std::size_t t = 0; t < types.size(); ++t) {
        add16(table, typeWords[t]);
        add16(table, static_cast<std::uint16_t>(types[t].second.size()));
        add32(table, 0);
        for (const std::size_t i : types[t].second) {
            const std::size_t at = dataStart + data.size();
            data += resources[i].data;
            padTo(data, unit);
            // Lengths are in units too, so the exact size is lost: 17 bytes at shift 4 are stored
            // as 2 units, which read back as 32 bytes.
            const std::size_t units = (resources[i].data.size() + unit - 1) / unit;
            // The division is exact, since the start is rounded and each resource is padded to
            // whole units.
            add16(table, static_cast<std::uint16_t>(at / unit));
            add16(table, static_cast<std::uint16_t>(units));
            add16(table, 0x0C30);
            add16(table, nameWords[next++]);
            add32(table, 0);
        }
    }
    add16(table, 0);
    std::string file = mzHeader();
    std::string ne(0x40, '\0');
    ne[0] = 'N';
    ne[1] = 'E';
    // The words at 0x24 and 0x26 locate the resource table and the resident names, both counted
    // from the NE header and not from the file.
    put16(ne, 0x24, 0x40);
    put16(ne, 0x26, static_cast<std::uint16_t>(0x40 + tableSize + names.size()));
    file += ne + table + names;
    file += '\0'; // the resident names' end
    // Fills the gap between the resident names and the first unit of data, so that the offsets
    // already written in the table are right.
    file.resize(dataStart, '\0');
    return file + data;
}

namespace {

// The resources of one type that share a name, normally one per language, as indexes into the
// resource vector.
struct NameGroup {
    ResourceId name;
    std::vector<std::size_t> members;
};

// Type, then name, then the languages of each name, in the order given.
std::vector<std::vector<NameGroup>>
byName(const std::vector<std::pair<ResourceId, std::vector<std::size_t>>>& types,
       const std::vector<Resource>& resources) {
    std::vector<std::vector<NameGroup>> names(types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        for (const std::size_t i : types[t].second) {
            bool found = false;
            for (NameGroup& group : names[t]) {
                if (group.name == resources[i].name) {
                    group.members.push_back(i);
                    found = true;
                }
            }
            if (!found) {
                names[t].push_back({resources[i].name, {i}});
            }
        }
    }
    return names;
}

// The resource section of a PE: the directories level by level, the data entries, the
// names, the data.
class PeSectionWriter {
public:
    explicit PeSectionWriter(const std::vector<Resource>& resources)
        : resources_(resources), types_(byType(resources)), names_(byName(types_, resources)) {
        // Offsets here count from the section's start. The two forms give a name directory at
        // 0x18, language directories at 0x38 and 0x50, data entries at 0x68 and names at 0x88.
        std::size_t at = dirSize(types_.size());
        for (const auto& groups : names_) {
            nameDirs_.push_back(at);
            at += dirSize(groups.size());
        }
        for (const auto& groups : names_) {
            for (const NameGroup& group : groups) {
                langDirs_.push_back(at);
                at += dirSize(group.members.size());
            }
        }
        dataEntries_ = at;
        stringsAt_ = at + 16 * resources.size();
    }

    std::string write() {
        writeRoot();
        writeNameDirectories();
        writeLanguageDirectories();
        // The directories had to be written first, because they fill the name strings that precede
        // the data. With "TFORM1" the names end at 0x88 + 14 = 0x96, and the data starts at 0x98.
        std::size_t dataAt = (stringsAt_ + strings_.size() + 3) / 4 * 4;
        std::string data;
        for (const std::size_t i : order_) {
            // Unlike the directory offsets, a data entry holds an address in the loaded image,
            // hence the section's RVA: 0x1098 for the first form.
            add32(tree_, static_cast<std::uint32_t>(peSectionRva + dataAt + data.size()));
            add32(tree_, static_cast<std::uint32_t>(resources_[i].data.size()));
            add32(tree_, 0);
            add32(tree_, 0);
            data += resources_[i].data;
            padTo(data, 4);
        }
        std::string section = tree_ + strings_;
        section.resize(dataAt, '\0');
        return section + data;
    }

private:
    static std::size_t dirSize(std::size_t count) { return 16 + 8 * count; }

    // Each call with a name appends it to the strings, so it must run once per entry. The text is
    // preceded by its length in UTF-16 units and has no terminator; the high bit tells its offset
    // from a number.
    std::uint32_t idWord(const ResourceId& id) {
        if (id.number) {
            return *id.number;
        }
        const std::size_t offset = stringsAt_ + strings_.size();
        add16(strings_, static_cast<std::uint16_t>(id.name.size()));
        strings_ += utf16(id.name);
        return 0x80000000u | static_cast<std::uint32_t>(offset);
    }

    // Writes the fixed 16 bytes that dirSize() counts. Exactly named + ids entries must follow, or
    // every later offset is wrong.
    void directory(std::size_t named, std::size_t ids) {
        add32(tree_, 0);
        add32(tree_, 0);
        add16(tree_, 4);
        add16(tree_, 0);
        add16(tree_, static_cast<std::uint16_t>(named));
        add16(tree_, static_cast<std::uint16_t>(ids));
    }

    void entry(std::uint32_t name, std::size_t target) {
        add32(tree_, name);
        add32(tree_, static_cast<std::uint32_t>(target));
    }

    void writeRoot() {
        std::size_t named = 0;
        for (const auto& type : types_) {
            named += type.first.number ? 0 : 1;
        }
        directory(named, types_.size() - named);
        for (std::size_t t = 0; t < types_.size(); ++t) {
            entry(idWord(types_[t].first), 0x80000000u | nameDirs_[t]);
        }
    }

    void writeNameDirectories() {
        // The index runs on across types, because langDirs_ is one flat list filled in this same
        // nesting order.
        std::size_t lang = 0;
        for (const auto& groups : names_) {
            std::size_t named = 0;
            for (const NameGroup& group : groups) {
                named += group.name.number ? 0 : 1;
            }
            directory(named, groups.size() - named);
            for (const NameGroup& group : groups) {
                entry(idWord(group.name), 0x80000000u | langDirs_[lang++]);
            }
        }
    }

    void writeLanguageDirectories() {
        for (const auto& groups : names_) {
            for (const NameGroup& group : groups) {
                directory(0, group.members.size());
                for (const std::size_t i : group.members) {
                    // The target has no high bit, as it is a data entry. order_.size() is the
                    // index of the next one, so the push must come after: the first two targets
                    // are 0x68 and 0x78.
                    entry(resources_[i].language, dataEntries_ + 16 * order_.size());
                    order_.push_back(i);
                }
            }
        }
    }

    const std::vector<Resource>& resources_;
    std::vector<std::pair<ResourceId, std::vector<std::size_t>>> types_;
    std::vector<std::vector<NameGroup>> names_;
    std::vector<std::size_t> nameDirs_, langDirs_;
    std::size_t dataEntries_ = 0;
    std::size_t stringsAt_ = 0;
    std::string tree_, strings_;
    std::vector<std::size_t> order_; // the resource of each data entry
};

} // namespace

std::string peFile(const std::vector<Resource>& resources, bool plus) {
    return peImage(PeSectionWriter(resources).write(), plus);
}

std::string peImage(std::string section, bool plus) {
    // Taken before the padding: the virtual size and the resource directory keep the real length,
    // while the size in the file is the padded one. The two forms give 0xC0 and 0x200.
    const auto sectionSize = static_cast<std::uint32_t>(section.size());
    padTo(section, 0x200);

    std::string file = mzHeader();
    file += std::string("PE\0\0", 4);
    add16(file, plus ? 0x8664 : 0x014C);
    add16(file, 1); // sections
    add32(file, 0);
    add32(file, 0);
    add32(file, 0);
    // PE32+ has some wider fields, which make its optional header 16 bytes longer and move the
    // directory count from 92 to 108.
    const std::size_t optionalSize = plus ? 240 : 224;
    add16(file, static_cast<std::uint16_t>(optionalSize));
    add16(file, plus ? 0x2022 : 0x210E);
    std::string optional(optionalSize, '\0');
    put16(optional, 0, plus ? 0x20B : 0x10B);
    const std::size_t directories = plus ? 108 : 92;
    put32(optional, directories, 16);
    // Skips the 4-byte count and two 8-byte directories to reach the third, the one for resources.
    put32(optional, directories + 4 + 2 * 8, peSectionRva);
    put32(optional, directories + 4 + 2 * 8 + 4, sectionSize);
    file += optional;
    std::string header(40, '\0');
    header.replace(0, 5, ".rsrc");
    put32(header, 8, sectionSize);
    put32(header, 12, peSectionRva);
    put32(header, 16, static_cast<std::uint32_t>(section.size()));
    put32(header, 20, peSection);
    file += header;
    // The headers end at 0x160, or 0x170 for PE32+, so this pads up to the section. Headers
    // growing beyond 0x200 would be cut here.
    file.resize(peSection, '\0');
    return file + section;
}

std::string res32File(const std::vector<Resource>& resources) {
    // The empty entry has no data, a header size of 32, and 0 as its type and name. The explicit
    // length keeps the embedded zeros.
    std::string file("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16);
    file.append(16, '\0');
    for (const Resource& r : resources) {
        std::string header;
        addRes32Id(header, r.type);
        addRes32Id(header, r.name);
        // Padding comes once, after both identifiers. It holds in the file as well, because the
        // header string starts 8 bytes after an aligned position.
        padTo(header, 4);
        add32(header, 0);      // DataVersion
        add16(header, 0x1030); // MemoryFlags
        add16(header, r.language);
        add32(header, 0); // Version
        add32(header, 0); // Characteristics
        add32(file, static_cast<std::uint32_t>(r.data.size()));
        // The 8 counts the two size words themselves. Type 10 named "TFORM1" takes 18 bytes,
        // padded to 20, then 16 of fixed fields, giving 44.
        add32(file, static_cast<std::uint32_t>(8 + header.size()));
        file += header + r.data;
        padTo(file, 4);
    }
    return file;
}

// Nothing is aligned in this format, so an entry starts right where the previous data ends: the
// first form takes 33 bytes and the second starts at 33. The language has no place here and is
// dropped.
std::string res16File(const std::vector<Resource>& resources) {
    std::string file;
    for (const Resource& r : resources) {
        addRes16Id(file, r.type);
        addRes16Id(file, r.name);
        add16(file, 0x1030);
        add32(file, static_cast<std::uint32_t>(r.data.size()));
        file += r.data;
    }
    return file;
}

namespace {

void addIconDirectory(std::string& out, std::size_t count) {
    add16(out, 0);
    add16(out, 1);
    add16(out, static_cast<std::uint16_t>(count));
}

// The 12 bytes that both icon layouts share. What follows differs: a group adds a 16-bit resource
// number, an .ICO file a 32-bit offset.
void addIconEntryStart(std::string& out, const IconImage& image) {
    out += static_cast<char>(image.width);
    out += static_cast<char>(image.height);
    out += static_cast<char>(image.colors);
    out += '\0';
    add16(out, image.planes);
    add16(out, image.bitCount);
    add32(out, static_cast<std::uint32_t>(image.bytes.size()));
}

} // namespace

// The images themselves are not included, only their sizes and numbers, so two images give 6 + 2 *
// 14 = 34 bytes.
std::string iconGroup(const std::vector<IconImage>& images) {
    std::string group;
    addIconDirectory(group, images.size());
    for (const IconImage& image : images) {
        addIconEntryStart(group, image);
        add16(group, image.number);
    }
    return group;
}

std::string icoFile(const std::vector<IconImage>& images) {
    std::string ico;
    addIconDirectory(ico, images.size());
    // The first image follows the 6-byte header and all the 16-byte entries. With two images it is
    // at 38, and if it has 51 bytes the second is at 89.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    std::string bytes;
    for (const IconImage& image : images) {
        addIconEntryStart(ico, image);
        add32(ico, offset);
        offset += static_cast<std::uint32_t>(image.bytes.size());
        bytes += image.bytes;
    }
    return ico + bytes;
}

} // namespace qb::resources::testing
