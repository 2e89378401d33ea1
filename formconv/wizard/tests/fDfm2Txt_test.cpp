// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixtures.h"

#include "formconv/wizard/fDfm2Txt.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filtercombobox.h"
#include "platform/ui/notebook.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/scripteddialogs.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

using qb::TRadioGroup;

namespace {

using namespace qb::testing;
using qb::formconv::Direction;
namespace fs = std::filesystem;

// The wizard, watched: each conversion of a run records whether the hourglass was showing,
// and a test may act just before a file converts (make it vanish, for one).
class WatchedWizard : public TFormDfm2Txt {
public:
    using TFormDfm2Txt::TFormDfm2Txt;

    // Both vectors get one entry per call, at the same index and before the conversion is tried,
    // so files that fail are recorded too. Nothing clears them: within a test they add up over all
    // its runs.
    std::vector<QString> converted;
    std::vector<bool> underHourglass;
    // Called after the path has been recorded: while the first file is handled, converted.size()
    // is already 1. Left empty, it is skipped.
    std::function<void(const QString&)> beforeEach;

    bool ConvertFormOrText(const QString& path) override {
        // Qt gives a null pointer when no override cursor is set, so the pointer is tested before
        // its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        underHourglass.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        converted.push_back(path);
        if (beforeEach) {
            beforeEach(path);
        }
        // The qualified name runs the window's real conversion; without it this override would
        // call itself without end.
        return TFormDfm2Txt::ConvertFormOrText(path);
    }
};

// The three buttons are compared as one value, so a failed check shows the state of all of them
// together.
struct ButtonStates {
    bool previous;
    bool next;
    bool convert;
    bool operator==(const ButtonStates&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print a mismatch;
// without it the report would show raw bytes.
std::ostream& operator<<(std::ostream& out, const ButtonStates& s) {
    return out << "<< " << s.previous << ", >> " << s.next << ", convert " << s.convert;
}

// The order is previous, next, convert. The first page has nothing to go back to, the last nothing
// to go on to, and only the last can convert.
constexpr ButtonStates firstPage{false, true, false};
constexpr ButtonStates middlePage{true, true, false};
constexpr ButtonStates lastPage{true, false, true};

// Unscoped, so that the values pass as plain int item numbers. For the direction, First is form to
// text and Second text to form; for the count, First is one file and Second all files.
enum Item { First = 0, Second = 1 };

// Gives each test a temporary directory of its own, made current, and a fresh window shown on it.
// Tests drive the window with mouse clicks and then read its widgets and the files on disk.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the window is made: the directory list is expected to open on the
        // current directory.
        QDir::setCurrent(QString::fromStdString(dir_.path()));
        window_ = std::make_unique<WatchedWizard>(dialogs_, nullptr);
        window_->show();
    }
    void TearDown() override {
        // The window holds a reference to dialogs_, so it goes first. The check for boxes comes
        // last, so that one shown while the window closes is caught as well.
        window_.reset();
        QDir::setCurrent(savedDirectory_);
        EXPECT_TRUE(dialogs_.calls.empty()) << "the wizard showed a box";
    }

    WatchedWizard& w() { return *window_; }
    std::string file(std::string_view name) const { return dir_.file(name); }
    QString qfile(std::string_view name) const { return QString::fromStdString(file(name)); }

    ButtonStates buttons() {
        return {w().pbPrevious->isEnabled(), w().pbNext->isEnabled(), w().pbConvert->isEnabled()};
    }
    // Real clicks rather than calls to the handlers: a disabled button ignores a click, while
    // pbNextClick() called directly would run whatever the button's state.
    void next() { QTest::mouseClick(w().pbNext, Qt::LeftButton); }
    void previous() { QTest::mouseClick(w().pbPrevious, Qt::LeftButton); }
    void convert() { QTest::mouseClick(w().pbConvert, Qt::LeftButton); }

    // Clicks the item's radio button on its round mark, as a user would.
    void choose(TRadioGroup* group, int item) {
        // An ASSERT here leaves only this helper, and the test that called it goes on. An item
        // that is already chosen stays checked when clicked, so choosing it again passes too.
        QRadioButton* button = group->button(item);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        ASSERT_TRUE(button->isChecked());
    }

    // From wherever the user is: back to page 0, the direction and the count chosen, on to
    // the conversion page, the directory list re-read.
    void setUp(int directionItem, int countItem) {
        // Goes back through the button so that its handler runs. Leaving the last page empties the
        // result line, so a text read after the next conversion cannot be left over from the one
        // before.
        while (w().Wizard->pageIndex() > 0) {
            previous();
        }
        choose(w().RadioGroup2, directionItem);
        next();
        // Each radio group sits on its own page, so it is clicked only while that page is showing.
        choose(w().RadioGroup1, countItem);
        next();
        ASSERT_EQ(w().Wizard->pageIndex(), 2);
        // The window was made before the test wrote its files; without this the list could still
        // show the directory as it was then.
        w().FileListBox1->Update();
    }

    void select(const QString& name) {
        // Exactly one match is required before front() is taken, which would be invalid on an
        // empty result.
        const auto found = w().FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // visualItemRect() answers in the viewport's coordinates, so the click is sent to the
        // viewport and not to the list widget around it.
        const QRect rect = w().FileListBox1->visualItemRect(found.front());
        QTest::mouseClick(w().FileListBox1->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(w().FileListBox1->fileName(), qfile(name.toStdString()));
    }

    // Names come in the order shown, so comparing the result checks the sorting as well as the
    // selection. It goes through window_ because w() is not const.
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < window_->FileListBox1->count(); ++i) {
            names.append(window_->FileListBox1->item(i)->text());
        }
        return names;
    }

    QString result() const { return window_->ResultLabel->text(); }

    // Read when the fixture is constructed, before SetUp() changes the current directory.
    QString savedDirectory_ = QDir::currentPath();
    TempDir dir_;
    qb::ScriptedDialogs dialogs_;
    // Declared after dialogs_, hence destroyed before it, even if TearDown() has not reset it.
    std::unique_ptr<WatchedWizard> window_;
};

TEST_F(Wizard, OpensOnTheFirstPageReadyToConvertFormsToText) {
    EXPECT_EQ(w().objectName(), QStringLiteral("FormDfm2Txt"));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Utilitaire de Conversion de Formulaires Delphi"));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(w().minimumSize(), w().maximumSize());
    EXPECT_EQ(w().StatusLabel->text(), QStringLiteral("Etat"));
    EXPECT_EQ(result(), QString());

    // Asserted, since the captions below are read by page number.
    ASSERT_EQ(w().Wizard->count(), 3);
    EXPECT_EQ(w().Wizard->pageCaption(0), QStringLiteral("Types de fichiers"));
    EXPECT_EQ(w().Wizard->pageCaption(1), QStringLiteral("Combien de fichiers"));
    EXPECT_EQ(w().Wizard->pageCaption(2), QStringLiteral("Conversion de fichiers"));
    EXPECT_EQ(w().Wizard->pageIndex(), 0);
    EXPECT_EQ(buttons(), firstPage);

    EXPECT_EQ(w().RadioGroup2->title(), QStringLiteral("Type de Conversion"));
    EXPECT_EQ(w().RadioGroup2->button(0)->text(), QStringLiteral("Convertir En Texte"));
    EXPECT_EQ(w().RadioGroup2->button(1)->text(), QStringLiteral("Convertir En Formulaire"));
    EXPECT_EQ(w().RadioGroup2->itemIndex(), 0);
    EXPECT_EQ(w().RadioGroup1->title(), QStringLiteral("Combien ?"));
    EXPECT_EQ(w().RadioGroup1->button(0)->text(), QStringLiteral("Un fichier"));
    EXPECT_EQ(w().RadioGroup1->button(1)->text(), QStringLiteral("Tous les fichiers"));
    EXPECT_EQ(w().RadioGroup1->itemIndex(), 0);

    EXPECT_EQ(w().direction(), Direction::FormToText);
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("DFM -> TXT"));
    EXPECT_EQ(w().pbPrevious->text(), QStringLiteral("<<"));
    EXPECT_EQ(w().pbNext->text(), QStringLiteral(">>"));
    EXPECT_EQ(w().pbExit->text(), QStringLiteral("&Fermer"));
    EXPECT_EQ(w().DirectoryListBox1->directory(), QString::fromStdString(dir_.path()));
}

TEST_F(Wizard, EachPageEnablesItsButtonsAndTheWindowKeepsItsStateBetweenOpenings) {
    next();
    EXPECT_EQ(w().Wizard->pageIndex(), 1);
    EXPECT_EQ(buttons(), middlePage);
    next();
    EXPECT_EQ(w().Wizard->pageIndex(), 2);
    EXPECT_EQ(buttons(), lastPage);
    next(); // disabled: nothing happens
    EXPECT_EQ(w().Wizard->pageIndex(), 2);

    convert(); // nothing selected
    EXPECT_EQ(result(), QStringLiteral("Fichier non trouvé : "));
    // Hiding and showing the same object stands for closing and reopening the window: page,
    // buttons and result line must survive.
    w().hide();
    w().show();
    EXPECT_EQ(w().Wizard->pageIndex(), 2);
    EXPECT_EQ(buttons(), lastPage);
    EXPECT_EQ(result(), QStringLiteral("Fichier non trouvé : "));

    previous();
    EXPECT_EQ(w().Wizard->pageIndex(), 1);
    EXPECT_EQ(buttons(), middlePage);
    EXPECT_EQ(result(), QString()) << "going back from the last page empties the result line";
    previous();
    EXPECT_EQ(w().Wizard->pageIndex(), 0);
    EXPECT_EQ(buttons(), firstPage);
    previous(); // disabled
    EXPECT_EQ(w().Wizard->pageIndex(), 0);
    next();
    next();
    EXPECT_EQ(buttons(), lastPage);

    QTest::mouseClick(w().pbExit, Qt::LeftButton);
    EXPECT_FALSE(w().isVisible());
}

TEST_F(Wizard, TheDirectionChosenSetsTheButtonTheFilterAndTheFilesListed) {
    // The mixed case checks that masks ignore it: "*.DFM" must list b.dfm too. E.PAS fits neither
    // direction and must not appear.
    for (const char* name : {"A.DFM", "b.dfm", "C.TXT", "d.txt", "E.PAS"}) {
        writeFile(file(name), "x");
    }
    setUp(First, First);
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("DFM -> TXT"));
    EXPECT_EQ(w().FileListBox1->mask(), QStringLiteral("*.DFM"));
    EXPECT_EQ(w().FilterComboBox1->filter(), QStringLiteral("Formulaires (*.DFM) |*.DFM"));
    EXPECT_EQ(w().FilterComboBox1->count(), 1);
    // The entry is the filter's part before the bar, with its trailing space kept: "Formulaires
    // (*.DFM) |*.DFM" shows as "Formulaires (*.DFM) ".
    EXPECT_EQ(w().FilterComboBox1->currentText(), QStringLiteral("Formulaires (*.DFM) "));
    EXPECT_EQ(listed(), (QStringList{"A.DFM", "b.dfm"}));

    setUp(Second, First);
    EXPECT_EQ(w().direction(), Direction::TextToForm);
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("TXT -> DFM"));
    EXPECT_EQ(w().FileListBox1->mask(), QStringLiteral("*.TXT"));
    EXPECT_EQ(w().FilterComboBox1->filter(), QStringLiteral("Textes (*.TXT) |*.TXT"));
    EXPECT_EQ(w().FilterComboBox1->currentText(), QStringLiteral("Textes (*.TXT) "));
    EXPECT_EQ(listed(), (QStringList{"C.TXT", "d.txt"}));

    // Back to the first direction, to see that the second one's caption and list are replaced
    // again.
    setUp(First, First);
    EXPECT_EQ(w().direction(), Direction::FormToText);
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("DFM -> TXT"));
    EXPECT_EQ(listed(), (QStringList{"A.DFM", "b.dfm"}));
}

TEST_F(Wizard, OneFileConvertsToTextAndBackBesideItself) {
    writeFile(file("MAIN.DFM"), sampleForm());
    setUp(First, First);
    select(QStringLiteral("MAIN.DFM"));
    convert();
    EXPECT_EQ(result(), QStringLiteral("Terminé"));
    EXPECT_EQ(readFile(file("MAIN.TXT")), sampleText());

    // With the source gone, the form read below can only have been made from the text.
    fs::remove(file("MAIN.DFM"));
    setUp(Second, First);
    select(QStringLiteral("MAIN.TXT"));
    convert();
    EXPECT_EQ(result(), QStringLiteral("Terminé"));
    EXPECT_EQ(readFile(file("MAIN.DFM")), sampleForm());

    // A name in lower case, as Linux tools often write them, converts too.
    writeFile(file("about.txt"), sampleText());
    w().FileListBox1->Update();
    select(QStringLiteral("about.txt"));
    convert();
    EXPECT_EQ(result(), QStringLiteral("Terminé"));
    // The base name keeps its case while the new extension is in capitals: about.txt gives
    // about.DFM.
    EXPECT_EQ(readFile(file("about.DFM")), sampleForm());
    // Parentheses matter: this is three entries of false, one for each conversion above.
    EXPECT_TRUE(w().underHourglass == std::vector<bool>(3, false)) << "one file runs without it";
}

TEST_F(Wizard, ALaterFormConvertsToTextAndBack) {
    writeFile(file("LATER.DFM"), laterForm());
    setUp(First, First);
    select(QStringLiteral("LATER.DFM"));
    convert();
    EXPECT_EQ(result(), QStringLiteral("Terminé"));
    EXPECT_EQ(readFile(file("LATER.TXT")), laterText());

    fs::remove(file("LATER.DFM"));
    setUp(Second, First);
    select(QStringLiteral("LATER.TXT"));
    convert();
    EXPECT_EQ(result(), QStringLiteral("Terminé"));
    EXPECT_EQ(readFile(file("LATER.DFM")), laterForm());
}

TEST_F(Wizard, AFileThatDoesNotConvertOrHasVanishedSaysSo) {
    writeFile(file("DAMAGED.DFM"), damagedForm());
    writeFile(file("NOTFORM.TXT"), "Ceci n'est pas un formulaire.\r\n");
    // Stands where the output of NOTFORM.TXT would go, to show that a failed conversion leaves an
    // existing file as it was.
    writeFile(file("NOTFORM.DFM"), sampleForm());
    writeFile(file("GONE.DFM"), sampleForm());
    const QString failed =
        QStringLiteral("Echec lors de la conversion - peut-être un fichier invalide");

    setUp(First, First);
    select(QStringLiteral("DAMAGED.DFM"));
    convert();
    EXPECT_EQ(result(), failed);
    EXPECT_FALSE(fs::exists(file("DAMAGED.TXT")));

    select(QStringLiteral("GONE.DFM"));
    // Removed after being selected and without an Update(), so the list still names it when the
    // button is clicked.
    fs::remove(file("GONE.DFM"));
    convert();
    EXPECT_EQ(result(), QStringLiteral("Fichier non trouvé : ") + qfile("GONE.DFM"));
    EXPECT_FALSE(fs::exists(file("GONE.TXT")));
    // The one entry is DAMAGED.DFM, which was tried and failed.
    EXPECT_TRUE(w().converted.size() == 1u) << "a vanished file is not converted";

    setUp(Second, First);
    select(QStringLiteral("NOTFORM.TXT"));
    convert();
    EXPECT_EQ(result(), failed);
    EXPECT_EQ(readFile(file("NOTFORM.DFM")), sampleForm()) << "the form beside it is kept";
}

TEST_F(Wizard, AWholeDirectoryCountsTheFilesThatConvertedUnderTheHourglass) {
    writeFile(file("A.DFM"), sampleForm());
    writeFile(file("B.DFM"), damagedForm());
    writeFile(file("c.dfm"), sampleForm());
    writeFile(file(".HIDDEN.DFM"), sampleForm());
    writeFile(file("NOTES.TXT"), "Notes\r\n");
    // A directory whose name fits the mask: it must be passed over, like the hidden file.
    fs::create_directory(file("SUB.DFM"));

    setUp(First, Second);
    convert();
    EXPECT_EQ(result(), QStringLiteral("2 fichier(s) convertis correctement"));
    EXPECT_EQ(readFile(file("A.TXT")), sampleText());
    EXPECT_EQ(readFile(file("c.TXT")), sampleText());
    EXPECT_FALSE(fs::exists(file("B.TXT")));
    EXPECT_FALSE(fs::exists(file(".HIDDEN.TXT")));
    // Three are tried, A, B and c, and two counted, since the damaged B.DFM fails.
    EXPECT_EQ(w().converted.size(), 3u);
    EXPECT_TRUE(w().underHourglass == std::vector<bool>(3, true));
    // The hourglass must be taken off again even though one file of the run failed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Back to forms: the texts just written convert, the notes do not; "c.TXT" replaces the
    // form it came from, "c.dfm", rather than making a "c.DFM" beside it.
    fs::remove(file("A.DFM"));
    // Other content than the form's, so that the comparison below proves the file was rewritten.
    writeFile(file("c.dfm"), "old");
    setUp(Second, Second);
    convert();
    EXPECT_EQ(result(), QStringLiteral("2 fichier(s) convertis correctement"));
    EXPECT_EQ(readFile(file("A.DFM")), sampleForm());
    EXPECT_EQ(readFile(file("c.dfm")), sampleForm());
    EXPECT_FALSE(fs::exists(file("c.DFM")));
    EXPECT_FALSE(fs::exists(file("NOTES.DFM")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Wizard, AFileThatVanishesDuringARunIsNotCounted) {
    const std::vector<std::string> names = {"ONE.DFM", "TWO.DFM", "THREE.DFM"};
    for (const std::string& name : names) {
        writeFile(file(name), sampleForm());
    }
    // Acts during the first file only and removes one of the other two, whichever file comes
    // first. If ONE.DFM is first, TWO.DFM goes, and ONE and THREE convert: three tried, two
    // counted.
    w().beforeEach = [&](const QString& path) {
        if (w().converted.size() != 1) {
            return;
        }
        for (const std::string& name : names) {
            if (qfile(name) != path) {
                fs::remove(file(name));
                return;
            }
        }
    };
    setUp(First, Second);
    convert();
    EXPECT_EQ(result(), QStringLiteral("2 fichier(s) convertis correctement"));
    // The vanished file is still handed to the conversion, so the run does not look at the
    // directory again between files.
    EXPECT_EQ(w().converted.size(), 3u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Wizard, ADirectoryWithoutMatchingFilesOrThatIsGoneConvertsNone) {
    writeFile(file("README.md"), "x");
    setUp(First, Second);
    convert();
    EXPECT_EQ(result(), QStringLiteral("0 fichier(s) convertis correctement"));

    const fs::path gone = fs::path(dir_.path()) / "gone";
    fs::create_directory(gone);
    w().DirectoryListBox1->setDirectory(QString::fromStdString(gone.string()));
    // Makes sure the process is not standing in the directory about to be removed, whatever
    // setDirectory() did to the current one.
    QDir::setCurrent(QString::fromStdString(dir_.path()));
    fs::remove(gone);
    setUp(Second, Second);
    convert();
    EXPECT_EQ(result(), QStringLiteral("0 fichier(s) convertis correctement"));
    // Covers both runs of this test: no file was even tried, neither README.md nor anything from
    // the removed directory.
    EXPECT_TRUE(w().converted.empty());
}

} // namespace
