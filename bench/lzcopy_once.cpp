// SPDX-License-Identifier: GPL-3.0-or-later
// One file copied as the comparison copies a marked file (CopyOneFile over the LZ copy
// service: an LZ compressed source arrives expanded, any other byte for byte), as a user's
// copy in a fresh window: lzcopy_once SOURCE TARGET. Run by lzexpand_bench.sh, one process
// per copy; a copy that fails prints the comparison's message and exits 1.

#include "dircompare/fileops.h"
#include "platform/core/lzcopy.h"

#include <cstdio>
#include <string>

namespace {

class NoBoxes final : public qb::dircompare::OperationView {
public:
    void information(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool confirm(const std::string&) override { return true; }
    void startProgress(int) override {}
    void stepProgress() override {}
    void endProgress() override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lzcopy_once SOURCE TARGET\n");
        return 2;
    }
    const qb::LzCopyService copier;
    NoBoxes view;
    return qb::dircompare::copyOneFile(copier, argv[1], argv[2], view) ? 0 : 1;
}
