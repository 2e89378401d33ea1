// SPDX-License-Identifier: GPL-3.0-or-later
// The README's pictures: opens the launcher and every tool window on sample data, each in the
// state its paragraph describes, and saves one PNG per window, its window manager frame
// included, into the folder named on the command line. The states: the launcher with the
// clock's hint in its hint line; the comparison of two versions of a small project, one name
// too long for its column; the directory chooser, the unloader, the form wizard and the
// table export (its sample alias chosen) as they open; a search for "implementation" in the
// project's units; Touch with every file picked; the project's icon previewed. Run by
// scripts/screenshots.sh on a virtual display under openbox; the shipped program has no such mode.
#include "dircompare/window/captionpanel.h"
#include "dircompare/window/fDirSpec.h"
#include "dircompare/window/fWMatch.h"
#include "formconv/wizard/fDfm2Txt.h"
#include "formconv/wizard/tests/formfixtures.h"
#include "iconconv/tests/iconbuilder.h"
#include "iconconv/window/fIco2Bmp.h"
#include "platform/core/dosstamp.h"
#include "platform/modules/fakemodules.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/scripteddialogs.h"
#include "shell/QUILLBOX.h"
#include "shell/fMain.h"
#include "shell/panelclock.h"
#include "tableexport/window/fExport.h"
#include "testsupport/localtime.h"
#include "testsupport/x11properties.h"
#include "textsearch/window/fGrep.h"
#include "timestamp/window/fTouch.h"
#include "unloader/window/fKill.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

void settle(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Once the window manager has framed the window and the frame has stopped moving, a little
// later for its last repaints.
bool shownFramed(QWidget* window) {
    window->show();
    if (!qb::testing::x11WaitForSteadyFrame(window)) {
        std::fprintf(stderr, "%s was never framed\n", qPrintable(window->objectName()));
        return false;
    }
    settle(300);
    return true;
}

bool save(QWidget* window, const QString& folder, const char* name) {
    const QRect frame = qb::testing::x11OuterFrame(window);
    const QPixmap shot =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.size() != frame.size()) {
        std::fprintf(stderr, "%s: the screen gave %dx%d for a frame of %dx%d\n", name, shot.width(),
                     shot.height(), frame.width(), frame.height());
        return false;
    }
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", name, shot.width(), shot.height());
    return true;
}

void writeFile(const fs::path& path, const std::string& bytes, int year, int month, int day,
               int hour, int minute) {
    std::ofstream(path, std::ios::binary) << bytes;
    const std::time_t stamp = qb::testing::localTime(year, month, day, hour, minute);
    const utimbuf times{stamp, stamp};
    ::utime(path.c_str(), &times);
}

// A Delphi project of a few units and forms, an icon, and two versions of it side by side
// for the comparison.
void makeSampleProject(const fs::path& root) {
    namespace wizard = qb::testing;
    namespace icons = qb::testing;
    const fs::path project = root / "projet";
    fs::create_directories(project);
    icons::DibImage icon;
    icon.bitCount = 24;
    icon.pixels = icons::fill(32, 32, [](int x, int y) {
        const bool border = x < 3 || y < 3 || x > 28 || y > 28;
        const bool quill = x + y > 28 && x + y < 34 && x > 8 && x < 26;
        return border ? 0x404040u : quill ? 0x000000u : (y < 16 ? 0xFF80C0u : 0xFFFFFFu);
    });
    const std::string pascal = "unit Main;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nend.\r\n";
    writeFile(project / "QUILLBOX.ICO", icons::iconFile(icon), 1996, 4, 2, 1, 1);
    writeFile(project / "MAIN.DFM", wizard::sampleForm(), 1996, 4, 2, 1, 1);
    writeFile(project / "MAIN.PAS", pascal, 1996, 4, 2, 1, 2);
    writeFile(project / "OUTILS.PAS", pascal + "{ outils }\r\n", 1996, 3, 18, 1, 0);
    writeFile(project / "PROJET.DPR", "program Projet;\r\nbegin\r\nend.\r\n", 1996, 4, 2, 1, 3);

    const fs::path before = root / "v1.0";
    const fs::path after = root / "v1.1";
    fs::create_directories(before);
    fs::create_directories(after);
    writeFile(before / "MAIN.PAS", pascal, 1996, 3, 18, 1, 0);
    writeFile(after / "MAIN.PAS", pascal + "{ 1.1 }\r\n", 1996, 4, 2, 1, 1);
    writeFile(before / "MAIN.DFM", wizard::sampleForm(), 1996, 3, 18, 1, 0);
    writeFile(after / "MAIN.DFM", wizard::sampleForm(), 1996, 3, 18, 1, 0);
    writeFile(before / "ANCIEN.PAS", pascal, 1995, 11, 7, 1, 0);
    writeFile(after / "OUTILS.PAS", pascal + "{ outils }\r\n", 1996, 4, 2, 1, 1);
    writeFile(after / "un nom de fichier bien trop long pour la colonne.txt", "notes\r\n", 1996, 4,
              2, 1, 5);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication app(argc, argv);
    nameApplication();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);

    // A short, fixed place, so the pictures name the same folders every time; a scratch
    // folder of its own when that place is taken.
    QTemporaryDir scratch;
    fs::path root = "/tmp/quillbox-demo";
    std::error_code taken;
    if (!fs::create_directory(root, taken)) {
        root = scratch.path().toStdString();
    }
    makeSampleProject(root);
    ::chdir((root / "projet").c_str());

    qb::ScriptedDialogs dialogs;
    qb::FakeModuleService modules;
    for (const auto& [name, usage] : std::initializer_list<std::pair<const char*, int>>{
             {"snd_hda_intel", 3}, {"snd_pcm", 2}, {"usb_storage", 1}, {"fuse", 3}, {"loop", 0}}) {
        modules.add(name, usage);
    }
    ToolboxServices services{dialogs, modules, (root / "quillbox.Ini").string(),
                             qb::Session((root / "aliases.ini").string(), SAMPLES_DIRECTORY)};
    std::unique_ptr<TFormMain> launcher = createForms(services);

    // The launcher with the mouse over its clock: the hint line names the other mode.
    bool ok = shownFramed(launcher.get());
    QStatusTipEvent hint(launcher->PanelClock1->statusTip());
    QApplication::sendEvent(launcher.get(), &hint);
    settle(100);
    ok = ok && save(launcher.get(), folder, "launcher");

    // Each tool as its paragraph shows it; every one opens over the launcher.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> tools = {
        {"wmatch",
         [&] {
             FormWMatch->show();
             for (const auto& [side, panel, version] :
                  {std::tuple{&FormWMatch->comparison.source, FormWMatch->SourcePanel, "v1.0"},
                   std::tuple{&FormWMatch->comparison.target, FormWMatch->TargetPanel, "v1.1"}}) {
                 side->setPattern((root / version / "*.*").string());
                 panel->setCaption(QString::fromStdString(side->pattern()));
                 side->list.clear();
                 FormWMatch->LoadDir(*side);
             }
             return FormWMatch;
         }},
        {"directory", [&] { return FormDirSpec; }},
        {"grep",
         [&] {
             FormGrep->show();
             FormGrep->EditDirectory->setText(QString::fromStdString((root / "projet").string()));
             FormGrep->EditFileMask->setText(QStringLiteral("*.PAS"));
             FormGrep->EditExpression->setText(QStringLiteral("implementation"));
             FormGrep->BtnSearch->click();
             return FormGrep;
         }},
        {"touch",
         [&] {
             FormTouch->show();
             FormTouch->BtnAddAll->click();
             return FormTouch;
         }},
        {"unloader", [&] { return FormKill; }},
        {"ico2bmp",
         [&] {
             FormIco2Bmp->show();
             if (FormIco2Bmp->FileListBox1->count() > 0) {
                 FormIco2Bmp->FileListBox1->setCurrentRow(0);
                 FormIco2Bmp->FileListBox1Click();
             }
             return FormIco2Bmp;
         }},
        {"export",
         [&] {
             FormExport->show();
             const int demo = FormExport->AliasComboBox->findText(QStringLiteral("QUILLDEMO"));
             if (demo >= 0) {
                 FormExport->AliasComboBox->setCurrentIndex(demo);
             }
             return FormExport;
         }},
        {"dfm2txt", [&] { return FormDfm2Txt; }},
    };
    for (const auto& [name, prepare] : tools) {
        if (!ok) {
            break;
        }
        QWidget* window = prepare();
        ok = shownFramed(window) && save(window, folder, name);
        window->hide();
        settle(100);
    }
    if (!dialogs.calls.empty()) {
        std::fprintf(stderr, "a window showed a box: %s\n", qPrintable(dialogs.calls.front().text));
        ok = false;
    }
    ::chdir("/");
    if (root != fs::path(scratch.path().toStdString())) {
        fs::remove_all(root, taken);
    }
    return ok ? 0 : 1;
}
