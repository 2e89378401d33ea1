// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/linuxmodules.h"

#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"

#include "platform/core/errors.h"
#include "platform/modules/procmodules.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace qb {

namespace {

// The list is a virtual file whose size is not known beforehand: read until the end.
std::optional<std::string> readWholeFile(const std::string& path) {
    const ReadableFile file = openForReading(path);
    if (!file.opened()) {
        if (file.error == ENOENT) {
            return std::nullopt;
        }
        throw EInOutError::fromErrno(file.error);
    }
    if (!file.isFile()) {
        throw EInOutError(EINVAL, notAFileMessage(path));
    }
    return readAllBytes(file.fd.get());
}

} // namespace

LinuxModuleService::LinuxModuleService(std::string listPath) : listPath_(std::move(listPath)) {
}

bool LinuxModuleService::supported() {
    // Anything in the list's place but nothing at all, a list that cannot be read included,
    // means the kernel has one.
    struct stat status {};
    return ::stat(listPath_.c_str(), &status) == 0 || errno != ENOENT;
}

std::vector<ModuleEntry> LinuxModuleService::enumerate() {
    const std::optional<std::string> text = readWholeFile(listPath_);
    if (!text) {
        return {};
    }
    return parseProcModules(*text);
}

bool LinuxModuleService::isLibrary(const ModuleEntry& module) {
    return module.library;
}

std::optional<int> LinuxModuleService::usageCount(const std::string& name) {
    const std::optional<ModuleEntry> module = find(name);
    if (!module) {
        return std::nullopt;
    }
    return module->usageCount;
}

std::vector<std::string> LinuxModuleService::usersOf(const std::string& name) {
    const std::optional<ModuleEntry> module = find(name);
    if (!module) {
        return {};
    }
    return module->usedBy;
}

ReleaseResult LinuxModuleService::release(const std::string& name) {
    // O_NONBLOCK: a module in use is refused at once instead of blocking the window until
    // its last user lets go.
    if (::syscall(SYS_delete_module, name.c_str(), O_NONBLOCK) == 0) {
        return {};
    }
    return {errno};
}

std::optional<ModuleEntry> LinuxModuleService::find(const std::string& name) {
    for (ModuleEntry& module : enumerate()) {
        if (module.name == name) {
            return std::move(module);
        }
    }
    return std::nullopt;
}

} // namespace qb
