// SPDX-License-Identifier: GPL-3.0-or-later
// One whole-tree comparison in the window, as a user starts it: a fresh process opens the
// comparison window offscreen, ticks Sous-répertoires, chooses the two folders and returns
// once both trees are read, paired and shown. Prints the rows, the wall time from the first
// choice to the shown grid, and the process's peak resident memory. With --one-level,
// Sous-répertoires stays unticked and one level of each folder is compared.
//
//   dircompare_tree_once [--one-level] SOURCE TARGET

#include "dircompare/window/directorychooser.h"
#include "dircompare/window/fWMatch.h"
#include "dircompare/window/stringgrid.h"
#include "platform/ui/scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>

namespace {

// Answers each choice with the next folder, mask "*.*".
class FolderChooser final : public qb::dircompare::DirectoryChooser {
public:
    explicit FolderChooser(QString next) : next_(std::move(next)) {}
    QString directory() const override { return directory_; }
    void setDirectory(const QString& directory) override { directory_ = directory; }
    QString fileMask() const override { return QStringLiteral("*.*"); }
    void setFileMask(const QString&) override {}
    bool showModal() override {
        directory_ = next_;
        return true;
    }
    void answer(const QString& next) { next_ = next; }

private:
    QString next_;
    QString directory_;
};

} // namespace

int main(int argc, char** argv) {
    const bool oneLevel = argc == 4 && std::string_view(argv[1]) == "--one-level";
    if (argc != (oneLevel ? 4 : 3)) {
        std::fprintf(stderr, "usage: %s [--one-level] SOURCE TARGET\n", argv[0]);
        return 2;
    }
    const char* sourceDirectory = argv[argc - 2];
    const char* targetDirectory = argv[argc - 1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FolderChooser chooser(QString::fromLocal8Bit(sourceDirectory));
    qb::ScriptedDialogs dialogs;
    TFormWMatch window(chooser, dialogs);
    window.show();
    QCoreApplication::processEvents();
    window.SubDirectories->setChecked(!oneLevel);

    const auto start = std::chrono::steady_clock::now();
    window.SourceDirectoryBtnClick();
    chooser.answer(QString::fromLocal8Bit(targetDirectory));
    window.TargetDirectoryBtnClick();
    QCoreApplication::processEvents();
    const auto end = std::chrono::steady_clock::now();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows %d\nwall_ms %.1f\npeak_kib %ld\n", window.StringGrid1->rowCount(),
                std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss);
    return 0;
}
