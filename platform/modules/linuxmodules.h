// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modules/modules.h"

#include <string>

// The Linux kernel's loadable modules. The listing reads /proc/modules afresh at every
// query; the release is delete_module(name, O_NONBLOCK), which unloads a module nobody uses
// and refuses (EWOULDBLOCK) one that is in use, rather than waiting for it. Built-in parts
// of the kernel are not in the list, so every listed module is a library.
//
// Only the module unloader's "&Kill" button may call release() on this service.
namespace qb {

class LinuxModuleService final : public ModuleService {
public:
    // `listPath` is the kernel's list; another file may stand in for it when only the
    // listing matters.
    explicit LinuxModuleService(std::string listPath = "/proc/modules");

    // A kernel built without module support has no list at all.
    bool supported() override;
    // No list is an empty list, not a failure. A list that exists but cannot be read raises
    // EInOutError.
    std::vector<ModuleEntry> enumerate() override;
    bool isLibrary(const ModuleEntry& module) override;
    std::optional<int> usageCount(const std::string& name) override;
    std::vector<std::string> usersOf(const std::string& name) override;
    ReleaseResult release(const std::string& name) override;

private:
    std::optional<ModuleEntry> find(const std::string& name);

    std::string listPath_;
};

} // namespace qb
