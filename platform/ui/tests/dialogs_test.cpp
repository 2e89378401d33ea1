// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/dialogfilter.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scripteddialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Checks the fixed texts and button rules of message boxes, the scripted dialog service, and the
// conversion of DOS style filter strings into entries and Qt globs. The rule tests are tables of
// input and expected result, walked by a loop. The service tests fill the answer queues first,
// then open dialogs, and last read back what was recorded, since an answer has to be queued before
// the call that takes it.
TEST(MessageTexts, TitlesAndButtonsAreTheToolboxFrenchTexts) {
    EXPECT_EQ(msgKindTitle(MsgKind::Information), QStringLiteral("Information"));
    EXPECT_EQ(msgKindTitle(MsgKind::Confirmation), QStringLiteral("Confirmation"));
    EXPECT_EQ(msgKindTitle(MsgKind::Warning), QStringLiteral("Avertissement"));
    EXPECT_EQ(msgKindTitle(MsgKind::Error), QStringLiteral("Erreur"));

    // In Qt an ampersand marks the letter that works as keyboard shortcut; Abort is the one text
    // here without it.
    const std::pair<MsgButton, const char*> texts[] = {
        {MsgButton::Yes, "&Oui"},
        {MsgButton::No, "&Non"},
        {MsgButton::OK, "&OK"},
        {MsgButton::Cancel, "&Annuler"},
        {MsgButton::Abort, "Interrompre"},
        {MsgButton::Retry, "&Retenter"},
        {MsgButton::Ignore, "&Ignorer"},
        {MsgButton::All, "&Tout"},
        {MsgButton::Help, "&Aide"},
    };
    for (const auto& [button, text] : texts) {
        // The conversion to std::string makes this compare characters; two const char pointers
        // would compare addresses.
        EXPECT_EQ(msgButtonText(button).toStdString(), text);
    }
}

TEST(MessageTexts, PlainTitleIsTheProgramName) {
    // The application name is shared by the whole process, so it is put back at the end for the
    // tests that follow.
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QString());
    // With the name emptied, the title has to come from the executable's file name.
    EXPECT_EQ(msgKindTitle(MsgKind::Plain),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCoreApplication::setApplicationName(QStringLiteral("quillbox"));
    EXPECT_EQ(msgKindTitle(MsgKind::Plain), QStringLiteral("quillbox"));
    QCoreApplication::setApplicationName(saved);
}

TEST(MessageButtons, EscapeAndDefaultAnswers) {
    using B = MsgButton;
    struct Case {
        MsgButtons buttons;
        MsgButton escape;
        MsgButton byDefault;
    };
    // The rows fix the precedence. Escape picks Cancel when present and No when only Yes and No
    // are shown. Retry is the default beside Abort, while Abort alone serves as both answers.
    const Case cases[] = {
        {B::OK | B::Cancel, B::Cancel, B::OK},
        {B::Yes | B::No | B::Cancel, B::Cancel, B::Yes},
        {B::Yes | B::No, B::No, B::Yes},
        {B::OK, B::OK, B::OK},
        {B::Abort | B::Retry | B::Ignore, B::Abort, B::Retry},
        {B::Abort, B::Abort, B::Abort},
        {MsgButtons(), B::OK, B::OK}, // an empty set shows a single OK
    };
    for (const Case& c : cases) {
        // The set is printed as a number on failure, which tells the rows apart.
        EXPECT_EQ(escapeButton(c.buttons), c.escape) << c.buttons.toInt();
        EXPECT_EQ(defaultButton(c.buttons), c.byDefault) << c.buttons.toInt();
    }
}

TEST(ScriptedDialogs, RecordsEveryBoxAndAnswersInOrder) {
    ScriptedDialogs dialogs;
    // Two answers for five boxes: the first two calls use them up and the other three get the
    // fallback. The first answer is the telling one, since OK differs from the Cancel that an
    // empty queue would give for the same buttons.
    dialogs.answerMessage(MsgButton::OK);
    dialogs.answerMessage(MsgButton::No);

    EXPECT_EQ(dialogs.messageDlg(nullptr, QStringLiteral("Copier 3 fichiers ?"),
                                 MsgKind::Confirmation, MsgButton::OK | MsgButton::Cancel),
              MsgButton::OK);
    EXPECT_EQ(dialogs.messageDlg(nullptr, QStringLiteral("Ecraser a.txt?"), MsgKind::Warning,
                                 MsgButton::Yes | MsgButton::No),
              MsgButton::No);
    // Queue empty: answered as closing the box would.
    EXPECT_EQ(dialogs.messageDlg(nullptr, QStringLiteral("Effacer ?"), MsgKind::Confirmation,
                                 MsgButton::OK | MsgButton::Cancel),
              MsgButton::Cancel);
    // ScriptedDialogs does not override these two, so finding them in the record shows that they
    // end up in messageDlg(), with the kinds Error and Plain.
    dialogs.showError(nullptr, QStringLiteral("Disque plein"));
    dialogs.showMessage(nullptr, QStringLiteral("Erreur exportation n°3"));

    const auto boxes = dialogs.messages();
    // Stops the test on a wrong count, because the indexing below would run past the end.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Copier 3 fichiers ?"));
    EXPECT_EQ(boxes[0].buttons, MsgButton::OK | MsgButton::Cancel);
    EXPECT_EQ(boxes[1].title, QStringLiteral("Avertissement"));
    EXPECT_EQ(boxes[1].answer, MsgButton::No);
    EXPECT_EQ(boxes[2].answer, MsgButton::Cancel);
    EXPECT_EQ(boxes[3].kind, MsgKind::Error);
    EXPECT_EQ(boxes[3].title, QStringLiteral("Erreur"));
    EXPECT_EQ(boxes[3].text, QStringLiteral("Disque plein"));
    EXPECT_EQ(boxes[3].buttons, MsgButtons(MsgButton::OK));
    EXPECT_EQ(boxes[4].kind, MsgKind::Plain);
    EXPECT_EQ(boxes[4].title, programTitle());
    EXPECT_EQ(boxes[4].text.toStdString(), "Erreur exportation n°3");
    // Fallback answers take nothing from a queue, so the three unscripted boxes do not disturb
    // this.
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST(ScriptedDialogs, FileAndPrintDialogsRecordTheirArgumentsAndDefaultToCancel) {
    ScriptedDialogs dialogs;
    // Only one file answer is queued. openFileName() takes it, so saveFileName(), which draws on
    // the same queue, gets nullopt.
    dialogs.answerFile(QStringLiteral("/tmp/viewer"));
    dialogs.answerDirectory(QStringLiteral("/home"));
    dialogs.answerFiles(QStringList{QStringLiteral("/a"), QStringLiteral("/b")});
    dialogs.answerPrint(true, true);

    EXPECT_EQ(dialogs.openFileName(nullptr, QStringLiteral("Ouvrir"), QStringLiteral("notepad.exe"),
                                   QStringLiteral("Programmes (*.EXE)|*.EXE")),
              QStringLiteral("/tmp/viewer"));
    EXPECT_EQ(dialogs.saveFileName(nullptr, QStringLiteral("Print Listing To File"), QString(),
                                   QString(), QStringLiteral("txt")),
              std::nullopt);
    EXPECT_EQ(dialogs.selectDirectory(nullptr, QString(), QStringLiteral("."), false),
              QStringLiteral("/home"));
    EXPECT_EQ(dialogs.openFileNames(nullptr, QString(), QString(), QString()),
              (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
    QPrinter printer;
    bool toFile = false;
    EXPECT_TRUE(dialogs.printDialog(nullptr, printer, toFile));
    EXPECT_TRUE(toFile);
    // No print answer is left for this second call. toFile is still true from the first one, so
    // the false below shows that a refusal writes it too.
    EXPECT_FALSE(dialogs.printDialog(nullptr, printer, toFile));
    EXPECT_FALSE(toFile);
    EXPECT_FALSE(dialogs.printerSetupDialog(nullptr, printer));

    using T = DialogCall::Type;
    // The record follows the order of the calls, not that of the queued answers: the directory
    // dialog comes before openFileNames(). Index 5 is the refused print dialog, which puts the
    // printer setup at 6.
    ASSERT_EQ(dialogs.calls.size(), 7u);
    EXPECT_EQ(dialogs.calls[0].type, T::OpenFile);
    EXPECT_EQ(dialogs.calls[0].title, QStringLiteral("Ouvrir"));
    EXPECT_EQ(dialogs.calls[0].initialPath, QStringLiteral("notepad.exe"));
    EXPECT_EQ(dialogs.calls[0].filter, QStringLiteral("Programmes (*.EXE)|*.EXE"));
    EXPECT_EQ(dialogs.calls[1].type, T::SaveFile);
    EXPECT_EQ(dialogs.calls[1].title, QStringLiteral("Print Listing To File"));
    EXPECT_EQ(dialogs.calls[1].defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(dialogs.calls[2].type, T::SelectDirectory);
    EXPECT_EQ(dialogs.calls[2].initialPath, QStringLiteral("."));
    EXPECT_FALSE(dialogs.calls[2].allowCreate);
    EXPECT_EQ(dialogs.calls[3].type, T::OpenFiles);
    EXPECT_EQ(dialogs.calls[4].type, T::Print);
    EXPECT_EQ(dialogs.calls[6].type, T::PrinterSetup);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(FilterText, ParsesPairsAndToleratesMalformedFilters) {
    using E = std::vector<FilterEntry>;
    // The last pair names *.DLL in its description but has "*." in its mask. Both come back as
    // written, as the two are not checked against each other.
    const QString touchFilter =
        QStringLiteral("Tous (*.*)|*.*|Pascal - Sources (*.PAS)|*.PAS|Kits (*.EXE;*.DLL)|*.EXE;*.");
    EXPECT_EQ(parseFilter(touchFilter),
              (E{{QStringLiteral("Tous (*.*)"), QStringLiteral("*.*")},
                 {QStringLiteral("Pascal - Sources (*.PAS)"), QStringLiteral("*.PAS")},
                 {QStringLiteral("Kits (*.EXE;*.DLL)"), QStringLiteral("*.EXE;*.")}}));
    // The blank before the bar belongs to the description.
    EXPECT_EQ(parseFilter(QStringLiteral("Icones (*.ICO) |*.ICO")),
              (E{{QStringLiteral("Icones (*.ICO) "), QStringLiteral("*.ICO")}}));
    // A description left without a partner gets the mask *.*, and so does one followed by a bar
    // and nothing more.
    EXPECT_EQ(parseFilter(QStringLiteral("Textes|*.TXT|Seul")),
              (E{{QStringLiteral("Textes"), QStringLiteral("*.TXT")},
                 {QStringLiteral("Seul"), QStringLiteral("*.*")}}));
    EXPECT_EQ(parseFilter(QStringLiteral("Vide|")),
              (E{{QStringLiteral("Vide"), QStringLiteral("*.*")}}));
    // Two bars separate three empty parts: a first pair and a lone description, hence two entries.
    // An empty filter gives none.
    EXPECT_EQ(parseFilter(QStringLiteral("||")),
              (E{{QString(), QStringLiteral("*.*")}, {QString(), QStringLiteral("*.*")}}));
    EXPECT_TRUE(parseFilter(QString()).empty());
}

TEST(FilterText, DosMasksBecomeCaseFreeGlobsThatHideNothing) {
    // Each letter becomes a set of both cases, so the glob ignores case even where file names do
    // not. "README.*" needs two globs because the DOS mask also fits a name without extension.
    // "*." widens to "*", and a list with nothing but blanks does the same, so no file is hidden.
    const std::pair<const char*, QStringList> cases[] = {
        {"*.PAS", {QStringLiteral("*.[Pp][Aa][Ss]")}},
        {"*.*", {QStringLiteral("*")}},
        {"*.EXE;*.", {QStringLiteral("*.[Ee][Xx][Ee]"), QStringLiteral("*")}},
        {"README.*",
         {QStringLiteral("[Rr][Ee][Aa][Dd][Mm][Ee]"),
          QStringLiteral("[Rr][Ee][Aa][Dd][Mm][Ee].*")}},
        {"A?_1.c", {QStringLiteral("[Aa]?_1.[Cc]")}},
        {" ; ", {QStringLiteral("*")}},
    };
    for (const auto& [mask, globs] : cases) {
        EXPECT_EQ(dosMaskToGlobs(QString::fromLatin1(mask)), globs) << mask;
    }
    // Qt takes the patterns from the parentheses that close a name filter, so the globs follow the
    // (*.EXE) already in the description. An empty filter still yields one entry that shows
    // everything.
    EXPECT_EQ(qtNameFilters(QStringLiteral("Programmes (*.EXE)|*.EXE")),
              QStringList{QStringLiteral("Programmes (*.EXE) (*.[Ee][Xx][Ee])")});
    EXPECT_EQ(qtNameFilters(QString()), QStringList{QStringLiteral("(*)")});
}

} // namespace
} // namespace qb
