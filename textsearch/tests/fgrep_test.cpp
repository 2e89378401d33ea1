// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/window/fGrep.h"

#include "platform/core/errors.h"
#include "platform/ui/explorerbutton.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/scripteddialogs.h"
#include "testsupport/tempdir.h"
#include "testsupport/waitfor.h"
#include "textsearch/window/hitlistbox.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <latch>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qb::DialogCall;
using qb::MsgKind;
using qb::testing::readFile;
using qb::testing::TempDir;

// Drives the search window through its own widgets and checks what a user would see: listed hits,
// status line, message boxes and the saved settings. Each test gets a new window over a temporary
// directory, with scripted dialogs that record the boxes. A search runs on worker threads and its
// hits reach the window only while events are handled, so a test starts it, then runs an event
// loop until searchEnded. Tests that need an exact moment pass a callback that receives file paths
// on the worker, and there hold the worker on a latch or change the file on disk.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The names stay in the order directory_iterator yields them, which the standard leaves
// unspecified. Sorting them would break the callers, which expect hits in this order and pick the
// first, third or last searched file from it. Subdirectories are listed too, so a caller that
// wants only files must filter them.
std::vector<std::string> listingOrder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Members are built in declaration order and destroyed in reverse. settings and src need tmp, and
// form uses dialogs and settings, so form has to stay last: it then goes away before the things it
// uses.
class FormGrep : public ::testing::Test {
protected:
    TempDir tmp;
    qb::ScriptedDialogs dialogs;
    // Only a path at first. No file exists there until the window saves its fields, so a test
    // starts from the defaults.
    std::string settings = tmp.path() + "/quillbox.Ini";
    std::string src = tmp.path() + "/src";
    std::unique_ptr<TFormGrep> form = std::make_unique<TFormGrep>(dialogs, settings);

    void SetUp() override { form->show(); }

    // Starts a search; the hits arrive while the window handles its events.
    void startSearch(const std::string& directory,
                     const QString& expression = QStringLiteral("hit"), bool subDirs = false) {
        // Four inputs are set on each call, so nothing is left over from an earlier search.
        // CheckCase and CheckRegex are not touched and keep what the test chose.
        form->EditDirectory->setText(q(directory));
        form->EditFileMask->setText(QStringLiteral("*.*"));
        form->EditExpression->setText(expression);
        form->CheckSubDir->setChecked(subDirs);
        form->BtnSearch->click();
    }

    // Lets the window handle its events until the running search has ended.
    void waitForSearchEnd() {
        // The check is needed because a refused or finished search emits no further searchEnded,
        // and the loop would then never quit. No events are handled between the check and the
        // connect, so an end that is delivered as an event cannot slip through there.
        if (form->isSearching()) {
            QEventLoop loop;
            QObject::connect(form.get(), &TFormGrep::searchEnded, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    void searchIn(const std::string& directory, const QString& expression = QStringLiteral("hit"),
                  bool subDirs = false) {
        startSearch(directory, expression, subDirs);
        waitForSearchEnd();
    }

    // One worker stops inside the file `held` until released, while the test plays the
    // user at the window.
    struct HeldFile {
        // Compared as a whole string with the path the search passes in, so it must be spelled the
        // same way: the directory as typed, a slash, then the name.
        std::string held;
        // Counted down by the worker on reaching the file. A latch cannot be reset, so one
        // HeldFile serves one search; a second visit to the file would take the count below zero,
        // which std::latch forbids.
        std::latch reached{1};
        // The worker blocks on this inside the callback. It must be counted down before the window
        // is destroyed, since the window joins its workers and would otherwise wait forever.
        std::latch release{1};
        // The callback captures this, so the HeldFile must not move and must outlive the search.
        // As a local of the test it dies before the fixture's form, hence the search has to be
        // over, or the form reset, before the test returns.
        qb::TreeSearchOptions options(unsigned workers = 1) {
            return {workers, [this](const std::string& path) {
                        if (path == held) {
                            reached.count_down();
                            release.wait();
                        }
                    }};
        }
    };

    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < form->ListBoxFiles->count(); ++i) {
            texts.push_back(form->ListBoxFiles->item(i)->text());
        }
        return texts;
    }
};

TEST_F(FormGrep, FirstOpeningHasTheDefaultsAndClosingKeepsTheFields) {
    EXPECT_EQ(form->EditDirectory->text(), QStringLiteral("."));
    EXPECT_EQ(form->EditFileMask->text(), QStringLiteral("*.*"));
    EXPECT_EQ(form->EditExpression->text(), QStringLiteral("*.*"));
    EXPECT_EQ(form->EditBrowser->text(), QStringLiteral("xdg-open"));
    EXPECT_FALSE(form->CheckCase->isChecked());
    EXPECT_FALSE(form->CheckSubDir->isChecked());
    EXPECT_FALSE(form->CheckRegex->isChecked());
    // The & marks the g as the mnemonic letter; text() returns it as part of the caption.
    EXPECT_EQ(form->CheckRegex->text(), QStringLiteral("Expression ré&gulière"));
    // Opening the window alone writes nothing. The file appears only once the window is closed
    // below.
    EXPECT_FALSE(fs::exists(settings));

    form->EditDirectory->setText(QStringLiteral("/home/moi/projets"));
    form->EditExpression->setText(QStringLiteral("été"));
    form->CheckSubDir->setChecked(true);
    form->CheckRegex->setChecked(true);
    form->BtnQuit->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Lines end in CRLF, é is stored as the UTF-8 bytes C3 A9, and a check box becomes 0 or 1.
    // Fields that were not edited, such as Filtre, are written as well.
    EXPECT_EQ(readFile(settings), "[Grep]\r\n"
                                  "Repertoire=/home/moi/projets\r\n"
                                  "Filtre=*.*\r\n"
                                  "Expression=\xC3\xA9t\xC3\xA9\r\n"
                                  "Programme=xdg-open\r\n"
                                  "maj-min=0\r\n"
                                  "sous-rep=1\r\n"
                                  "regex=1\r\n");

    // A second window on the same path stands for the next run of the program: what it shows can
    // only come from the file.
    TFormGrep next(dialogs, settings);
    next.show();
    EXPECT_EQ(next.EditDirectory->text(), QStringLiteral("/home/moi/projets"));
    EXPECT_EQ(next.EditExpression->text(), QStringLiteral("été"));
    EXPECT_TRUE(next.CheckSubDir->isChecked());
    EXPECT_TRUE(next.CheckRegex->isChecked());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FormGrep, AWrongInputIsReportedAndTheFocusGoesToItsField) {
    fs::create_directories(src);
    struct Case {
        std::string directory;
        QString mask;
        QString expression;
        QString message;
        QWidget* field;
    };
    // Each row passes the check that stopped the row before it. The first has three wrong inputs
    // but reports only the directory, which fixes the order of the checks: directory, mask,
    // expression.
    const Case cases[] = {
        {src + "/missing", "", "", q("Répertoire non trouvé : " + src + "/missing"),
         form->EditDirectory},
        {src, "", "", QStringLiteral("Vous devez spécifier un masque. Par exemple: *.*"),
         form->EditFileMask},
        {src, "*.*", "", QStringLiteral("La sequence recherchée ne peut être vide"),
         form->EditExpression},
    };
    for (const Case& c : cases) {
        // The old hit and status show what a refused click changes: the list is emptied, while the
        // status line keeps its text.
        form->ListBoxFiles->addItem(QStringLiteral("Ligne 1 - old"));
        form->StatusText->setText(QStringLiteral("Trouvés : 1"));
        // Moves the focus away from the fields, so that the check below proves the window put it
        // on the wrong one.
        form->BtnSearch->setFocus();
        form->EditDirectory->setText(q(c.directory));
        form->EditFileMask->setText(c.mask);
        form->EditExpression->setText(c.expression);
        dialogs.clear();
        form->BtnSearch->click();

        ASSERT_EQ(dialogs.messages().size(), 1U) << c.message.toStdString();
        const DialogCall box = dialogs.messages().front();
        EXPECT_EQ(box.kind, MsgKind::Error);
        EXPECT_EQ(box.title, QStringLiteral("Erreur"));
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.buttons, qb::MsgButtons(qb::MsgButton::OK));
        // focusWidget() gives the child that last took the focus in this window, even when the
        // window is not the active one, as may happen in a test run.
        EXPECT_EQ(form->focusWidget(), c.field) << c.message.toStdString();
        EXPECT_EQ(form->ListBoxFiles->count(), 0);
        EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : 1"));
    }
}

// A pattern that does not compile is refused like a wrong field: the box holds PCRE2's
// message, the focus goes back to the expression and no search starts. A good one runs, and
// a file it backtracks on without end is reported once while the search goes on.
TEST_F(FormGrep, RegularExpressionsAreCheckedThenSearched) {
    tmp.write("src/a.pas", "x\r\n  TForm12 = class\r\n");
    // Forty letters can be split among the nested repeats of ^(a+)+$ in 2^39 ways, and the final !
    // makes each of them fail. The match therefore runs into a limit instead of ending with a
    // plain no.
    tmp.write("src/slow.pas", std::string(40, 'a') + "!\r\n");
    form->CheckRegex->setChecked(true);
    form->ListBoxFiles->addItem(QStringLiteral("Ligne 1 - old"));
    form->BtnSearch->setFocus();
    // The group is never closed. The pattern is 12 characters long, and the reported position 12
    // is its end, where the parenthesis was still missing.
    startSearch(src, QStringLiteral("TForm([0-9]+"));
    EXPECT_FALSE(form->isSearching());
    ASSERT_EQ(dialogs.messages().size(), 1U);
    EXPECT_EQ(dialogs.messages().front().kind, MsgKind::Error);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral(
                  "Expression régulière incorrecte (position 12) : missing closing parenthesis"));
    EXPECT_EQ(form->focusWidget(), form->EditExpression);
    EXPECT_EQ(form->ListBoxFiles->count(), 0);

    dialogs.clear();
    searchIn(src, QStringLiteral("^(a+)+$|tform[0-9]+ ="));
    EXPECT_EQ(entries(), QStringList{q("Ligne 2 - " + src + "/a.pas")});
    ASSERT_EQ(dialogs.messages().size(), 1U);
    EXPECT_EQ(dialogs.messages().front().text,
              q("Expression trop complexe pour " + src + "/slow.pas"));
    EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : 1"));

    // Off, the same text is plain again.
    form->CheckRegex->setChecked(false);
    dialogs.clear();
    // As plain text the open parenthesis is an ordinary character. No file holds this exact text,
    // so the search ends with no hit and no box.
    searchIn(src, QStringLiteral("TForm([0-9]+"));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(form->ListBoxFiles->count(), 0);
}

TEST_F(FormGrep, SearchListsHitsReportsUnopenedFilesAndCounts) {
    tmp.write("src/a.pas", "x\r\nBEGIN\r\n");
    tmp.write("src/b.pas", "begin");
    tmp.write("src/c.pas", "begin");
    tmp.write("src/d.pas", "nothing");
    // Taken before the search, because the callback removes a file and a later listing would lack
    // it.
    const auto order = listingOrder(src);
    // The first file in the listing goes away after the search listed the directory.
    form->setSearchOptions({0, [gone = src + "/" + order[0]](const std::string& path) {
                                if (path == gone) {
                                    fs::remove(path);
                                }
                            }});
    searchIn(src, QStringLiteral("begin"));

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].kind, MsgKind::Plain);
    EXPECT_EQ(messages[0].text, q("Fichier non trouvé : " + src + "/" + order[0]));
    QStringList expected;
    for (const auto& name : order) {
        if (name != order[0] && name != "d.pas") {
            expected.push_back(
                q((name == "a.pas" ? "Ligne 2 - " : "Ligne 1 - ") + src + "/" + name));
        }
    }
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : %1").arg(expected.size()));
    // The field keeps the expression as typed.
    EXPECT_EQ(form->EditExpression->text(), QStringLiteral("begin"));

    // Reopening the window shows the same hits and status.
    form->hide();
    form->show();
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : %1").arg(expected.size()));
}

// A box that runs the window's events while it is shown, as a modal box does.
class LiveBoxes final : public qb::Dialogs {
public:
    // recorded is kept as a reference and must outlive this object. whileShown must hold a
    // function, since calling an empty std::function throws.
    LiveBoxes(qb::Dialogs& recorded, std::function<void()> whileShown)
        : recorded_(recorded), whileShown_(std::move(whileShown)) {}
    qb::MsgButton messageDlg(QWidget* parent, const QString& text, MsgKind kind,
                             qb::MsgButtons buttons) override {
        // Runs before the call is passed on, so the hook sees the window as it is while the box is
        // open and not yet answered.
        whileShown_();
        return recorded_.messageDlg(parent, text, kind, buttons);
    }
    // This and the other dialogs below are passed straight on; only message boxes run the hook.
    std::optional<QString> openFileName(QWidget* p, const QString& t, const QString& i,
                                        const QString& f) override {
        return recorded_.openFileName(p, t, i, f);
    }
    std::optional<QStringList> openFileNames(QWidget* p, const QString& t, const QString& i,
                                             const QString& f) override {
        return recorded_.openFileNames(p, t, i, f);
    }
    std::optional<QString> saveFileName(QWidget* p, const QString& t, const QString& i,
                                        const QString& f, const QString& e) override {
        return recorded_.saveFileName(p, t, i, f, e);
    }
    std::optional<QString> selectDirectory(QWidget* p, const QString& t, const QString& i,
                                           bool c) override {
        return recorded_.selectDirectory(p, t, i, c);
    }
    bool printDialog(QWidget* p, QPrinter& printer, bool& toFile) override {
        return recorded_.printDialog(p, printer, toFile);
    }
    bool printerSetupDialog(QWidget* p, QPrinter& printer) override {
        return recorded_.printerSetupDialog(p, printer);
    }

private:
    qb::Dialogs& recorded_;
    std::function<void()> whileShown_;
};

TEST_F(FormGrep, ResultsBehindANotFoundBoxWaitUntilItIsClosed) {
    for (int i = 0; i < 10; ++i) {
        tmp.write("src/f" + std::to_string(i) + ".txt", "hit");
    }
    const auto order = listingOrder(src);
    const std::string gone = src + "/" + order[0];
    const std::string last = src + "/" + order.back();
    std::latch lastReached(1);
    // Stays at -1 if no box is shown, which keeps that case apart from a box during which nothing
    // was listed.
    int listedWhileShown = -1;
    LiveBoxes boxes(dialogs, [&] {
        lastReached.wait(); // the worker is at the last file: every earlier one was searched
        // Gives hits that are already waiting the chance to be listed. They must not be, or they
        // would appear before the user has closed the box about an earlier file.
        QCoreApplication::processEvents();
        listedWhileShown = form->ListBoxFiles->count();
    });
    // The fixture's window talks to dialogs directly, so it is replaced by one that goes through
    // boxes.
    form = std::make_unique<TFormGrep>(boxes, settings);
    form->show();
    // With one worker the files are taken in listing order, so reaching the last one means the
    // others are done. The callback refers to locals of this test, which stay alive until
    // form.reset() at the end.
    form->setSearchOptions({1, [&](const std::string& path) {
                                if (path == gone) {
                                    fs::remove(path);
                                } else if (path == last) {
                                    lastReached.count_down();
                                }
                            }});
    searchIn(src);
    EXPECT_EQ(listedWhileShown, 0);
    ASSERT_EQ(dialogs.messages().size(), 1U);
    EXPECT_EQ(dialogs.messages()[0].text, q("Fichier non trouvé : " + gone));
    // Ten files were written and one was removed before it could be read.
    EXPECT_EQ(entries().size(), 9);
    EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : 9"));
    form.reset(); // before the boxes it uses
}

TEST_F(FormGrep, AReadErrorEndsTheSearchInTheErrorBox) {
    tmp.write("src/a.txt", "hit");
    tmp.write("src/b.txt", "hit");
    // Enough files below sub to keep the other workers busy while the top directory runs into its
    // error.
    for (int i = 0; i < 50; ++i) {
        tmp.write("src/sub/f" + std::to_string(i) + ".txt", "hit");
    }
    const auto order = listingOrder(src);
    std::vector<std::string> files;
    // sub may stand anywhere in the listing. Without it, files[0] and files[1] are the first two
    // files the search reports from src.
    std::copy_if(order.begin(), order.end(), std::back_inserter(files),
                 [](const std::string& name) { return name != "sub"; });
    form->setSearchOptions({4, [broken = src + "/" + files[1]](const std::string& path) {
                                if (path == broken) {
                                    fs::remove(path);
                                    // Opens, and fails its first read: a process's memory
                                    // read where nothing is mapped.
                                    fs::create_symlink("/proc/self/mem", path);
                                }
                            }});
    searchIn(src, QStringLiteral("hit"), true);
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].kind, MsgKind::Error);
    // The expected text is built from the same errno, so the test does not depend on how the
    // system words EIO.
    EXPECT_EQ(messages[0].text, q(qb::EInOutError::fromErrno(EIO).what()));
    // The hits of the subdirectory, found by other workers meanwhile, are dropped.
    EXPECT_EQ(entries(), QStringList{q("Ligne 1 - " + src + "/" + files[0])});
    // The status line stays on the file that failed; no total is shown for a search that broke
    // off.
    EXPECT_EQ(form->StatusText->text(), q(src + "/" + files[1]));
    EXPECT_FALSE(form->isSearching());
}

TEST_F(FormGrep, ASecondClickDuringASearchDoesNothing) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        tmp.write(std::string("src/") + name, "hit");
    }
    // Holding the second of three files keeps the search running in its middle while the button is
    // clicked again.
    HeldFile hold{src + "/" + listingOrder(src)[1]};
    form->setSearchOptions(hold.options());
    startSearch(src);
    hold.reached.wait();
    EXPECT_TRUE(form->isSearching());
    // No file contains this text. If the second click started a search of its own, the three hits
    // expected below would not be there.
    form->EditExpression->setText(QStringLiteral("other"));
    form->BtnSearch->click();
    hold.release.count_down();
    waitForSearchEnd();
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : 3"));
}

// While a worker is held inside a file, the window lists what came before it, shows that
// file on the status line, handles a posted event, and closes at once.
TEST_F(FormGrep, TheWindowStaysLiveWhileAFileIsReadAndClosesAtOnce) {
    for (int i = 0; i < 20; ++i) {
        tmp.write("src/f" + std::to_string(i) + ".txt", "hit");
    }
    const auto order = listingOrder(src);
    // Two files come before the held one, so exactly two hits can be listed while the worker
    // waits.
    HeldFile hold{src + "/" + order[2]};
    form->setSearchOptions(hold.options());
    startSearch(src);
    hold.reached.wait();

    bool handled = false;
    // The queued connection matters: a direct call on the same thread would run at once and prove
    // nothing about the event loop.
    QMetaObject::invokeMethod(
        form.get(), [&] { handled = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    EXPECT_EQ(entries(), (QStringList{q("Ligne 1 - " + src + "/" + order[0]),
                                      q("Ligne 1 - " + src + "/" + order[1])}));
    EXPECT_EQ(form->StatusText->text(), q(src + "/" + order[2]));

    // Quits while the worker is still inside the file. The window has to end the search on its
    // side without waiting for that worker.
    form->BtnQuit->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->isSearching());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->StatusText->text(), QStringLiteral("Trouvés : 2"));
    EXPECT_TRUE(fs::exists(settings)); // hiding saved the fields
    // Has to come before form.reset(), which joins the worker. The events handled next would
    // deliver any late result, and the list must stay at two.
    hold.release.count_down();
    QCoreApplication::processEvents();
    EXPECT_EQ(entries().size(), 2); // nothing more after the close
    form.reset();                   // the workers are joined with the window
}

TEST_F(FormGrep, TheViewerGetsTheHitsPathAsOneArgument) {
    // The script writes each argument followed by a zero byte to a side file and then renames it.
    // The record thus appears complete or not at all, so waiting for its existence is enough.
    const std::string script =
        tmp.write("my viewer.sh", "#!/bin/sh\n"
                                  "printf '%s\\0' \"$@\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::string record = tmp.path() + "/args";
    // Quotes, spaces, semicolons and $(...) are all legal in a file name. If a shell read this one
    // as a command, it could create a file named pwned.
    const std::string name = "it's a \"b\" $(touch x) ; touch pwned; x-y.txt";
    tmp.write("src/" + name, "hit");
    searchIn(src);
    ASSERT_EQ(form->ListBoxFiles->count(), 1);
    form->ListBoxFiles->setCurrentRow(0);

    // The script's path contains a space and needs its quotes; record is a fixed argument, and the
    // hit's path is added after it.
    form->EditBrowser->setText(q("'" + script + "' " + record));
    form->ListBoxFilesDblClick();
    ASSERT_TRUE(qb::testing::waitUntil([&] { return fs::exists(record); }));
    // Two zero-terminated strings mean exactly two arguments, so the path arrived whole and
    // unchanged.
    EXPECT_EQ(readFile(record), record + '\0' + src + "/" + name + '\0');
    // The viewer's working directory is not assumed, so the places where the file could turn up
    // are checked one by one.
    EXPECT_FALSE(fs::exists(src + "/pwned"));
    EXPECT_FALSE(fs::exists(tmp.path() + "/pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(FormGrep, AHitThatCannotBeShownSaysWhyInTheErrorBox) {
    tmp.write("src/a.txt", "hit");
    searchIn(src);
    ASSERT_EQ(form->ListBoxFiles->count(), 1);
    form->ListBoxFiles->setCurrentRow(0);
    // A viewer made of blanks counts as none. The last message names only the program, without its
    // quotes and without the --vite argument.
    const struct {
        const char* viewer;
        const char* message;
    } cases[] = {
        {"", "Aucun programme de visualisation"},
        {" \t ", "Aucun programme de visualisation"},
        {"'/nulle part/visionneuse' --vite",
         "Impossible de lancer \u00AB\u00A0/nulle part/visionneuse\u00A0\u00BB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer);
        dialogs.calls.clear();
        form->EditBrowser->setText(QString::fromUtf8(c.viewer));
        // As the list's double-click reaches the window, through the handler guard.
        Q_EMIT form->ListBoxFiles->itemDoubleClicked(form->ListBoxFiles->item(0));
        ASSERT_EQ(dialogs.messages().size(), 1U);
        EXPECT_EQ(dialogs.messages()[0].kind, qb::MsgKind::Error);
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.message));
    }
}

TEST_F(FormGrep, DoubleClickWithoutAHitReportsTheListError) {
    // With no current hit the handler fails. guarded reports that as a box and returns false
    // instead of letting the error reach the test.
    EXPECT_FALSE(qb::guarded(dialogs, form.get(), [&] { form->ListBoxFilesDblClick(); }));
    ASSERT_EQ(dialogs.messages().size(), 1U);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Index liste hors bornes"));
}

TEST_F(FormGrep, BrowsingForDirectoryAndViewer) {
    fs::create_directories(src);
    form->EditDirectory->setText(QStringLiteral("."));
    // nullopt plays a cancelled dialog: the field must keep its text, yet the call is still
    // recorded.
    dialogs.answerDirectory(std::nullopt);
    form->BtnSetDir->click();
    EXPECT_EQ(form->EditDirectory->text(), QStringLiteral("."));
    dialogs.answerDirectory(q(src));
    form->BtnSetDir->click();
    EXPECT_EQ(form->EditDirectory->text(), q(src)); // case kept: it names the directory
    ASSERT_EQ(dialogs.calls.size(), 2U);
    EXPECT_EQ(dialogs.calls[0].type, DialogCall::Type::SelectDirectory);
    EXPECT_EQ(dialogs.calls[0].initialPath, QStringLiteral("."));
    EXPECT_FALSE(dialogs.calls[0].allowCreate);

    // The field holds a command line, not a bare path. The dialog must open on the program alone,
    // unquoted and without --new.
    form->EditBrowser->setText(QStringLiteral("'/opt/Old Viewer/view' --new"));
    dialogs.answerFile(std::nullopt);
    form->BtnSetBrowser->click();
    EXPECT_EQ(form->EditBrowser->text(), QStringLiteral("'/opt/Old Viewer/view' --new"));
    dialogs.answerFile(QStringLiteral("/opt/My Viewer/view"));
    form->BtnSetBrowser->click();
    // The chosen path is quoted because of its space, and the old program's argument is gone.
    EXPECT_EQ(form->EditBrowser->text(), QStringLiteral("'/opt/My Viewer/view'"));
    // Calls add up over the whole test: 0 and 1 are the directory dialogs, 2 and 3 the file
    // dialogs.
    ASSERT_EQ(dialogs.calls.size(), 4U);
    EXPECT_EQ(dialogs.calls[2].type, DialogCall::Type::OpenFile);
    EXPECT_EQ(dialogs.calls[2].initialPath, QStringLiteral("/opt/Old Viewer/view"));
    EXPECT_EQ(dialogs.calls[2].filter, QStringLiteral("Programmes (*)|*"));
}

// Accepts every drag, as a window of another program that takes files would.
class DropTarget : public QWidget {
public:
    // Qt passes drag events only to widgets that accept drops.
    DropTarget() { setAcceptDrops(true); }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
};

TEST_F(FormGrep, DraggingAHitHandsOutItsFileAndOurWindowsRefuseIt) {
    tmp.write("src/a - b.txt", "hit");
    // The hit's path is relative, as with the default directory ".".
    struct WorkingDirectory {
        // Set before the constructor body changes the directory, so it holds the old one. The
        // working directory belongs to the whole process; the destructor restores it even when an
        // ASSERT leaves the test early.
        fs::path before = fs::current_path();
        explicit WorkingDirectory(const fs::path& dir) { fs::current_path(dir); }
        ~WorkingDirectory() { fs::current_path(before); }
    } inTmp(tmp.path());
    searchIn("src");
    ASSERT_EQ(form->ListBoxFiles->count(), 1);
    form->ListBoxFiles->setCurrentRow(-1);
    EXPECT_TRUE(form->DropServerFileDrop().isEmpty());
    form->ListBoxFiles->setCurrentRow(0);
    // The entry reads "Ligne 1 - src/a - b.txt", so the path begins after the first " - " and the
    // second belongs to the name.
    EXPECT_EQ(form->DropServerFileDrop(), QStringList{QStringLiteral("src/a - b.txt")});

    std::unique_ptr<QMimeData> data(qb::THitListBox::dragData(form->DropServerFileDrop()));
    // The relative path becomes an absolute URL, since the receiving program may have another
    // working directory.
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(q(tmp.path() + "/src/a - b.txt"))});

    DropTarget target;
    // Builds a new event for each try, so that an earlier acceptance cannot carry over.
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(enter()); // as another program would see it
    {
        // The refusal lasts as long as this object lives, hence the inner block.
        const qb::OwnWindowsRefuseHits refuse;
        EXPECT_FALSE(enter());
        // Other drags inside the program are left alone.
        QMimeData other;
        other.setText(QStringLiteral("x"));
        QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
        EXPECT_TRUE(event.isAccepted());
    }
}

TEST_F(FormGrep, FixedSizeAndTabOrder) {
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->objectName(), QStringLiteral("FormGrep"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Grep"));
    const std::vector<QWidget*> expected = {
        form->ListBoxFiles, form->EditDirectory, form->EditFileMask, form->EditExpression,
        form->BtnSetDir,    form->CheckCase,     form->CheckSubDir,  form->CheckRegex,
        form->EditBrowser,  form->BtnSetBrowser, form->BtnQuit,      form->BtnSearch};
    std::vector<QWidget*> chain;
    QWidget* w = form->ListBoxFiles;
    // The focus chain is a ring that also holds widgets Tab skips, such as labels, so these are
    // filtered out. The body runs before the test because the walk starts on the widget that ends
    // it. Twelve widgets are expected; the limit of 20 stops a walk that keeps collecting without
    // getting back to the start.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(form.get())) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != form->ListBoxFiles && chain.size() < 20);
    EXPECT_EQ(chain, expected);
}

} // namespace
