// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/window/fExport.h"

#include "exportfixtures.h"
#include "platform/core/uniquefd.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/scripteddialogs.h"
#include "tableexport/cli/exportcommand.h"
#include "tableexport/runchoices.h"
#include "testsupport/waitfor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sstream>

namespace qb::tableexport {
namespace {

using T = ParadoxType;
using V = ParadoxValue;
using qb::testing::crlfLines;
using qb::testing::readFile;

// Drives the export window with clicks and edits, then checks the files it writes, the messages it
// raises and the state of its controls. The fixture creates alias folders and tables, activates
// the window and points its output list at a temporary folder; a test then chooses a table, sets
// options, enters a file name and calls run(). Messages go to ScriptedDialogs, which records them
// for the test. The last test gives the same choices to the command line and compares the bytes.
// The window can change the current directory of the process, so it has to be restored once the
// window is gone.
QStringList itemTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.append(list.item(i)->text());
    }
    return texts;
}

QStringList itemTexts(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) {
        texts.append(box.itemText(i));
    }
    return texts;
}

// Aliases alpha, Beta (a folder that does not exist), ZETA and a server alias, the sample
// alias, and an output folder; the window over them, its first activation done.
class ExportWindow : public ::testing::Test {
protected:
    // The current directory is saved before the window exists, since the directory list changes it
    // later in this body.
    ExportWindow() : startDirectory_(std::filesystem::current_path()) {
        for (const char* folder : {"alpha", "zeta", "samples", "out"}) {
            std::filesystem::create_directory(dir_.file(folder));
        }
        qb::testing::writeTable(dir_.file("alpha/CLIENTS.DB"),
                                {{"NOM", T::Alpha, 8}, {"AGE", T::Long}, {"NOTE", T::Memo, 5}},
                                {{qb::testing::ansiText("Dupont"), V::integer(42), V::text("memo")},
                                 {qb::testing::ansiText("Lefèvre"), V::null(), V::null()}});
        // The lower-case extension must still be listed as a table, while the notes.txt written
        // next must be left out.
        qb::testing::writeTable(dir_.file("alpha/lower.db"), {{"N", T::Short}}, {});
        qb::testing::writeFile(dir_.file("alpha/notes.txt"), "not a table");
        qb::testing::writeTable(dir_.file("zeta/ARTICLES.DB"), {{"REF", T::Alpha, 8}}, {});
        // The aliases are neither in alphabetical order nor in one case, so a sorted list can be
        // told from one in file order. SERVEUR has no PATH, and the folder of Beta is never
        // created.
        qb::testing::writeFile(aliasesFile(),
                               "[ZETA]\nPATH=" + dir_.file("zeta") +
                                   "\n[alpha]\nTYPE=STANDARD\nPATH=" + dir_.file("alpha") +
                                   "\n[Beta]\nPATH=" + dir_.file("missing") +
                                   "\n[SERVEUR]\nTYPE=INTRBASE\nSERVER NAME=srv:/db\n");
        window_ =
            std::make_unique<TFormExport>(dialogs_, Session(aliasesFile(), dir_.file("samples")));
        window_->Table.setFormatSettings(&settings_);
        // Called by hand, so the aliases are loaded without showing the window and waiting for the
        // system to activate it.
        window_->FormActivate();
        // Tests type bare file names into EditFileOut, so this folder decides where their exports
        // land.
        window_->DirectoryListBoxOut->setDirectory(QString::fromStdString(dir_.file("out")));
    }

    ~ExportWindow() override {
        // Destroyed here and not with the other members, so that the window is gone before the
        // current directory is restored.
        window_.reset();
        // The directory list made the output folder the current one; it is about to go.
        std::filesystem::current_path(startDirectory_);
    }

    std::string aliasesFile() const { return dir_.file("aliases.ini"); }

    // The table must be in the list of the current alias. A failed ASSERT leaves this helper only:
    // the test is marked as failed but goes on with no new table chosen.
    void selectTable(const QString& name) {
        const QList<QListWidgetItem*> found =
            window_->FileListBoxIn->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        window_->FileListBoxIn->setCurrentItem(found.front());
    }

    // A disabled button ignores the click, so a test has to put a name into EditFileOut first.
    void run() { QTest::mouseClick(window_->BtnExport, Qt::LeftButton); }

    std::vector<DialogCall> messages() const { return dialogs_.messages(); }

    qb::testing::TempDir dir_;
    std::filesystem::path startDirectory_;
    FormatSettings settings_ = FormatSettings::french();
    ScriptedDialogs dialogs_;
    // Declared last because it works with dialogs_ and the address of settings_, which have to
    // outlive it.
    std::unique_ptr<TFormExport> window_;
};

TEST_F(ExportWindow, StartsAsTheUserFindsIt) {
    EXPECT_EQ(window_->objectName(), "FormExport");
    EXPECT_EQ(window_->windowTitle(), "Exportation d'une table");
    EXPECT_EQ(window_->EditFileOut->text(), "*.txt");
    // The edit already holds the mask "*.txt", yet the button stays disabled until the text is
    // changed.
    EXPECT_FALSE(window_->BtnExport->isEnabled());
    EXPECT_TRUE(window_->BtnFermer->isEnabled());
    EXPECT_EQ(window_->RadioGroupContenu->itemIndex(), TFormExport::contentRecords);
    EXPECT_EQ(window_->RadioGroupType->itemIndex(), TFormExport::fileTypeFixed);
    EXPECT_EQ(window_->RadioGroupSep->itemIndex(), separatorSemicolon);
    EXPECT_FALSE(window_->CheckBoxQuoteAll->isChecked());
    EXPECT_FALSE(window_->CheckBoxHeader->isChecked());
    EXPECT_EQ(window_->EditSep->text(), "/");
    EXPECT_EQ(window_->RadioGroupType->toolTip(),
              "Crée soit un fichier à largeur fixe, soit à carachère séparateur");
    EXPECT_EQ(window_->EditSep->toolTip(), "Seulement si fichier à séparateur de type \"autre\"");
    EXPECT_EQ(window_->LabelSep->toolTip(), window_->EditSep->toolTip());
    EXPECT_EQ(window_->DirLabelOut->text(), QString::fromStdString(dir_.file("out")));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExportWindow, ReadsTheAliasesOnceAtTheFirstActivation) {
    // Sorted without regard to case: Beta stands between alpha and QUILLDEMO. The latter is not in
    // the aliases file; it is the session's sample alias.
    EXPECT_EQ(itemTexts(*window_->AliasComboBox),
              QStringList({"alpha", "Beta", "QUILLDEMO", "SERVEUR", "ZETA"}));
    EXPECT_EQ(window_->AliasComboBox->currentIndex(), 0);
    EXPECT_EQ(window_->FileListBoxIn->directory(), QString::fromStdString(dir_.file("alpha")));
    EXPECT_EQ(itemTexts(*window_->FileListBoxIn), QStringList({"CLIENTS.DB", "lower.db"}));

    // The file now names a single alias, so a second reading would change the list. The window is
    // activated again in two ways, by a direct call and by the system, and must keep its five
    // entries.
    qb::testing::writeFile(aliasesFile(), "[AAA]\nPATH=" + dir_.file("zeta") + "\n");
    window_->FormActivate();
    window_->show();
    ASSERT_TRUE(qb::testing::waitUntil([&] { return window_->isVisible(); }));
    window_->activateWindow();
    // Delivers the events already waiting, so that an activation among them is handled before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->AliasComboBox->count(), 5);
    EXPECT_EQ(window_->AliasComboBox->currentText(), "alpha");
}

// Nothing calls FormActivate here, so the aliases can come only from a real activation. That event
// may arrive some time after activateWindow, hence the wait; until then the list is empty.
TEST(ExportWindowActivation, FillsTheAliasesWhenFirstActivated) {
    qb::testing::TempDir dir;
    const std::filesystem::path start = std::filesystem::current_path();
    ScriptedDialogs dialogs;
    {
        // none.ini does not exist. This raises no message and leaves the sample alias alone in the
        // list, with the second argument of the session as its folder.
        TFormExport window(dialogs, Session(dir.file("none.ini"), dir.path()));
        EXPECT_EQ(window.AliasComboBox->count(), 0);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(qb::testing::waitUntil([&] { return window.AliasComboBox->count() == 1; }));
        EXPECT_EQ(window.AliasComboBox->currentText(), "QUILLDEMO");
        EXPECT_EQ(window.FileListBoxIn->directory(), QString::fromStdString(dir.path()));
    }
    // Comes after the braces that destroy the window and before the temporary folder is destroyed
    // in its turn.
    std::filesystem::current_path(start);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(ExportWindow, ChoosingAnAliasListsItsTables) {
    window_->AliasComboBox->setCurrentText("ZETA");
    EXPECT_EQ(window_->FileListBoxIn->directory(), QString::fromStdString(dir_.file("zeta")));
    EXPECT_EQ(itemTexts(*window_->FileListBoxIn), QStringList({"ARTICLES.DB"}));

    // An alias with no PATH leaves the list where it was.
    window_->AliasComboBox->setCurrentText("SERVEUR");
    EXPECT_EQ(window_->FileListBoxIn->directory(), QString::fromStdString(dir_.file("zeta")));
    EXPECT_TRUE(messages().empty());

    // A folder that does not exist is reported; the list keeps its folder.
    window_->AliasComboBox->setCurrentText("Beta");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages()[0].text,
              QString::fromStdString("Répertoire introuvable pour l'alias Beta : " +
                                     dir_.file("missing")));
    // The list stays on the folder of ZETA, the last one that could be opened, although the combo
    // box has moved on twice since.
    EXPECT_EQ(window_->FileListBoxIn->directory(), QString::fromStdString(dir_.file("zeta")));
}

TEST_F(ExportWindow, StructureHidesTheContentsOptionsAndContenuBringsThemBack) {
    // These differ from the starting values, so the last checks can tell a choice that was kept
    // from one that was reset.
    window_->RadioGroupType->setItemIndex(TFormExport::fileTypeSeparated);
    window_->RadioGroupSep->setItemIndex(separatorOther);
    window_->CheckBoxHeader->setChecked(true);
    // isVisible is true for a control only while its window is shown too, so the checks after the
    // second click need this.
    window_->show();

    QTest::mouseClick(window_->RadioGroupContenu->button(TFormExport::contentStructure),
                      Qt::LeftButton);
    EXPECT_TRUE(window_->RadioGroupType->isHidden());
    EXPECT_TRUE(window_->RadioGroupSep->isHidden());
    EXPECT_TRUE(window_->PanelOpt->isHidden());

    QTest::mouseClick(window_->RadioGroupContenu->button(TFormExport::contentRecords),
                      Qt::LeftButton);
    EXPECT_TRUE(window_->RadioGroupType->isVisible());
    EXPECT_TRUE(window_->RadioGroupSep->isVisible());
    EXPECT_TRUE(window_->PanelOpt->isVisible());
    EXPECT_EQ(window_->RadioGroupType->itemIndex(), TFormExport::fileTypeSeparated);
    EXPECT_EQ(window_->RadioGroupSep->itemIndex(), separatorOther);
    EXPECT_TRUE(window_->CheckBoxHeader->isChecked());
}

TEST_F(ExportWindow, LancerFollowsTheNameEdit) {
    window_->EditFileOut->clear();
    EXPECT_FALSE(window_->BtnExport->isEnabled());
    // Key_A without Shift types a small "a"; one character is enough to enable the button.
    QTest::keyClick(window_->EditFileOut, Qt::Key_A);
    EXPECT_EQ(window_->EditFileOut->text(), "a");
    EXPECT_TRUE(window_->BtnExport->isEnabled());
}

TEST_F(ExportWindow, ExportsTheChosenTableWithTheOtherSeparator) {
    selectTable("CLIENTS.DB");
    window_->RadioGroupType->setItemIndex(TFormExport::fileTypeSeparated);
    window_->RadioGroupSep->setItemIndex(separatorOther);
    window_->EditSep->setText("|");
    window_->CheckBoxHeader->setChecked(true);
    window_->EditFileOut->setText("clients.txt");
    run();

    EXPECT_TRUE(messages().empty());
    // The null AGE leaves two separators side by side. A memo is not written as its text: both
    // rows get "Invalid Field" in quotes, the one with a null memo included.
    EXPECT_EQ(readFile(dir_.file("out/clients.txt")),
              crlfLines({"NOM|AGE|NOTE", "\"Dupont\"|42|\"Invalid Field\"",
                         "\"Lefèvre\"||\"Invalid Field\""}));
    // The list shows the new file and the edit its mask again; the table stays open.
    EXPECT_EQ(itemTexts(*window_->FileListBoxOut), QStringList({"clients.txt"}));
    EXPECT_EQ(window_->EditFileOut->text(), "*.txt");
    EXPECT_TRUE(window_->Table.active());

    // Run again with the mask as the name: the file cannot be created.
    ASSERT_TRUE(window_->BtnExport->isEnabled());
    // The first run put the mask back into the edit, so the name asked for is now "*.txt" itself.
    // The message gives it with its folder.
    run();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages()[0].text,
              "Nom de fichier incorrect : " + QString::fromStdString(dir_.file("out/*.txt")));
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("out/*.txt")));
}

TEST_F(ExportWindow, AClickedOutputFileIsReplacedAsAFixedWidthFile) {
    // The old file is longer than the two lines that replace it, 28 characters and CR LF each, so
    // a tail left uncut would show.
    qb::testing::writeFile(dir_.file("out/old.txt"), std::string(300, 'x'));
    // The file was created after the list had read the folder; without this second reading there
    // would be no item to click.
    window_->FileListBoxOut->Update();
    selectTable("CLIENTS.DB");
    // Shown so that the list is laid out and the rectangle of the item gives a point to click.
    window_->show();
    QListWidgetItem* item = window_->FileListBoxOut->item(0);
    QTest::mouseClick(window_->FileListBoxOut->viewport(), Qt::LeftButton, {},
                      window_->FileListBoxOut->visualItemRect(item).center());
    EXPECT_EQ(window_->EditFileOut->text(), "old.txt");
    run();
    EXPECT_TRUE(messages().empty());
    // The columns are 8, 10 and 10 characters wide. The quoted memo text is cut at 10, the opening
    // quote being one of them, so its closing quote is lost.
    EXPECT_EQ(readFile(dir_.file("out/old.txt")),
              crlfLines({"Dupont          42\"Invalid F", "Lefèvre           \"Invalid F"}));
}

TEST_F(ExportWindow, StructureWithoutATableShowsCode3AndLeavesTheHeader) {
    window_->RadioGroupContenu->setItemIndex(TFormExport::contentStructure);
    window_->EditFileOut->setText("structure.txt");
    run();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Plain);
    EXPECT_EQ(messages()[0].text, "Erreur exportation n°3");
    EXPECT_EQ(messages()[0].buttons, MsgButtons(MsgButton::OK));
    // The heading and its blank line are written before the lack of a table ends the run, and they
    // stay in the file.
    EXPECT_EQ(readFile(dir_.file("out/structure.txt")),
              crlfLines({" Num                          Name      Type Size   Req.", ""}));
    // The mask is back, so the window finishes this run as usual in spite of the code. A run
    // stopped by an error message keeps the typed name instead.
    EXPECT_EQ(window_->EditFileOut->text(), "*.txt");
}

TEST_F(ExportWindow, ListsTheStructureOfTheChosenTableAndClosesIt) {
    selectTable("CLIENTS.DB");
    window_->RadioGroupContenu->setItemIndex(TFormExport::contentStructure);
    window_->EditFileOut->setText("structure.txt");
    run();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readFile(dir_.file("out/structure.txt")),
              crlfLines({" Num                          Name      Type Size   Req.", "",
                         "   1                           NOM    String    8",
                         "   2                           AGE   Integer    0",
                         "   3                          NOTE      Memo    5"}));
    // A listing closes the table, whereas an export of records leaves it open.
    EXPECT_FALSE(window_->Table.active());
}

TEST_F(ExportWindow, AFailedRunKeepsTheWindowAsItWas) {
    window_->EditFileOut->setText("clients.txt");
    run(); // no table chosen
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages()[0].text, "Propriété TableName manquante");
    // The missing table is noticed before the output file is created.
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("out/clients.txt")));
    EXPECT_EQ(window_->EditFileOut->text(), "clients.txt"); // the list was not read again
}

TEST_F(ExportWindow, RefusesAnEmptyOtherSeparator) {
    selectTable("CLIENTS.DB");
    window_->RadioGroupType->setItemIndex(TFormExport::fileTypeSeparated);
    window_->RadioGroupSep->setItemIndex(separatorOther);
    window_->EditSep->clear();
    window_->EditFileOut->setText("clients.txt");
    run();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, MsgKind::Error);
    EXPECT_EQ(messages()[0].text,
              "Tapez le caractère séparateur dans la zone « Autre séparateur ».");
    // focusWidget gives the focus child of this window even while the window is neither shown nor
    // active, as here.
    EXPECT_EQ(window_->focusWidget(), window_->EditSep);
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("out/clients.txt")));

    // A fixed-width file needs no separator.
    window_->RadioGroupType->setItemIndex(TFormExport::fileTypeFixed);
    // EditSep is still empty and the other separator still selected; only the file type has
    // changed.
    run();
    // Messages add up over a test, so a count of 1 means that this run added none.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(qb::testing::fileExists(dir_.file("out/clients.txt")));
}

TEST_F(ExportWindow, FermerClosesWithOk) {
    // open() returns at once; exec() would block the test before it could click.
    window_->open();
    ASSERT_TRUE(qb::testing::waitUntil([&] { return window_->isVisible(); }));
    QTest::mouseClick(window_->BtnFermer, Qt::LeftButton);
    EXPECT_FALSE(window_->isVisible());
    // 1 is the value of QDialog::Accepted.
    EXPECT_EQ(window_->result(), 1);
}

TEST(ExportWindowAliases, AnUnreadableAliasesFileIsReportedAndNothingIsExported) {
    qb::testing::TempDir dir;
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directory(dir.file("aliases.ini")); // a folder cannot be read
    ScriptedDialogs dialogs;
    {
        TFormExport window(dialogs, Session(dir.file("aliases.ini"), dir.path()));
        window.show();
        window.activateWindow();
        // The aliases are read at activation and not in the constructor, so the message has to be
        // waited for.
        ASSERT_TRUE(qb::testing::waitUntil([&] { return !dialogs.messages().empty(); }));
        EXPECT_EQ(dialogs.messages()[0].text,
                  QString::fromStdString(dir.file("aliases.ini")) + " n'est pas un fichier");
        // When the file cannot be read, not even the sample alias is offered, unlike with a file
        // that does not exist.
        EXPECT_EQ(window.AliasComboBox->count(), 0);

        window.DirectoryListBoxOut->setDirectory(QString::fromStdString(dir.path()));
        window.EditFileOut->setText("out.txt");
        QTest::mouseClick(window.BtnExport, Qt::LeftButton);
        // The click adds the second message. Without an alias the run is refused before a file is
        // created, and the message names the file in which to add one.
        ASSERT_EQ(dialogs.messages().size(), 2u);
        EXPECT_EQ(dialogs.messages()[1].kind, MsgKind::Error);
        EXPECT_EQ(dialogs.messages()[1].text,
                  "Aucun alias n'est défini : ajoutez-en un dans le fichier des alias " +
                      QString::fromStdString(dir.file("aliases.ini")) + ".");
        EXPECT_FALSE(qb::testing::fileExists(dir.file("out.txt")));
    }
    std::filesystem::current_path(start);
}

// The command writes what the window writes, for every choice of the window, on each of the
// eight fixture tables: one alias for each table's folder serves both.
TEST(ExportWindowAndCommand, WriteTheSameBytesForEveryChoiceOfTheWindow) {
    // One state of the window and the command options that must give the same bytes. The text in
    // other goes into EditSep for every choice but counts only with separatorOther.
    struct Choice {
        std::vector<std::string> options;
        int content;
        int fileType;
        int separator;
        QString other;
        bool header;
        bool quoteAll;
    };
    const int records = TFormExport::contentRecords;
    const int fixed = TFormExport::fileTypeFixed;
    const int separated = TFormExport::fileTypeSeparated;
    // In the second row the window has the comma selected while the command is told nothing of it:
    // a fixed-width file must ignore the separator. The structure row comes last; it leaves the
    // table closed, and the next table is chosen before records are exported again.
    const std::vector<Choice> choices = {
        {{}, records, fixed, separatorSemicolon, "/", false, false},
        {{"--fixed", "--header", "--quote-all"}, records, fixed, separatorComma, "/", true, true},
        {{"--separator", ";"}, records, separated, separatorSemicolon, "/", false, false},
        {{"--separator", ":", "--header"}, records, separated, separatorColon, "/", true, false},
        {{"--separator", " ", "--quote-all"}, records, separated, separatorBlank, "/", false, true},
        {{"--separator", ",", "--header", "--quote-all"},
         records,
         separated,
         separatorComma,
         "/",
         true,
         true},
        {{"--separator", "."}, records, separated, separatorPeriod, "/", false, false},
        {{"--separator", "§", "--header"}, records, separated, separatorOther, "§", true, false},
        {{"--structure"},
         TFormExport::contentStructure,
         fixed,
         separatorSemicolon,
         "/",
         false,
         false},
    };
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"steinm_pxlib__TypSammlung", "TypSammlung.DB"},
        {"leonhad_paradoxdriver__CUSTOMER", "CUSTOMER.DB"},
        {"leonhad_paradoxdriver__ORDERS", "ORDERS.DB"},
        {"leonhad_paradoxdriver__tblsttes", "tblsttes.DB"},
        {"leonhad_paradoxdriver__graphic240", "graphic240.db"},
        {"leonhad_paradoxdriver__mtdemo_FILMS", "FILMS.DB"},
        {"leonhad_paradoxdriver__date35", "date35.db"},
        {"leonhad_paradoxdriver__paradox-ascii", "paradox-ascii.db"},
    };
    qb::testing::TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    std::string aliases;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const std::string folder = qb::testing::realTable(tables[i].first, tables[i].second);
        // realTable gives a path ending in folder and file, and cutting it at the last "/" leaves
        // the folder: FIX0 gets the one ending in steinm_pxlib__TypSammlung.
        aliases +=
            "[FIX" + std::to_string(i) + "]\nPATH=" + folder.substr(0, folder.rfind('/')) + "\n";
    }
    qb::testing::writeFile(dir.file("aliases.ini"), aliases);
    // The window and the command are given the same session and settings, so different aliases or
    // formats cannot explain a difference in the bytes.
    const Session session(dir.file("aliases.ini"), dir.path());
    const FormatSettings settings = FormatSettings::french();
    const std::filesystem::path start = std::filesystem::current_path();
    ScriptedDialogs dialogs;
    {
        TFormExport window(dialogs, session);
        window.Table.setFormatSettings(&settings);
        window.FormActivate();
        window.DirectoryListBoxOut->setDirectory(QString::fromStdString(dir.file("out")));
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const std::string alias = "FIX" + std::to_string(i);
            // Choosing the alias fills FileListBoxIn, so it has to come before the search for the
            // table.
            window.AliasComboBox->setCurrentText(QString::fromStdString(alias));
            const QList<QListWidgetItem*> found = window.FileListBoxIn->findItems(
                QString::fromStdString(tables[i].second), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << tables[i].second;
            window.FileListBoxIn->setCurrentItem(found.front());
            for (const Choice& choice : choices) {
                SCOPED_TRACE(tables[i].second + " " + ::testing::PrintToString(choice.options));
                // The window keeps the choices of the previous round, so each control is set
                // again. The file name is too, because a finished run puts the mask back into the
                // edit.
                window.RadioGroupContenu->setItemIndex(choice.content);
                window.RadioGroupType->setItemIndex(choice.fileType);
                window.RadioGroupSep->setItemIndex(choice.separator);
                window.EditSep->setText(choice.other);
                window.CheckBoxHeader->setChecked(choice.header);
                window.CheckBoxQuoteAll->setChecked(choice.quoteAll);
                window.EditFileOut->setText(QStringLiteral("window.txt"));
                QTest::mouseClick(window.BtnExport, Qt::LeftButton);
                // After a refused run window.txt could still hold the bytes of an earlier choice,
                // and the comparison below would mean nothing.
                ASSERT_TRUE(dialogs.messages().empty());

                std::vector<std::string> arguments = choice.options;
                arguments.push_back(alias + ":" + tables[i].second);
                std::ostringstream errors;
                {
                    // O_TRUNC drops the bytes of the previous round, and the braces close the
                    // descriptor before the file is read.
                    const UniqueFd out(::open(dir.file("command.txt").c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
                    const ExportCommandContext context{session, settings, out.get(), errors};
                    EXPECT_EQ(runExportCommand(arguments, context), exportAllDone);
                }
                EXPECT_EQ(errors.str(), "");
                // Eight tables with nine choices each make 72 comparisons. Whole files are
                // compared, so line ends and padding count as well.
                EXPECT_EQ(readFile(dir.file("command.txt")), readFile(dir.file("out/window.txt")));
            }
        }
    }
    std::filesystem::current_path(start);
}

} // namespace
} // namespace qb::tableexport
