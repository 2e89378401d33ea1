// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// The system's loaded modules, as the module unloader sees them: an enumeration, a usage
// count per module and a release. On Linux these are the kernel's loadable modules; the
// tests use an in-memory stand-in, so that no test ever unloads a module of the machine.
namespace qb {

// One module as the enumeration delivers it.
struct ModuleEntry {
    std::string name;
    int usageCount = 0;              // the count at enumeration time
    std::vector<std::string> usedBy; // the modules that depend on this one
    bool library = true;             // false for a part that cannot be released on its own
    friend bool operator==(const ModuleEntry&, const ModuleEntry&) = default;
};

// The outcome of one release: 0 when the system accepted it, else the system's error
// number (EPERM, EWOULDBLOCK, EBUSY, ENOENT ...).
struct ReleaseResult {
    int error = 0;
    bool accepted() const { return error == 0; }
};

class ModuleService {
public:
    virtual ~ModuleService() = default;

    // Whether the system loads modules at all; without that, the enumeration is always empty.
    virtual bool supported() = 0;

    // The loaded modules, in the system's order.
    virtual std::vector<ModuleEntry> enumerate() = 0;

    // Whether the module is a library that can be released.
    virtual bool isLibrary(const ModuleEntry& module) = 0;

    // The current usage count; nullopt once the module is no longer loaded.
    virtual std::optional<int> usageCount(const std::string& name) = 0;

    // The modules that use this one now (empty when it is gone or used by none).
    virtual std::vector<std::string> usersOf(const std::string& name) = 0;

    // Releases the module once.
    virtual ReleaseResult release(const std::string& name) = 0;
};

} // namespace qb
