#include "timestamp/touchfile.h"

#include "platform/core/errors.h"
#include "timestamp/stamptext.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::timestamp {

namespace {

// The descriptor of one stamping, closed on every path.
class ReadOnlyFile {
public:
    // O_NONBLOCK: a name that became a pipe since it was listed must not hang the run.
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }

private:
    int fd_;
};

bool isPlainFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void TouchFile(const std::string& path, std::string_view stampText,
               const FormatSettings& settings) {
    const std::time_t modified = fileTimeOfStamp(readStampText(stampText, settings));

    const ReadOnlyFile file(path);
    // A DOS open fails on a directory or a device: such a name is passed over as well.
    if (!file.isOpen() || !isPlainFile(file.get())) {
        return;
    }
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = modified;
    times[1].tv_nsec = 0;
    if (::futimens(file.get(), times) != 0) {
        throw EInOutError::fromErrno(errno);
    }
}

} // namespace qb::timestamp
