// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/codepage.h"

#include "platform/core/errors.h"
#include "platform/core/littleendian.h"
#include "platform/core/text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <mutex>

namespace qb {

namespace {

// Converts text between byte code pages and UTF-8 through tables that are filled from iconv when a
// page is first asked for. CodePage::find builds each page under a lock and keeps it for the rest
// of the run, so the rest of the code passes plain pointers and references to pages. The OEM page
// is a process-wide setting that points into that store and can be changed at any time.
// TextDecoder prepares the UTF-8 bytes of each single byte in advance, and it is the one that
// reads pages with two-byte characters.
constexpr int ansiPageNumber = 1252;
constexpr int defaultOemPageNumber = 850;
constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t privateUseBase = 0xF700;

// A conversion descriptor of iconv from one code page to UTF-32, closed on every path.
class Iconv {
public:
    explicit Iconv(int number) {
        // The names glibc gives the DOS, Windows and IBM pages; the first it knows wins.
        for (const char* prefix : {"CP", "WINDOWS-", "IBM"}) {
            // For 850 the names are "CP850", "WINDOWS-850" and "IBM850". When all fail, handle_ is
            // left at iconv's error value and valid() is false.
            const std::string name = prefix + std::to_string(number);
            handle_ = ::iconv_open("UTF-32LE", name.c_str());
            if (valid()) {
                return;
            }
        }
    }
    ~Iconv() {
        if (valid()) {
            ::iconv_close(handle_);
        }
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Incomplete means a correct start with too few bytes; load() recognises the lead bytes of
    // pairs by it.
    enum class Result { Character, Incomplete, Invalid };

    // Decodes `length` bytes that must make exactly one character.
    Result decode(const unsigned char* bytes, std::size_t length, char32_t& c) {
        ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); // a fresh shift state
        // Room for two bytes, so `length` must be 1 or 2.
        char in[2] = {};
        std::copy(bytes, bytes + length, in);
        // Room for four characters, so that input giving more than one is refused by the length
        // test below and does not fail for lack of space.
        char out[16] = {};
        char* inPos = in;
        char* outPos = out;
        std::size_t inLeft = length;
        std::size_t outLeft = sizeof out;
        // iconv sets EINVAL for a sequence cut off at the end of the input, and EILSEQ for one
        // that is wrong.
        if (::iconv(handle_, &inPos, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
            return errno == EINVAL ? Result::Incomplete : Result::Invalid;
        }
        // Pages that combine accents keep the last character back until the end.
        ::iconv(handle_, nullptr, nullptr, &outPos, &outLeft);
        // One UTF-32 character is 4 bytes. Two bytes that decode as two separate characters write
        // 8 and are no pair.
        if (inLeft != 0 || outPos - out != 4) {
            return Result::Invalid;
        }
        // Read as little-endian whatever the machine, to match the "UTF-32LE" asked for, which
        // also writes no byte order mark.
        c = le::load32(out);
        return Result::Character;
    }

private:
    iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

const CodePage& requiredPage(int number) {
    const CodePage* page = CodePage::find(number);
    if (!page) {
        // The system's iconv lacks its conversion modules: nothing can be shown rightly.
        throw Error(formatMessage("La page de codes %d est inconnue de ce système (iconv)",
                                  {std::to_string(number)}));
    }
    return *page;
}

// Null for an unknown page and for a double-byte one alike: the OEM page must also be written to,
// and load() builds the reverse table for single-byte pages only.
const CodePage* singleBytePage(int number) {
    const CodePage* page = CodePage::find(number);
    return page && page->isSingleByte() ? page : nullptr;
}

const CodePage* oemFromEnvironment() {
    if (const char* value = std::getenv("QUILLBOX_OEMCP")) {
        // atoi gives 0 for text that is no number, and load() refuses 0, so such a value ends at
        // the default page.
        if (const CodePage* page = singleBytePage(std::atoi(value))) {
            return page;
        }
    }
    return &requiredPage(defaultOemPageNumber);
}

std::atomic<const CodePage*>& oemSetting() {
    // The environment is read once, at the first use. A call of setOemCodePage that comes first
    // still passes here before its store, so its choice stands.
    static std::atomic<const CodePage*> setting{oemFromEnvironment()};
    return setting;
}

// One character from a UTF-8 text; a malformed or overlong sequence, a surrogate or a value
// above U+10FFFF consumes one byte and gives nothing (-1).
long nextUtf8(std::string_view text, std::size_t& pos) {
    // The caller must give a `pos` inside the text.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return -1;
    }
    if (pos + length > text.size()) {
        ++pos;
        return -1;
    }
    // After a wrong byte only the lead is consumed, so 0xC3 0x41 gives -1 and then "A" on the next
    // call.
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return -1;
        }
        // For "é" (0xC3 0xA9) the lead leaves 3, and 3 << 6 | 0x29 is 0xE9.
        c = (c << 6) | (next & 0x3F);
    }
    // `minimum` catches overlong forms: 0xC0 0x80 would give 0, which is below 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return -1;
    }
    pos += length;
    return static_cast<long>(c);
}

// Writes one byte for each byte read, so the length never changes; both callers pass single-byte
// pages.
std::string translate(std::string_view text, const CodePage& from, const CodePage& to) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const int byte = to.fromUnicode(from.toUnicode(static_cast<unsigned char>(ch)));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

} // namespace

std::unique_ptr<CodePage> CodePage::load(int number) {
    if (number <= 0) {
        return nullptr;
    }
    Iconv iconv(number);
    if (!iconv.valid()) {
        return nullptr;
    }
    std::unique_ptr<CodePage> page(new CodePage);
    page->number_ = number;
    std::vector<unsigned char> leads;
    std::array<bool, 256> assigned{};
    // The first pass only records what iconv assigns. The holes are filled afterwards, because
    // whether a character is taken is known only once all assigned bytes are in.
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        char32_t c = 0;
        const Iconv::Result result = iconv.decode(&b, 1, c);
        if (result == Iconv::Result::Character) {
            page->single_[b] = c;
            assigned[b] = true;
        } else if (result == Iconv::Result::Incomplete) { // the first byte of a pair
            leads.push_back(b);
        }
    }
    // A byte the page leaves unassigned keeps its value: the character of the same number
    // (the C1 controls in the holes of the Windows pages), or a private-use character when
    // the page holds that one at another byte (0xD5 of page 857 is free, but "Õ" is 0xE5).
    for (int byte = 0; byte < 256; ++byte) {
        if (assigned[static_cast<std::size_t>(byte)]) {
            continue;
        }
        const auto same = static_cast<char32_t>(byte);
        const bool taken =
            std::find(page->single_.begin(), page->single_.end(), same) != page->single_.end();
        // In the case of page 857, byte 0xD5 becomes 0xF700 + 0xD5 = 0xF7D5, so it stays distinct
        // from "Õ" and can be written back. Byte 0 keeps character 0 even when the search finds
        // it. Lead bytes get a value here too, as they are not marked assigned.
        page->single_[static_cast<std::size_t>(byte)] =
            taken && byte != 0 ? privateUseBase + same : same;
    }
    if (leads.size() > 254) {
        leads.resize(254); // no real page has so many; the rest stand alone
    }
    // One row of 256 trails per lead, with -1 for a pair that has no character: trail 0x40 of row
    // 2 is at 2 * 256 + 64 = 576.
    page->pairs_.assign(leads.size() * 256, -1);
    for (std::size_t row = 0; row < leads.size(); ++row) {
        // Stored as row + 1 because 0 marks a byte that is no lead; the limit above keeps the
        // value within one byte.
        page->leadIndex_[leads[row]] = static_cast<std::uint8_t>(row + 1);
        for (int trail = 0; trail < 256; ++trail) {
            const unsigned char pair[2] = {leads[row], static_cast<unsigned char>(trail)};
            char32_t c = 0;
            if (iconv.decode(pair, 2, c) == Iconv::Result::Character) {
                page->pairs_[row * 256 + static_cast<std::size_t>(trail)] =
                    static_cast<std::int32_t>(c);
            }
        }
    }
    if (page->isSingleByte()) {
        page->reverse_.reserve(256);
        for (int byte = 0; byte < 256; ++byte) {
            page->reverse_.emplace_back(page->single_[static_cast<std::size_t>(byte)],
                                        static_cast<unsigned char>(byte));
        }
        // Sorted by character, then byte: a character of two bytes is written as the first.
        std::sort(page->reverse_.begin(), page->reverse_.end());
    }
    return page;
}

const CodePage* CodePage::find(int number) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages; // nullptr: not known
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = pages.find(number);
    if (it == pages.end()) {
        // Loading under the lock keeps two threads from building the same page. A failure is
        // stored as well, so an unknown number is tried once. Entries are never removed, and the
        // page itself does not move when the map grows.
        it = pages.emplace(number, load(number)).first;
    }
    return it->second.get();
}

const CodePage& CodePage::ansi() {
    // Bound once, so later calls do not take the lock in find().
    static const CodePage& page = requiredPage(ansiPageNumber);
    return page;
}

long CodePage::pairToUnicode(unsigned char lead, unsigned char trail) const {
    const int row = leadIndex_[lead];
    if (row == 0) {
        return -1;
    }
    // May itself be -1, so callers cannot tell an unassigned pair from a byte that is no lead.
    return pairs_[static_cast<std::size_t>(row - 1) * 256 + trail];
}

int CodePage::fromUnicode(char32_t c) const {
    // Needs the order load() sorted into; among equal characters this lands on the lowest byte. A
    // double-byte page has an empty table and gives -1 for every character.
    const auto it = std::lower_bound(reverse_.begin(), reverse_.end(), c,
                                     [](const auto& entry, char32_t k) { return entry.first < k; });
    if (it == reverse_.end() || it->first != c) {
        return -1;
    }
    return it->second;
}

const CodePage& oemCodePage() {
    return *oemSetting().load();
}

bool setOemCodePage(int number) {
    // A refused number leaves the current page in place. Texts being converted with the old page
    // are not disturbed, as it stays loaded.
    const CodePage* page = singleBytePage(number);
    if (!page) {
        return false;
    }
    oemSetting().store(page);
    return true;
}

const CodePage* tableCodePage(int number) {
    // The result may be null or a double-byte page, which the OEM setting never is.
    return number == 0 ? &oemCodePage() : CodePage::find(number);
}

std::string toUtf8(std::string_view bytes, const CodePage& page) {
    std::string out;
    out.reserve(bytes.size());
    // Takes each byte alone; text of a double-byte page needs TextDecoder to join its pairs.
    for (const char ch : bytes) {
        appendUtf8(out, page.toUnicode(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, const CodePage& page, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Always moves `pos` on, so the loop ends. A cut-off 0xE2 0x82 gives two replacements, one
        // per byte.
        const long c = nextUtf8(utf8, pos);
        const int byte = c < 0 ? -1 : page.fromUnicode(static_cast<char32_t>(c));
        out += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return out;
}

std::string ansiToOem(std::string_view ansi) {
    return translate(ansi, CodePage::ansi(), oemCodePage());
}

std::string oemToAnsi(std::string_view oem) {
    return translate(oem, oemCodePage(), CodePage::ansi());
}

// Holds the page by pointer, so the page must outlive the decoder, as those from find() do.
TextDecoder::TextDecoder(const CodePage& page) : page_(&page) {
    for (int byte = 0; byte < 256; ++byte) {
        std::string utf8;
        appendUtf8(utf8, page.toUnicode(static_cast<unsigned char>(byte)));
        Entry& entry = entries_[static_cast<std::size_t>(byte)];
        entry.length = static_cast<std::uint8_t>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), entry.bytes);
        // A page that changes even one ASCII byte loses the shortcut in append(), which copies
        // ASCII text unconverted.
        if (byte < 0x80 && (entry.length != 1 || entry.bytes[0] != static_cast<char>(byte))) {
            asciiKept_ = false;
        }
    }
}

void TextDecoder::append(std::string& out, std::string_view bytes) const {
    if (!page_->isSingleByte()) {
        appendDoubleByte(out, bytes);
        return;
    }
    if (asciiKept_ && isAscii(bytes)) {
        out.append(bytes);
        return;
    }
    // Every byte's character is copied whole from its entry into a text on the stack, then
    // appended in one piece: no call per character.
    constexpr std::size_t chunk = 256;
    // Sized for a full entry per byte of a chunk, so the copies below need no bounds check.
    char text[chunk * sizeof(Entry::bytes)];
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t end = std::min(bytes.size(), i + chunk);
        char* at = text;
        for (; i < end; ++i) {
            const Entry& entry = entries_[static_cast<unsigned char>(bytes[i])];
            // Copies the whole entry but advances by its used length, so the next character
            // overwrites the spare bytes.
            std::memcpy(at, entry.bytes, sizeof entry.bytes);
            at += entry.length;
        }
        out.append(text, static_cast<std::size_t>(at - text));
    }
}

void TextDecoder::appendDoubleByte(std::string& out, std::string_view bytes) const {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!page_->isLeadByte(byte)) {
            const Entry& entry = entries_[byte];
            out.append(entry.bytes, entry.length);
            ++i;
            continue;
        }
        // Nothing is carried over between calls: a pair split across two append() calls is not
        // joined, and its lead becomes a replacement character.
        if (i + 1 == bytes.size()) {
            appendUtf8(out, replacementCharacter);
            return;
        }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        const long c = page_->pairToUnicode(byte, trail);
        if (c >= 0) {
            appendUtf8(out, static_cast<char32_t>(c));
            i += 2;
        } else {
            // A plain ASCII byte after a broken lead is a character of its own.
            appendUtf8(out, replacementCharacter);
            // An unassigned pair whose trail is 0x41 gives the replacement and then "A"; with a
            // trail of 0x80 or more, both bytes become one replacement.
            i += trail < 0x80 ? 1 : 2;
        }
    }
}

} // namespace qb
