// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/pagedarray.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One file of a compared directory, and the sorted list of one side. The entry line is the
// fixed-layout text the grid shows and the listing prints:
//
//   " " name (padded to 12 characters) " " size (10 wide) "  " m/dd/yy "  " h:mmam/pm " "
//
// 44 characters for a name of up to 12 characters; a longer name is shown whole and the line
// grows by what it exceeds. Names are shown as stored (case kept), so the line alone does not
// address the file: the stored name travels beside it.
namespace qb::dircompare {

// Width of the name field for names of up to 12 characters, and of the whole line then.
inline constexpr std::size_t nameFieldWidth = 12;
inline constexpr std::size_t entryLineLength = 44;

// What the content check found for an entry and its partner of the same name.
enum class ContentCheck : std::uint8_t {
    NotChecked, // no check asked, or not yet done
    Same,       // the same bytes
    Different,  // other bytes, another size, or a side that could not be read
};

// An entry holds what the file is; its line is made each time it is shown or printed, so a
// side of 300,000 files does not hold 300,000 lines. This is the entry as it is handed to a
// list; the list keeps it packed and shows it back as an EntryView.
struct Entry {
    std::string name;       // the file's name as stored, byte for byte
    std::uint64_t size = 0; // in bytes
    std::int32_t stamp = 0; // DOS packed modification time
    ContentCheck content = ContentCheck::NotChecked;

    std::string line() const;
};

// An entry of a list as the list holds it: its name is a view into the list's names, valid
// until the list next changes.
struct EntryView {
    std::string_view name;
    std::uint64_t size = 0;
    std::int32_t stamp = 0;
    ContentCheck content = ContentCheck::NotChecked;

    std::string line() const;
};

// The entry line of a file. Characters, not bytes, are counted for the padding; a byte that
// is not valid UTF-8 and a control character (a newline in a name) are shown as "?", so that
// every line draws on one row with its columns in place.
std::string entryLine(std::string_view name, std::uint64_t size, std::int32_t stamp);

Entry makeEntry(std::string name, std::uint64_t size, std::int32_t stamp);

// The entry line of the file `name` as a grid cell `width` characters wide shows it. The name
// field takes what the tail (size, date and time) leaves of the cell, never less than the
// line's 12 characters: a shorter name is padded to it and a longer one cut in its middle
// with "…", so that size and date keep their columns on every row. The entry line itself,
// which the listing prints, keeps the whole name. A line that is not the entry line of that
// name is returned as it is.
std::string fittedEntryLine(std::string_view name, std::string_view line, std::size_t width);

// The order of the lists and of the pairing: names compared with ASCII letters folded, and
// byte for byte between names that differ only in case, so README and readme are two files
// that sort side by side. A name that is a path below the side's directory ("src/a.pas")
// compares folder by folder, each folder's name in that same order. Negative, zero or
// positive.
int compareNames(std::string_view a, std::string_view b);

// The bytes of the names of `items` (anything with a `name`), to reserve room for them at once.
template <class Items>
std::size_t nameBytesOf(const Items& items) {
    std::size_t bytes = 0;
    for (const auto& item : items) {
        bytes += item.name.size();
    }
    return bytes;
}

// Entries held packed, with no allocation of their own per entry: the names one after
// another in one text, each entry's start in it, and the sizes, stamps and content checks
// side by side. A side of 300,000 files is held in these few arrays, each in pages of its
// own; a load gathers what it reads in them, in the order read.
class PackedEntries {
public:
    bool empty() const { return sizes_.empty(); }
    std::size_t size() const { return sizes_.size(); }
    std::size_t nameBytes() const { return names_.size(); }
    EntryView operator[](std::size_t index) const;
    // The name alone, as sorting and searching read it.
    std::string_view name(std::size_t index) const {
        const std::size_t start = starts_[index];
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : names_.size();
        return std::string_view(names_.data() + start, end - start);
    }

    void reserve(std::size_t entries, std::size_t nameBytes);
    void append(std::string_view name, std::uint64_t size, std::int32_t stamp,
                ContentCheck content = ContentCheck::NotChecked);
    // Puts the entry before the one at `index` (or last).
    void insert(std::size_t index, const Entry& entry);
    void setContent(std::size_t index, ContentCheck content) { contents_[index] = content; }
    void clearContent();

private:
    void checkRoom(std::size_t moreNameBytes) const;

    PagedArray<char> names_;           // every name, one after another
    PagedArray<std::uint32_t> starts_; // where each name starts in names_
    // Sizes in 32 bits: a file of 4 GiB or more holds `largeSize` here and its size in
    // largeSizes_, by entry index, so that a side of small files does not hold four bytes of
    // zeros per file.
    static constexpr std::uint32_t largeSize = UINT32_MAX;
    std::uint64_t sizeAt(std::size_t index) const;
    void putSize(std::size_t index, std::uint64_t size);
    PagedArray<std::uint32_t> sizes_;
    std::vector<std::pair<std::size_t, std::uint64_t>> largeSizes_; // sorted by index
    PagedArray<std::int32_t> stamps_;
    PagedArray<ContentCheck> contents_;
};

// The entries of one side, kept sorted by compareNames; a name occurs at most once (a second
// entry of the same name is ignored), which is what lets one merge pass pair two lists.
class EntryList {
public:
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = EntryView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = EntryView;

        Iterator() = default;
        Iterator(const EntryList* list, std::size_t index) : list_(list), index_(index) {}
        EntryView operator*() const { return (*list_)[index_]; }
        EntryView operator[](difference_type offset) const {
            return (*list_)[index_ + static_cast<std::size_t>(offset)];
        }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        Iterator& operator--() {
            --index_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator before = *this;
            --index_;
            return before;
        }
        Iterator& operator+=(difference_type offset) {
            index_ += static_cast<std::size_t>(offset);
            return *this;
        }
        Iterator& operator-=(difference_type offset) {
            index_ -= static_cast<std::size_t>(offset);
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type offset) { return it += offset; }
        friend Iterator operator+(difference_type offset, Iterator it) { return it += offset; }
        friend Iterator operator-(Iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.index_ == b.index_;
        }
        friend bool operator<(const Iterator& a, const Iterator& b) { return a.index_ < b.index_; }
        friend bool operator>(const Iterator& a, const Iterator& b) { return b < a; }
        friend bool operator<=(const Iterator& a, const Iterator& b) { return !(b < a); }
        friend bool operator>=(const Iterator& a, const Iterator& b) { return !(a < b); }

    private:
        const EntryList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    EntryView operator[](std::size_t index) const { return entries_[index]; }
    std::string_view name(std::size_t index) const { return entries_.name(index); }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    void clear() { entries_ = PackedEntries(); }

    // Puts one entry in its sorted place (a search and an insertion).
    void add(const Entry& entry);

    // Adds many entries at once: they are sorted among themselves and merged with the list,
    // O(n log n) however many there are.
    void addAll(const std::vector<Entry>& entries);
    // The same for entries gathered packed, in any order.
    void addAll(PackedEntries entries);

    // What the content check found for the entry at `index` (an index out of the list is
    // passed over); the order does not depend on it.
    void setContent(std::size_t index, ContentCheck content);
    void clearContent();

    // True when an entry of that name is in the list.
    bool contains(std::string_view name) const;

private:
    std::size_t lowerBound(std::string_view name) const;

    PackedEntries entries_;
};

} // namespace qb::dircompare
