// SPDX-License-Identifier: GPL-3.0-or-later
// One text search with the engine the search window uses, as a user's first search in a
// fresh window: textsearch_once <directory> <expression> <case: 1 sensitive, 0 ignored>
// [regex: 1 for a regular expression].
// The mask is "*.*" and subdirectories are searched; the hits go to standard output in the
// window's entry form, one a line. This thread takes the window's part: it sleeps until the
// workers wake it and takes what is ready. Run by textsearch_bench, one process per search.

#include "textsearch/hitentry.h"
#include "textsearch/treesearch.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

class Printer final : public qb::SearchDelivery {
public:
    void reading(const std::string&) override {}
    void hit(std::int64_t lineNumber, const std::string& path) override {
        const std::string entry = qb::hitEntry(lineNumber, path);
        std::fwrite(entry.data(), 1, entry.size(), stdout);
        std::fputc('\n', stdout);
    }
    void cannotOpen(const std::string& path) override {
        std::fprintf(stderr, "Fichier non trouvé : %s\n", path.c_str());
    }
    void tooComplex(const std::string& path) override {
        std::fprintf(stderr, "Expression trop complexe pour %s\n", path.c_str());
    }
    void readFailed(const std::string& path, std::exception_ptr) override {
        std::fprintf(stderr, "%s: read error\n", path.c_str());
        failed = true;
    }
    void finished(std::size_t) override {}
    bool failed = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <directory> <expression> <1|0> [1|0]\n", argv[0]);
        return 2;
    }
    std::mutex mutex;
    std::condition_variable wakeUp;
    bool woken = false;
    const bool regularExpression = argc == 5 && std::string(argv[4]) == "1";
    qb::TreeSearch search(
        {argv[2], "*.*", argv[1], std::string(argv[3]) == "1", true, regularExpression}, [&] {
            const std::lock_guard lock(mutex);
            woken = true;
            wakeUp.notify_one();
        });
    Printer printer;
    while (!search.deliver(printer)) {
        std::unique_lock lock(mutex);
        wakeUp.wait(lock, [&] { return woken; });
        woken = false;
    }
    return printer.failed ? 1 : 0;
}
