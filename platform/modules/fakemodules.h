// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modules/modules.h"

#include <string>
#include <vector>

// An in-memory module list for the tests, with the release behaviour of a library count:
// each accepted release lowers the count by one and the module is gone once nobody uses it.
// A module can be set to be refused with an error number, or to accept releases without its
// count ever dropping, so the unloader's ways out of its release loop can be shown.
namespace qb {

class FakeModuleService final : public ModuleService {
public:
    // Appends a module; the enumeration delivers modules in the order they were added.
    void add(const std::string& name, int usageCount, std::vector<std::string> usedBy = {});
    // A module the enumeration delivers but that is not a library.
    void addProgram(const std::string& name, int usageCount);
    void remove(const std::string& name);
    void setUsage(const std::string& name, int usageCount);

    // Every release of the module is refused with this error number (0 lifts it).
    void refuse(const std::string& name, int error);
    // Releases are accepted but the count stays where it is.
    void stick(const std::string& name);
    // Querying the module's usage fails as an allocation does when memory runs out.
    void failMemoryOn(const std::string& name);
    // A system without loadable modules: nothing is ever listed.
    void setUnsupported() { supported_ = false; }
    // The listing fails with this error number until 0 lifts it, as an unreadable list does.
    void failListing(int error) { listingError_ = error; }

    bool loaded(const std::string& name) const;
    // The name of every release asked for, accepted or not, in order.
    const std::vector<std::string>& releases() const { return releases_; }

    bool supported() override { return supported_; }
    std::vector<ModuleEntry> enumerate() override;
    bool isLibrary(const ModuleEntry& module) override;
    std::optional<int> usageCount(const std::string& name) override;
    std::vector<std::string> usersOf(const std::string& name) override;
    ReleaseResult release(const std::string& name) override;

private:
    struct Module {
        ModuleEntry entry;
        int refusal = 0;
        bool stuck = false;
        bool outOfMemory = false;
    };
    Module* find(const std::string& name);
    const Module* find(const std::string& name) const;

    std::vector<Module> modules_;
    std::vector<std::string> releases_;
    bool supported_ = true;
    int listingError_ = 0;
};

} // namespace qb
