// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QUILLBOX.h"

#include "dircompare/fDirSpec.h"
#include "dircompare/fWMatch.h"
#include "formconv/wizard/fDfm2Txt.h"
#include "iconconv/fIco2Bmp.h"
#include "platform/modules/linuxmodules.h"
#include "platform/ui/qtdialogs.h"
#include "shell/fMain.h"
#include "shell/singleinstance.h"
#include "tableexport/fExport.h"
#include "textsearch/fGrep.h"
#include "textsearch/grepsettings.h"
#include "timestamp/fTouch.h"
#include "unloader/fKill.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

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
    FormGrep = new TFormGrep(dialogs, services.grepSettingsPath, FormMain);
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

int runQuillbox(int argc, char** argv) {
    QApplication app(argc, argv);
    // The plain message box is titled with the program's file name.
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    QApplication::setApplicationDisplayName(QStringLiteral("Quillbox"));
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
        qb::grepSettingsPath(
            QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()),
        qb::Session::fromEnvironment()};
    std::unique_ptr<TFormMain> launcher = createForms(services);

    SingleInstance instance(SingleInstance::defaultKey());
    if (instance.start() == SingleInstance::Role::Secondary) {
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::activateRequested, launcher.get(),
                     &TFormMain::activateFromOtherStart);

    launcher->move(26, 141);
    launcher->show();
    return QApplication::exec();
}
