// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/szddexpand.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mspack.h>

namespace qb::lzcopy {

namespace {

// libmspack reaches files only through this table; the "file names" it is handed are the
// addresses of the two ends below, so it never opens anything of its own.
struct ChannelSystem;

// Expands SZDD data by lending libmspack a table of callbacks that read and write a CopyChannel
// instead of files. expandLz fills the table, opens the header through the source end, takes the
// stated length as the limit for writes, then extracts into the target end. A ChannelFile is what
// the library holds as a file handle, and its pointer back to ChannelSystem leads a callback to
// the channel. The callbacks also record why they failed, in ranOn and memoryFailed, which
// lzNumber uses to turn the library's error into an lz number.
struct ChannelFile {
    ChannelSystem* system = nullptr;
    bool isSource = false;
    std::uint64_t position = 0; // the source's read position
};

struct ChannelSystem {
    mspack_system table{}; // first, so that the library's pointer is also ours
    CopyChannel* channel = nullptr;
    ChannelFile source;
    ChannelFile target;
    // The largest value until the header is read, so that no limit holds before the length is
    // known.
    std::uint64_t expectedLength = std::numeric_limits<std::uint64_t>::max();
    bool ranOn = false; // the data gave more bytes than the header states
    bool memoryFailed = false;
};

ChannelFile* fileOf(mspack_file* file) {
    return reinterpret_cast<ChannelFile*>(file);
}

const char* nameOf(ChannelFile& file) {
    return reinterpret_cast<const char*>(&file);
}

mspack_file* openFile(mspack_system* self, const char* name, int mode) {
    auto* system = reinterpret_cast<ChannelSystem*>(self);
    ChannelFile* wanted = nullptr;
    // An end opens only in its own direction; a wrong name or mode leaves `wanted` null, which the
    // library takes as a failed open.
    if (name == nameOf(system->source) && mode == MSPACK_SYS_OPEN_READ) {
        wanted = &system->source;
    } else if (name == nameOf(system->target) && mode == MSPACK_SYS_OPEN_WRITE) {
        wanted = &system->target;
    }
    return reinterpret_cast<mspack_file*>(wanted);
}

// Nothing to release: both ends are members of the ChannelSystem on expandLz's stack and outlive
// their handles.
void closeFile(mspack_file*) {
}

int readFile(mspack_file* handle, void* buffer, int bytes) {
    ChannelFile* file = fileOf(handle);
    if (!file->isSource || bytes < 0) {
        return -1;
    }
    const ssize_t got =
        file->system->channel->readAt(file->position, buffer, static_cast<std::size_t>(bytes));
    if (got < 0) {
        return -1;
    }
    // The position moves by what was read, not by what was asked, so a short read leaves no gap.
    file->position += static_cast<std::uint64_t>(got);
    return static_cast<int>(got);
}

int writeFile(mspack_file* handle, void* buffer, int bytes) {
    ChannelFile* file = fileOf(handle);
    ChannelSystem* system = file->system;
    if (file->isSource || bytes < 0) {
        return -1;
    }
    const auto size = static_cast<std::uint64_t>(bytes);
    // With 10 bytes stated and 10 appended, one more byte is 1 > 0: it is refused, and ranOn marks
    // the write error that follows as damaged data rather than a failing target.
    if (size > system->expectedLength - system->channel->appended()) {
        system->ranOn = true;
        return -1;
    }
    // The library hands over one byte at a time: buffered, so that a write of the target
    // takes many.
    return system->channel->appendBuffered(buffer, static_cast<std::size_t>(bytes)) ? bytes : -1;
}

int seekFile(mspack_file* handle, off_t offset, int mode) {
    ChannelFile* file = fileOf(handle);
    if (!file->isSource) {
        return -1;
    }
    std::int64_t base = 0;
    switch (mode) {
    case MSPACK_SYS_SEEK_START:
        break;
    case MSPACK_SYS_SEEK_CUR:
        base = static_cast<std::int64_t>(file->position);
        break;
    case MSPACK_SYS_SEEK_END:
        base = static_cast<std::int64_t>(file->system->channel->sourceSize());
        break;
    default:
        return -1;
    }
    // From the end of a 100-byte source, an offset of -4 gives 96. A place before the start is
    // refused and leaves the position as it was.
    const std::int64_t wanted = base + static_cast<std::int64_t>(offset);
    if (wanted < 0) {
        return -1;
    }
    file->position = static_cast<std::uint64_t>(wanted);
    return 0;
}

off_t tellFile(mspack_file* handle) {
    ChannelFile* file = fileOf(handle);
    return file->isSource ? static_cast<off_t>(file->position)
                          : static_cast<off_t>(file->system->channel->appended());
}

void messageFile(mspack_file*, const char*, ...) {
}

void* allocate(mspack_system* self, std::size_t bytes) {
    void* memory = std::malloc(bytes);
    if (memory == nullptr) {
        reinterpret_cast<ChannelSystem*>(self)->memoryFailed = true;
    }
    return memory;
}

void release(void* memory) {
    std::free(memory);
}

// The library passes the source first, the reverse of memcpy's order.
void copyMemory(void* from, void* to, std::size_t bytes) {
    std::memcpy(to, from, bytes);
}

// The self-test compares the size of off_t here with the one the library was built with; the
// static runs it once for the process.
bool libraryFits() {
    static const bool fits = [] {
        int result = MSPACK_ERR_OK;
        MSPACK_SYS_SELFTEST(result);
        return result == MSPACK_ERR_OK;
    }();
    return fits;
}

int lzNumber(int mspackError, const ChannelSystem& system) {
    // Memory comes first, since a failed allocation may reach us under another error number.
    if (system.memoryFailed || mspackError == MSPACK_ERR_NOMEMORY) {
        return lz::outOfMemory;
    }
    switch (mspackError) {
    case MSPACK_ERR_WRITE:
        // A write refused by writeFile for running on is the source's fault, hence readError.
        return system.ranOn ? lz::readError : lz::writeError;
    case MSPACK_ERR_DATAFORMAT:
    case MSPACK_ERR_SIGNATURE:
        return lz::unknownAlgorithm;
    case MSPACK_ERR_ARGS:
        return lz::badValue;
    default:
        return lz::readError;
    }
}

class Decompressor {
public:
    explicit Decompressor(mspack_system* system) : self_(mspack_create_szdd_decompressor(system)) {}
    ~Decompressor() {
        if (self_ != nullptr) {
            mspack_destroy_szdd_decompressor(self_);
        }
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    msszdd_decompressor* get() const { return self_; }

private:
    msszdd_decompressor* self_;
};

// Closes the header through the decompressor that opened it, so that one must outlive this object.
class OpenedHeader {
public:
    OpenedHeader(msszdd_decompressor* decompressor, const char* name)
        : decompressor_(decompressor), header_(decompressor->open(decompressor, name)) {}
    ~OpenedHeader() {
        if (header_ != nullptr) {
            decompressor_->close(decompressor_, header_);
        }
    }
    OpenedHeader(const OpenedHeader&) = delete;
    OpenedHeader& operator=(const OpenedHeader&) = delete;
    msszddd_header* get() const { return header_; }

private:
    msszdd_decompressor* decompressor_;
    msszddd_header* header_;
};

} // namespace

std::int64_t expandLz(CopyChannel& channel) {
    if (!libraryFits()) {
        return lz::badValue;
    }
    if (!channel.reserveOutputBuffer()) {
        return lz::outOfMemory;
    }
    ChannelSystem system;
    system.table.open = openFile;
    system.table.close = closeFile;
    system.table.read = readFile;
    system.table.write = writeFile;
    system.table.seek = seekFile;
    system.table.tell = tellFile;
    system.table.message = messageFile;
    system.table.alloc = allocate;
    system.table.free = release;
    system.table.copy = copyMemory;
    system.table.null_ptr = nullptr;
    system.channel = &channel;
    // Both ends keep the address of `system`, which therefore must not be copied or moved from
    // here on.
    system.source = {&system, true, 0};
    system.target = {&system, false, 0};

    const Decompressor decompressor(&system.table);
    if (decompressor.get() == nullptr) {
        return lz::outOfMemory;
    }
    msszdd_decompressor* self = decompressor.get();
    // Declared after the decompressor, so it is destroyed before it, as closing the header needs.
    const OpenedHeader header(self, nameOf(system.source));
    if (header.get() == nullptr) {
        return lzNumber(self->last_error(self), system);
    }
    // A negative length would become a huge limit once made unsigned.
    if (header.get()->format != MSSZDD_FMT_NORMAL || header.get()->length < 0) {
        return lz::unknownAlgorithm;
    }
    system.expectedLength = static_cast<std::uint64_t>(header.get()->length);
    const int result = self->extract(self, header.get(), nameOf(system.target));
    // The held bytes go out before any verdict: written one by one, they would have met a
    // failing write before the expansion read on to a failure of another kind.
    if (!channel.flushOutput()) {
        return lz::writeError;
    }
    if (result != MSPACK_ERR_OK) {
        return lzNumber(result, system);
    }
    if (channel.written() != system.expectedLength) {
        return lz::readError; // the data ended before the stated length: a cut-short file
    }
    return static_cast<std::int64_t>(channel.written());
}

} // namespace qb::lzcopy
