// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/fakemodules.h"

#include "platform/core/errors.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

namespace qb {

// Keeps a list of modules in memory and answers the service's queries from it, so that a test
// decides how each release ends. Modules are added first and their faults set by name afterwards,
// since a setter does nothing for an unknown name. release() logs each request before it looks the
// module up, and changes the list only when the module is neither refused nor stuck.
void FakeModuleService::add(const std::string& name, int usageCount,
                            std::vector<std::string> usedBy) {
    Module module;
    module.entry.name = name;
    module.entry.usageCount = usageCount;
    module.entry.usedBy = std::move(usedBy);
    modules_.push_back(std::move(module));
}

void FakeModuleService::addProgram(const std::string& name, int usageCount) {
    add(name, usageCount);
    // add() has just put the module at the end, so this is the right one even if another has the
    // same name.
    modules_.back().entry.library = false;
}

void FakeModuleService::remove(const std::string& name) {
    // Drops all entries of this name, while find() sees just the first.
    std::erase_if(modules_, [&](const Module& m) { return m.entry.name == name; });
}

void FakeModuleService::setUsage(const std::string& name, int usageCount) {
    if (Module* module = find(name)) {
        module->entry.usageCount = usageCount;
    }
}

void FakeModuleService::refuse(const std::string& name, int error) {
    if (Module* module = find(name)) {
        module->refusal = error;
    }
}

void FakeModuleService::stick(const std::string& name) {
    if (Module* module = find(name)) {
        module->stuck = true;
    }
}

void FakeModuleService::failMemoryOn(const std::string& name) {
    if (Module* module = find(name)) {
        module->outOfMemory = true;
    }
}

bool FakeModuleService::loaded(const std::string& name) const {
    return find(name) != nullptr;
}

std::vector<ModuleEntry> FakeModuleService::enumerate() {
    // Tested before the listing error, so an unsupported system gives an empty list and never
    // throws.
    if (!supported_) {
        return {};
    }
    if (listingError_ != 0) {
        throw EInOutError::fromErrno(listingError_);
    }
    std::vector<ModuleEntry> entries;
    entries.reserve(modules_.size());
    for (const Module& module : modules_) {
        entries.push_back(module.entry);
    }
    return entries;
}

bool FakeModuleService::isLibrary(const ModuleEntry& module) {
    return module.library;
}

std::optional<int> FakeModuleService::usageCount(const std::string& name) {
    const Module* module = find(name);
    if (!module) {
        return std::nullopt;
    }
    if (module->outOfMemory) {
        throw std::bad_alloc();
    }
    return module->entry.usageCount;
}

std::vector<std::string> FakeModuleService::usersOf(const std::string& name) {
    const Module* module = find(name);
    return module ? module->entry.usedBy : std::vector<std::string>{};
}

ReleaseResult FakeModuleService::release(const std::string& name) {
    releases_.push_back(name);
    Module* module = find(name);
    if (!module) {
        return {ENOENT};
    }
    // Tested before `stuck`, so a module with both set reports the error.
    if (module->refusal != 0) {
        return {module->refusal};
    }
    if (module->stuck) {
        return {};
    }
    // A count of 2 falls to 1 and the module stays; at 1 or below it goes, and `module` must not
    // be used after remove().
    if (module->entry.usageCount <= 1) {
        remove(name);
    } else {
        --module->entry.usageCount;
    }
    return {};
}

// The pointer leads into modules_, so a later add() or remove() can invalidate it.
FakeModuleService::Module* FakeModuleService::find(const std::string& name) {
    auto it = std::find_if(modules_.begin(), modules_.end(),
                           [&](const Module& m) { return m.entry.name == name; });
    return it == modules_.end() ? nullptr : &*it;
}

const FakeModuleService::Module* FakeModuleService::find(const std::string& name) const {
    auto it = std::find_if(modules_.begin(), modules_.end(),
                           [&](const Module& m) { return m.entry.name == name; });
    return it == modules_.end() ? nullptr : &*it;
}

} // namespace qb
