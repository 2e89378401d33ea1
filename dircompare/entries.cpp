// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/entries.h"

#include "dircompare/gridcells.h"
#include "platform/core/dosstamp.h"
#include "platform/core/nameescape.h"
#include "platform/core/text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace qb::dircompare {

namespace {

// Makes the fixed-column text line of a file and keeps the files of one side as a packed list
// sorted by compareNames. Entries come in through EntryList's add or addAll and end in the
// parallel arrays of PackedEntries; reading an index puts the fields together again as an
// EntryView. The arrays share that index, so append and insert have to extend all of them in step.
// Names on their way to a line pass through appendShownName, which copies plain ASCII as it is and
// examines other names sequence by sequence.
bool isPlainAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F;
    });
}

// Appends the name as it can be drawn on one row; returns the characters appended.
std::size_t appendShownName(std::string& out, std::string_view name) {
    if (isPlainAscii(name)) {
        out.append(name);
        return name.size();
    }
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        // A length of 0 marks an invalid byte, which is passed alone: two stray bytes give two
        // marks, a control sequence of several bytes gives one.
        const std::size_t length = utf8SequenceLength(name, i);
        if (length == 0 || isControlSequence(name, i, length)) {
            out.push_back('?');
            i += length == 0 ? 1 : length;
        } else {
            out.append(name.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return characters;
}

// Keeps the last two digits only: 7 gives " 7" or "07" depending on leadingZero, and 123 gives
// "23".
void appendTwoDigits(std::string& out, int value, char leadingZero) {
    const int tens = (value / 10) % 10;
    out.push_back(tens == 0 ? leadingZero : static_cast<char>('0' + tens));
    out.push_back(static_cast<char>('0' + value % 10));
}

// The size right-aligned in 10 columns; a size of more than 10 digits (beyond 9.3 GiB)
// pushes the rest of the line right rather than losing digits.
void appendSize(std::string& out, std::uint64_t size) {
    // The largest 64-bit value has 20 digits. They are gathered from the lowest up and written out
    // backwards; the do-while lets a size of 0 still give one digit.
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + size % 10);
        size /= 10;
    } while (size != 0);
    if (count < 10) {
        out.append(10 - count, ' ');
    }
    while (count > 0) {
        out.push_back(digits[--count]);
    }
}

} // namespace

std::string entryLine(std::string_view name, std::uint64_t size, std::int32_t stamp) {
    std::string line;
    line.reserve(entryLineLength + name.size());
    line.push_back(' ');
    const std::size_t shown = appendShownName(line, name);
    if (shown < nameFieldWidth) {
        line.append(nameFieldWidth - shown, ' ');
    }
    line.push_back(' ');
    appendSize(line, size);
    line.append("  ");

    const DosDateTime when = unpackDosStamp(stamp);
    appendTwoDigits(line, when.month, ' ');
    line.push_back('/');
    appendTwoDigits(line, when.day, '0');
    line.push_back('/');
    // Two digits for every year a stamp can hold: 1995 gives 95, 2001 gives 01 and the
    // stamps' last years, 2100 to 2107, give 00 to 07 instead of a third digit.
    appendTwoDigits(line, (when.year - 1900) % 100, '0');
    line.append("  ");

    // Hours 0 and 12 both leave 0 and become 12: 0 gives 12am, 12 gives 12pm and 15 gives 3pm.
    const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
    appendTwoDigits(line, hour12, ' ');
    line.push_back(':');
    appendTwoDigits(line, when.minute, '0');
    line.append(when.hour < 12 ? "am" : "pm");
    line.push_back(' ');
    return line;
}

Entry makeEntry(std::string name, std::uint64_t size, std::int32_t stamp) {
    return Entry{std::move(name), size, stamp, ContentCheck::NotChecked};
}

std::string Entry::line() const {
    return entryLine(name, size, stamp);
}

std::string EntryView::line() const {
    return entryLine(name, size, stamp);
}

namespace {

// The byte offset of the character `index` of a UTF-8 text (its size past the end).
std::size_t characterOffset(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. In "aéb", four
        // bytes long, index 2 gives offset 3.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == index) {
            return i;
        }
    }
    return text.size();
}

constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // …

} // namespace

std::string fittedEntryLine(std::string_view name, std::string_view line, std::size_t width) {
    std::string shown;
    const std::size_t shownLength = appendShownName(shown, name);
    const std::size_t padding = shownLength < nameFieldWidth ? nameFieldWidth - shownLength : 0;
    // A byte offset into the line, so the name counts with its bytes while the padding comes from
    // its characters. For "a.txt" it is 1 + 5 + 7 = 13.
    const std::size_t tailStart = 1 + shown.size() + padding;
    // The length is tested first because compare throws when its start lies past the end, as it
    // would on an empty line.
    if (line.size() < tailStart || line.compare(1, shown.size(), shown) != 0) {
        return std::string(line);
    }
    const std::string_view tail = line.substr(tailStart);
    const std::size_t tailLength = characterCount(tail);
    // Width is compared before the subtraction, which is unsigned and would wrap in a narrow cell.
    // With a tail of 31 characters, a width of 60 gives a field of 28, and a width of 40 would
    // leave 8, so the field stays 12.
    const std::size_t field =
        std::max(nameFieldWidth, width > 1 + tailLength ? width - 1 - tailLength : 0);

    std::string fitted;
    fitted.reserve(line.size() + field);
    fitted.push_back(' ');
    if (shownLength <= field) {
        fitted.append(shown);
        fitted.append(field - shownLength, ' ');
    } else {
        // The head gets the odd character: "très long … côté.txt".
        const std::size_t kept = field - 1;
        // A field of 12 keeps 11 characters beside the ellipsis: 6 from the start and 5 from the
        // end. Both cuts go through characterOffset, so neither splits a UTF-8 sequence.
        const std::size_t back = kept / 2;
        fitted.append(shown, 0, characterOffset(shown, kept - back));
        fitted.append(ellipsis);
        fitted.append(shown, characterOffset(shown, shownLength - back));
    }
    fitted.append(tail);
    return fitted;
}

namespace {

// One name of a path: ASCII letters folded first, then byte for byte.
int compareComponents(std::string_view a, std::string_view b) {
    if (const int folded = compareIgnoringAsciiCase(a, b); folded != 0) {
        return folded;
    }
    // Reached when the names differ at most in case. Zero then means identical bytes, which the
    // duplicate tests of EntryList rely on.
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

} // namespace

int compareNames(std::string_view a, std::string_view b) {
    // Folder by folder: "a/x" before "a-b/x" and "a.txt", and a folder's files together.
    for (;;) {
        // Without a slash, find gives npos and min turns it into the length, so the last component
        // runs to the end.
        const std::size_t aEnd = std::min(a.find('/'), a.size());
        const std::size_t bEnd = std::min(b.find('/'), b.size());
        if (const int order = compareComponents(a.substr(0, aEnd), b.substr(0, bEnd)); order != 0) {
            return order;
        }
        const bool aLast = aEnd == a.size();
        const bool bLast = bEnd == b.size();
        // The components so far are equal. If both names end here they are the same; otherwise the
        // one that ends sorts first, "a" before "a/x".
        if (aLast || bLast) {
            return aLast == bLast ? 0 : (aLast ? -1 : 1);
        }
        a.remove_prefix(aEnd + 1);
        b.remove_prefix(bEnd + 1);
    }
}

EntryView PackedEntries::operator[](std::size_t index) const {
    return EntryView{name(index), sizeAt(index), stamps_[index], contents_[index]};
}

namespace {

// Lets lower_bound search the pairs by entry index alone.
bool indexBefore(const std::pair<std::size_t, std::uint64_t>& large, std::size_t index) {
    return large.first < index;
}

} // namespace

std::uint64_t PackedEntries::sizeAt(std::size_t index) const {
    const std::uint32_t size = sizes_[index];
    if (size != largeSize) {
        return size;
    }
    // Dereferenced without a test: putSize adds a pair for each entry that holds largeSize, so the
    // search finds it.
    return std::lower_bound(largeSizes_.begin(), largeSizes_.end(), index, indexBefore)->second;
}

void PackedEntries::putSize(std::size_t index, std::uint64_t size) {
    // Entries from `index` on move one place up.
    const auto from = std::lower_bound(largeSizes_.begin(), largeSizes_.end(), index, indexBefore);
    // Only the index changes, so `from` stays valid and the pairs stay sorted. With pairs at 3 and
    // 7, an entry put at 5 moves the second to 8. An append finds nothing to move.
    for (auto it = from; it != largeSizes_.end(); ++it) {
        ++it->first;
    }
    // A size equal to largeSize would fit in 32 bits but reads as the marker, so it gets a pair
    // too.
    if (size >= largeSize) {
        largeSizes_.insert(from, {index, size});
    }
    const std::uint32_t held = size >= largeSize ? largeSize : static_cast<std::uint32_t>(size);
    sizes_.insert(index, &held, 1);
}

void PackedEntries::reserve(std::size_t entries, std::size_t nameBytes) {
    names_.reserve(nameBytes);
    starts_.reserve(entries);
    sizes_.reserve(entries);
    stamps_.reserve(entries);
    contents_.reserve(entries);
}

void PackedEntries::checkRoom(std::size_t moreNameBytes) const {
    // Starts are 32-bit offsets into names_. Callers check before they change an array, so this
    // exception leaves the entries as they were.
    if (names_.size() + moreNameBytes > UINT32_MAX) {
        throw std::length_error("the names of one side exceed 4 GB");
    }
}

void PackedEntries::append(std::string_view name, std::uint64_t size, std::int32_t stamp,
                           ContentCheck content) {
    checkRoom(name.size());
    // Read before the name goes in, while the end of names_ is still where it will start.
    starts_.push_back(static_cast<std::uint32_t>(names_.size()));
    names_.append(name.data(), name.size());
    putSize(sizes_.size(), size);
    stamps_.push_back(stamp);
    contents_.push_back(content);
}

void PackedEntries::insert(std::size_t index, const Entry& entry) {
    checkRoom(entry.name.size());
    const std::size_t start = index < size() ? starts_[index] : names_.size();
    const auto shift = static_cast<std::uint32_t>(entry.name.size());
    names_.insert(start, entry.name.data(), entry.name.size());
    // The later names move up by the new name's length. This comes before the new start is
    // inserted, which must not be shifted. Starts 0, 4, 9 with 3 bytes put at index 1 become 0, 7,
    // 12 and then 0, 4, 7, 12.
    for (std::size_t i = index; i < starts_.size(); ++i) {
        starts_[i] += shift;
    }
    const auto startValue = static_cast<std::uint32_t>(start);
    starts_.insert(index, &startValue, 1);
    putSize(index, entry.size);
    stamps_.insert(index, &entry.stamp, 1);
    contents_.insert(index, &entry.content, 1);
}

void PackedEntries::clearContent() {
    std::fill(contents_.begin(), contents_.end(), ContentCheck::NotChecked);
}

std::size_t EntryList::lowerBound(std::string_view name) const {
    std::size_t low = 0;
    std::size_t high = size();
    // Names before low sort before `name`, those from high on do not. The result is size() when
    // all sort before it, so callers test it before they read there.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (compareNames(entries_.name(middle), name) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void EntryList::add(const Entry& entry) {
    const std::size_t place = lowerBound(entry.name);
    // The search stops at the first name not before the new one, so an equal name can only be
    // here.
    if (place < size() && compareNames(entries_.name(place), entry.name) == 0) {
        return;
    }
    entries_.insert(place, entry);
}

void EntryList::addAll(const std::vector<Entry>& entries) {
    PackedEntries packed;
    packed.reserve(entries.size(), nameBytesOf(entries));
    for (const Entry& entry : entries) {
        packed.append(entry.name, entry.size, entry.stamp, entry.content);
    }
    addAll(std::move(packed));
}

namespace {

// True when every name sorts after the one before it: the entries are a list already.
bool inListOrder(const PackedEntries& entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // Equal neighbours fail as well, which sends duplicates to the sorting path, where they
        // are dropped.
        if (compareNames(entries.name(i - 1), entries.name(i)) >= 0) {
            return false;
        }
    }
    return true;
}

} // namespace

void EntryList::addAll(PackedEntries entries) {
    if (empty() && inListOrder(entries)) {
        // A tree is read in the list's order: taken as it is, not sorted into a copy.
        entries_ = std::move(entries);
        return;
    }
    // Sorted through an order of indices, entries of the same name kept in the order given
    // so that the first one stays: sorting the entries themselves would borrow room for
    // half of them.
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int byName = compareNames(entries.name(a), entries.name(b));
        // std::sort does not keep equal elements in order, so the index decides between equal
        // names.
        return byName != 0 ? byName < 0 : a < b;
    });
    const auto sameName = [&](std::uint32_t a, std::uint32_t b) {
        return entries.name(a) == entries.name(b);
    };
    order.erase(std::unique(order.begin(), order.end(), sameName), order.end());

    PackedEntries merged;
    merged.reserve(size() + order.size(), entries_.nameBytes() + entries.nameBytes());
    const auto take = [&merged](const EntryView& entry) {
        merged.append(entry.name, entry.size, entry.stamp, entry.content);
    };
    std::size_t held = 0;
    auto added = order.begin();
    // Holding b, d and adding a, b, e takes a, the held b and d here; the loops below append what
    // is left, e.
    while (held < size() && added != order.end()) {
        const EntryView heldEntry = entries_[held];
        const int byName = compareNames(heldEntry.name, entries[*added].name);
        if (byName <= 0) {
            if (byName == 0) {
                ++added; // the entry already held wins, as add() does
            }
            take(heldEntry);
            ++held;
        } else {
            take(entries[*added++]);
        }
    }
    for (; held < size(); ++held) {
        take(entries_[held]);
    }
    for (; added != order.end(); ++added) {
        take(entries[*added]);
    }
    // The views read above point into the old names, so entries_ is replaced only now. If an
    // append throws before this, the list keeps what it held.
    entries_ = std::move(merged);
}

void EntryList::setContent(std::size_t index, ContentCheck content) {
    if (index < size()) {
        entries_.setContent(index, content);
    }
}

void EntryList::clearContent() {
    entries_.clearContent();
}

bool EntryList::contains(std::string_view name) const {
    const std::size_t place = lowerBound(name);
    // An empty list gives place 0, which equals size(), so nothing is read.
    return place < size() && entries_.name(place) == name;
}

} // namespace qb::dircompare
