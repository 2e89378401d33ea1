// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QUILLBOX.h"

#include "dircompare/window/fDirSpec.h"
#include "dircompare/window/fWMatch.h"
#include "formconv/wizard/fDfm2Txt.h"
#include "iconconv/window/fIco2Bmp.h"
#include "platform/modules/linuxmodules.h"
#include "platform/ui/qtdialogs.h"
#include "shell/fMain.h"
#include "shell/singleinstance.h"
#include "tableexport/window/fExport.h"
#include "textsearch/grepsettings.h"
#include "textsearch/window/fGrep.h"
#include "timestamp/window/fTouch.h"
#include "unloader/window/fKill.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <vector>

TFormMain* FormMain = nullptr;
TFormGrep* FormGrep = nullptr;
TFormKill* FormKill = nullptr;
TFormTouch* FormTouch = nullptr;
TFormDfm2Txt* FormDfm2Txt = nullptr;
TFormIco2Bmp* FormIco2Bmp = nullptr;
TFormExport* FormExport = nullptr;
TFormDirSpec* FormDirSpec = nullptr;
TFormWMatch* FormWMatch = nullptr;

std::unique_ptr<TFormMain> createForms(ToolboxServices& services) {
    qb::Dialogs& dialogs = services.dialogs;
    auto main = std::make_unique<TFormMain>();
    FormMain = main.get();
    FormGrep = new TFormGrep(dialogs, services.settings, FormMain);
    FormKill = new TFormKill(dialogs, services.modules, FormMain);
    FormTouch = new TFormTouch(dialogs, FormMain);
    FormDfm2Txt = new TFormDfm2Txt(dialogs, FormMain);
    FormIco2Bmp = new TFormIco2Bmp(dialogs, FormMain);
    FormExport = new TFormExport(dialogs, services.database, FormMain);
    FormDirSpec = new TFormDirSpec(dialogs, FormMain);
    FormWMatch = new TFormWMatch(*FormDirSpec, dialogs, FormMain);

    FormMain->setTools(
        {FormGrep, FormTouch, FormDfm2Txt, FormExport, FormIco2Bmp, FormKill, FormWMatch});
    QObject::connect(FormMain, &QObject::destroyed, [] {
        FormMain = nullptr;
        FormGrep = nullptr;
        FormKill = nullptr;
        FormTouch = nullptr;
        FormDfm2Txt = nullptr;
        FormIco2Bmp = nullptr;
        FormExport = nullptr;
        FormDirSpec = nullptr;
        FormWMatch = nullptr;
    });
    return main;
}

namespace {

// The toolbox's fixed names: the windows' class and the message boxes' program name stay the
// same whatever the executable or a link to it is called, so the desktop entry matches them.
constexpr char applicationName[] = "quillbox";
constexpr char desktopFileName[] = "org.quillbox.Quillbox";

// The arguments handed to the application object: the program's own, with the X11 instance
// name fixed as well (ICCCM takes it from the program's file name otherwise).
std::vector<char*> applicationArguments(int argc, char** argv) {
    static char nameOption[] = "-name";
    static char nameValue[] = "quillbox";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {nameOption, nameValue});
    arguments.push_back(nullptr);
    return arguments;
}

int runFirstCopy(int argc, char** argv, SingleInstance& instance) {
    std::vector<char*> arguments = applicationArguments(argc, argv);
    int argumentCount = static_cast<int>(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    nameApplication();
    // The platform's own dialogs (files, printing) speak French like the rest of the toolbox.
    QTranslator platformTexts;
    if (platformTexts.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&platformTexts);
    }

    qb::QtDialogs dialogs;
    qb::LinuxModuleService modules;
    ToolboxServices services{
        dialogs, modules,
        qb::settingsFileFor(
            QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()),
        qb::Session::fromEnvironment()};
    std::unique_ptr<TFormMain> launcher = createForms(services);

    QObject::connect(&instance, &SingleInstance::activateRequested, launcher.get(),
                     &TFormMain::activateFromOtherStart);
    instance.listen();

    launcher->show();
    const int code = QApplication::exec();
    instance.close();
    return code;
}

} // namespace

void nameApplication() {
    // The plain message box is titled with the program's name. No display name is set: the
    // platform would append it to every title, and the captions are the windows' own.
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
}

int runQuillbox(int argc, char** argv) {
    // Decided before anything of the windowing is made: a second start only hands over.
    SingleInstance instance(SingleInstance::defaultKey());
    if (instance.start() == SingleInstance::Role::Secondary) {
        return 0;
    }
    return runFirstCopy(argc, argv, instance);
}
