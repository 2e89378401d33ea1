// SPDX-License-Identifier: GPL-3.0-or-later
// Generated form streams converted to text and back, beside a plain table-driven hex encoding
// and decoding of the same bytes. Two kinds of form: one of mostly binary data (pictures) in
// nested objects, and one of properties mostly, as later form designers write them (integers,
// strings, wide strings, collections, components of other modules). The first argument of
// each benchmark picks the kind (0 pictures, 1 properties), the second the size in MB.
// Each benchmark also reports the most heap memory it held at once ("heap_peak"): it must not
// grow with the form's size, except in the wizard's direction, which holds the stream once.
// The ratios compare a conversion with its plain loop in the same iteration, each reading
// input of its own that the other has not brought into the caches; run each ratio in a
// process of its own (--benchmark_filter), as a user runs the command.

#include "formconv/binarytotext.h"
#include "formconv/memorystreams.h"
#include "formconv/texttobinary.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

std::atomic<std::size_t> liveHeap{0};
std::atomic<std::size_t> peakHeap{0};

void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t now = liveHeap += malloc_usable_size(block);
    std::size_t peak = peakHeap.load();
    while (now > peak && !peakHeap.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void release(void* block) {
    if (block != nullptr) {
        liveHeap -= malloc_usable_size(block);
        std::free(block);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}

namespace {

using namespace qb::formconv;

// Writes into memory reserved beforehand, so that the output costs no allocation.
class ReservedOutput final : public OutputStream {
public:
    explicit ReservedOutput(std::size_t capacity) { bytes_.reserve(capacity); }
    std::size_t write(const void* data, std::size_t size) override {
        bytes_.append(static_cast<const char*>(data), size);
        return size;
    }
    std::uint64_t position() const override { return bytes_.size(); }
    bool overwrite(std::uint64_t offset, const void* data, std::size_t size) override {
        std::memcpy(bytes_.data() + offset, data, size);
        return true;
    }
    void clear() { bytes_.clear(); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// What both generators write with: the stream so far, its target size, the objects made and
// the random source of their values.
class StreamGenerator {
protected:
    explicit StreamGenerator(std::size_t targetSize) : target_(targetSize) {}

    void shortString(std::string_view s) {
        out_ += static_cast<char>(s.size());
        out_ += s;
    }
    void littleEndian(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            out_ += static_cast<char>(value >> (8 * i));
        }
    }

    std::size_t target_;
    std::string out_;
    int count_ = 0;
    std::mt19937 random_{20240601};
};

class PictureFormGenerator : StreamGenerator {
public:
    explicit PictureFormGenerator(std::size_t targetSize) : StreamGenerator(targetSize) {}

    std::string make() {
        out_ = "TPF0";
        object("TFormMain", "FormMain", 0);
        return out_;
    }

private:
    void object(std::string_view className, std::string_view name, int depth) {
        shortString(className);
        shortString(name);
        const std::string suffix = std::to_string(count_++);
        for (const char* property : {"Left", "Top", "Width", "Height", "TabOrder"}) {
            shortString(property);
            // 16-bit values, in the narrowest width as the designer writes them.
            out_ += '\x03';
            out_ += static_cast<char>(random_() & 0xFF);
            out_ += static_cast<char>(1 + random_() % 0x7F);
        }
        shortString("Caption");
        out_ += '\x06';
        shortString("Libellé de l'élément " + suffix);
        shortString("Font.Style");
        out_ += '\x0B';
        shortString("fsBold");
        shortString("fsItalic");
        out_ += '\0';
        shortString("OnClick");
        out_ += '\x07';
        shortString("Element" + suffix + "Click");
        shortString("Picture.Data");
        out_ += '\x0A';
        const std::size_t length = 40000 + random_() % 20000;
        for (int i = 0; i < 4; ++i) {
            out_ += static_cast<char>(length >> (8 * i));
        }
        for (std::size_t i = 0; i < length; ++i) {
            out_ += static_cast<char>(random_());
        }
        out_ += '\0';
        // Panels hold panels, five levels deep, until the form has its size.
        for (int child = 0; child < 4 && out_.size() < target_; ++child) {
            if (depth < 5) {
                object("TPanel", "Panel" + std::to_string(count_), depth + 1);
            }
        }
        out_ += '\0';
    }
};

// Objects holding properties only, as a later designer writes a data form: integers of each
// width, strings, wide strings (with characters no byte stands for), collections of columns,
// identifiers naming components of other modules, sets and lists of strings.
class PropertiesFormGenerator : StreamGenerator {
public:
    explicit PropertiesFormGenerator(std::size_t targetSize) : StreamGenerator(targetSize) {}

    std::string make() {
        out_ = "TPF0";
        out_ += '\xF1'; // inherited from the project's base form
        object("TFormMain", "FormMain", 0);
        return out_;
    }

private:
    void int16(std::string_view property) {
        shortString(property);
        out_ += '\x03';
        littleEndian(128 + random_() % 2000, 2);
    }
    void string(std::string_view property, std::string_view text) {
        shortString(property);
        out_ += '\x06';
        shortString(text);
    }
    void wideString(std::string_view property, std::u16string_view text) {
        shortString(property);
        out_ += '\x12';
        littleEndian(text.size(), 4);
        for (const char16_t unit : text) {
            littleEndian(unit, 2);
        }
    }
    void ident(std::string_view property, std::string_view name) {
        shortString(property);
        out_ += '\x07';
        shortString(name);
    }
    static std::u16string wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

    void object(std::string_view className, std::string_view name, int depth) {
        shortString(className);
        shortString(name);
        const std::string number = std::to_string(count_++);
        for (const char* property : {"Left", "Top", "Width", "Height"}) {
            int16(property);
        }
        shortString("TabOrder");
        out_ += '\x02';
        out_ += static_cast<char>(random_() % 100);
        shortString("Tag");
        out_ += '\x04';
        littleEndian(100000 + random_() % 1000000, 4);
        string("Caption", "Libell\xE9 de l'\xE9l\xE9ment " + number);
        wideString("Hint", u"Montant en \u20AC de l\u2019\u00E9l\u00E9ment " + wide(number));
        ident("DataSource", "DataModule1.DataSource" + number);
        shortString("Options");
        out_ += '\x0B';
        for (const char* member : {"dgTitles", "dgIndicator", "dgColumnResize", "dgColLines"}) {
            shortString(member);
        }
        out_ += '\0';
        shortString("Columns");
        out_ += '\x0E';
        for (int column = 0; column < 6; ++column) {
            out_ += '\x01';
            shortString("Expanded");
            out_ += '\x08';
            string("FieldName", "CHAMP_" + number + "_" + std::to_string(column));
            wideString("Title.Caption", u"D\u00E9signation \u2116 " + wide(std::to_string(column)));
            int16("Width");
            out_ += '\0';
        }
        out_ += '\0';
        shortString("Items.Strings");
        out_ += '\x01';
        for (int line = 0; line < 4; ++line) {
            out_ += '\x06';
            shortString("Ligne " + std::to_string(line) + " de l'\xE9l\xE9ment " + number);
        }
        out_ += '\0';
        ident("OnClick", "Element" + number + "Click");
        out_ += '\0';
        // The form holds panels of four grids, and those four more, until it has its size.
        for (int child = 0; (depth == 0 || child < 4) && depth < 3 && out_.size() < target_;
             ++child) {
            out_ += '\xF2'; // a child position
            out_ += '\x02';
            out_ += static_cast<char>(child % 100);
            object(depth == 0 ? "TPanel" : "TDBGrid", "Grid" + std::to_string(count_), depth + 1);
        }
        out_ += '\0';
    }
};

// The stream, its text and its hex digits; the hex digits are the plain decoding's input.
struct Fixture {
    std::string stream;
    std::string text;
    std::string hex;
};

enum class Content { Pictures = 0, Properties = 1 };

const Fixture& fixture(const benchmark::State& state) {
    const auto content = static_cast<Content>(state.range(0));
    const auto megabytes = static_cast<std::size_t>(state.range(1));
    static std::array<std::array<Fixture, 64>, 2> fixtures;
    Fixture& f = fixtures[static_cast<std::size_t>(content)][megabytes];
    if (f.stream.empty()) {
        f.stream = content == Content::Pictures ? PictureFormGenerator(megabytes << 20).make()
                                                : PropertiesFormGenerator(megabytes << 20).make();
        MemoryInputStream in(f.stream);
        MemoryOutputStream out;
        FormBinaryToText(in, out);
        f.text = out.bytes();
        static const char* digits = "0123456789ABCDEF";
        f.hex.reserve(2 * f.stream.size());
        for (const char c : f.stream) {
            f.hex += digits[static_cast<unsigned char>(c) >> 4];
            f.hex += digits[static_cast<unsigned char>(c) & 15];
        }
    }
    return f;
}

// Writes over more memory than the caches hold, so that the next loop finds none of its input
// there, whatever ran before it.
void evictCaches() {
    static std::vector<char> scratch(std::size_t{128} << 20);
    for (std::size_t i = 0; i < scratch.size(); i += 64) {
        scratch[i] = static_cast<char>(scratch[i] + 1);
    }
    benchmark::DoNotOptimize(scratch.data());
    benchmark::ClobberMemory();
}

struct HexTables {
    std::array<char, 512> pairs{};
    std::array<std::int8_t, 256> values{};
    HexTables() {
        values.fill(-1);
        for (int b = 0; b < 256; ++b) {
            pairs[2 * b] = "0123456789ABCDEF"[b >> 4];
            pairs[2 * b + 1] = "0123456789ABCDEF"[b & 15];
        }
        for (int c = 0; c < 16; ++c) {
            values[static_cast<unsigned char>("0123456789ABCDEF"[c])] = static_cast<std::int8_t>(c);
            values[static_cast<unsigned char>("0123456789abcdef"[c])] = static_cast<std::int8_t>(c);
        }
    }
};
const HexTables kHex;

void plainHexEncode(const std::string& bytes, std::string& out) {
    char* to = out.data();
    for (const char c : bytes) {
        std::memcpy(to, &kHex.pairs[2 * static_cast<unsigned char>(c)], 2);
        to += 2;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

bool plainHexDecode(const std::string& hex, std::string& out) {
    const char* from = hex.data();
    for (char& to : out) {
        const int high = kHex.values[static_cast<unsigned char>(from[0])];
        const int low = kHex.values[static_cast<unsigned char>(from[1])];
        if ((high | low) < 0) {
            return false;
        }
        to = static_cast<char>((high << 4) | low);
        from += 2;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    return true;
}

void reportHeap(benchmark::State& state, std::size_t before) {
    state.counters["heap_peak"] = static_cast<double>(peakHeap.load() - before);
}

void BM_FormBinaryToText(benchmark::State& state) {
    const Fixture& f = fixture(state);
    ReservedOutput out(f.text.size());
    const std::size_t before = peakHeap = liveHeap.load();
    for (auto _ : state) {
        out.clear();
        MemoryInputStream in(f.stream);
        FormBinaryToText(in, out);
    }
    reportHeap(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

void BM_PlainHexEncode(benchmark::State& state) {
    const Fixture& f = fixture(state);
    std::string out(2 * f.stream.size(), '\0');
    const std::size_t before = peakHeap = liveHeap.load();
    for (auto _ : state) {
        plainHexEncode(f.stream, out);
    }
    reportHeap(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

void BM_FormTextToBinary(benchmark::State& state) {
    const Fixture& f = fixture(state);
    ReservedOutput out(f.stream.size());
    const std::size_t before = peakHeap = liveHeap.load();
    for (auto _ : state) {
        out.clear();
        MemoryInputStream in(f.text);
        FormTextToBinary(in, out);
    }
    reportHeap(state, before);
    if (out.bytes() != f.stream) {
        state.SkipWithError("the text did not give the stream back");
    }
    state.counters["text_per_stream"] =
        static_cast<double>(f.text.size()) / static_cast<double>(f.stream.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

void BM_PlainHexDecode(benchmark::State& state) {
    const Fixture& f = fixture(state);
    std::string out(f.stream.size(), '\0');
    const std::size_t before = peakHeap = liveHeap.load();
    for (auto _ : state) {
        if (!plainHexDecode(f.hex, out)) {
            state.SkipWithError("not hexadecimal");
        }
    }
    reportHeap(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

// Each conversion and its plain counterpart in turns, within one iteration, so that a change
// of the machine's load falls on both: "ratio" is the conversion's time over the plain one's.
// Each side reads input of its own, and the caches are emptied before each side, untimed:
// neither side finds its input warmed by the other.
template <typename Conversion, typename Plain>
void pairedRun(benchmark::State& state, Conversion conversion, Plain plain) {
    using Clock = std::chrono::steady_clock;
    Clock::duration converting{};
    Clock::duration plainly{};
    for (auto _ : state) {
        evictCaches();
        const auto start = Clock::now();
        conversion();
        const auto middle = Clock::now();
        evictCaches();
        const auto plainStart = Clock::now();
        plain();
        const auto end = Clock::now();
        converting += middle - start;
        plainly += end - plainStart;
        state.SetIterationTime(
            std::chrono::duration<double>((middle - start) + (end - plainStart)).count());
    }
    state.counters["convert_ms"] = std::chrono::duration<double, std::milli>(converting).count() /
                                   static_cast<double>(state.iterations());
    state.counters["plain_ms"] = std::chrono::duration<double, std::milli>(plainly).count() /
                                 static_cast<double>(state.iterations());
    state.counters["ratio"] = std::chrono::duration<double>(converting).count() /
                              std::chrono::duration<double>(plainly).count();
}

void BM_RatioBinaryToTextOverHexEncode(benchmark::State& state) {
    const Fixture& f = fixture(state);
    const std::string plainInput = f.stream;
    ReservedOutput text(f.text.size());
    std::string hex(2 * f.stream.size(), '\0');
    pairedRun(
        state,
        [&] {
            text.clear();
            MemoryInputStream in(f.stream);
            FormBinaryToText(in, text);
        },
        [&] { plainHexEncode(plainInput, hex); });
}

void BM_RatioTextToBinaryOverHexDecode(benchmark::State& state) {
    const Fixture& f = fixture(state);
    const std::string plainInput = f.hex;
    ReservedOutput stream(f.stream.size());
    std::string bytes(f.stream.size(), '\0');
    pairedRun(
        state,
        [&] {
            stream.clear();
            MemoryInputStream in(f.text);
            FormTextToBinary(in, stream);
        },
        [&] { plainHexDecode(plainInput, bytes); });
    if (stream.bytes() != f.stream) {
        state.SkipWithError("the text did not give the stream back");
    }
}

// The form file in the wizard's direction: the one stream held in memory is expected here.
void BM_FormTextToResource(benchmark::State& state) {
    const Fixture& f = fixture(state);
    ReservedOutput out(f.stream.size() + 100);
    const std::size_t before = peakHeap = liveHeap.load();
    for (auto _ : state) {
        out.clear();
        MemoryInputStream in(f.text);
        FormTextToResource(in, out);
    }
    reportHeap(state, before);
    // The stream is held once: this stays near 1.
    state.counters["heap_per_stream"] =
        static_cast<double>(peakHeap.load() - before) / static_cast<double>(f.stream.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

// Pictures of 2 and 20 MB, properties of 20 MB.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({0, 2})->Args({0, 20})->Args({1, 20})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_FormBinaryToText)->Apply(sizes);
BENCHMARK(BM_PlainHexEncode)->Apply(sizes);
BENCHMARK(BM_FormTextToBinary)->Apply(sizes);
BENCHMARK(BM_PlainHexDecode)->Apply(sizes);
BENCHMARK(BM_FormTextToResource)->Apply(sizes);
BENCHMARK(BM_RatioBinaryToTextOverHexEncode)
    ->Args({0, 20})
    ->Args({1, 20})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatioTextToBinaryOverHexDecode)
    ->Args({0, 20})
    ->Args({1, 20})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
