// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconbuilder.h"
#include "iconconv/window/fIco2Bmp.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/filelistbox.h"
#include "platform/ui/filtercombobox.h"
#include "platform/ui/scripteddialogs.h"
#include "testsupport/waitfor.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace qb::testing;
namespace fs = std::filesystem;

// Drives the converter window as a user would, with mouse clicks on real icon files in a temporary
// directory, and checks the button, the preview, the messages and the bitmaps written. The fixture
// writes the icons first, then builds the window on that directory; a test opens the window, waits
// for it to be active, clicks and closes. Activation matters because it sets the mask, the filter
// and the button's caption. Messages go to scripted dialogs, which keep a record that the tests
// read.
const std::vector<std::uint32_t> sixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A 4-bit icon of one colour whose left column is transparent.
std::string plainIcon(std::uint32_t paletteIndex) {
    DibImage dib;
    dib.bitCount = 4;
    dib.palette = sixteenColours;
    // Index 9 of the palette is red (0xFF0000) and 12 is blue (0x0000FF), the two the fixture
    // uses.
    dib.pixels = fill(32, 32, [=](int x, int) { return x == 0 ? 0u : paletteIndex; });
    dib.mask = fillMask(32, 32, [](int x, int) { return x == 0; });
    return iconFile(dib);
}

class IconWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        writeFile(path("red.ico"), plainIcon(9));
        writeFile(path("BLUE.ICO"), plainIcon(12));
        DibImage mono;
        mono.bitCount = 1;
        mono.palette = {0x000000, 0xFFFFFF};
        mono.pixels.assign(32 * 32, 1);
        writeFile(path("two.ico"), iconFile({dibBytes(mono), dibBytes(mono)}));
        writeFile(path("notes.txt"), "not an icon");
        QDir(dir_.path()).mkdir(QStringLiteral("sub"));
        window_ = std::make_unique<TFormIco2Bmp>(dialogs_, nullptr);
        window_->DirectoryListBox1->setDirectory(dir_.path());
    }
    void TearDown() override {
        // The window goes before the directory it shows, and the working directory is put back
        // before dir_ is destroyed and removes the files.
        window_.reset();
        QDir::setCurrent(savedDirectory_);
    }

    std::string path(const std::string& name) const {
        return (fs::path(dir_.path().toStdString()) / name).string();
    }
    TFormIco2Bmp& w() { return *window_; }

    // Opens the window as the launcher does and waits for its activation.
    void open() {
        w().show();
        w().activateWindow();
        // Activation arrives through the event loop, so it has to be waited for. An ASSERT in a
        // helper only leaves the helper: after a failure here the test body goes on.
        ASSERT_TRUE(qb::testing::waitUntil([this] { return w().isActiveWindow(); }));
        QCoreApplication::processEvents();
    }
    // Closes it; the launcher becomes the active window again.
    void close() {
        w().hide();
        // Activating another window is what makes the next open() deliver a new activation to the
        // converter.
        launcher_.show();
        launcher_.activateWindow();
        ASSERT_TRUE(qb::testing::waitUntil([this] { return launcher_.isActiveWindow(); }));
    }

    void clickFile(const QString& name) {
        const auto found = w().FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Item rectangles are in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect rect = w().FileListBox1->visualItemRect(found.front());
        QTest::mouseClick(w().FileListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < window_->FileListBox1->count(); ++i) {
            names.append(window_->FileListBox1->item(i)->text());
        }
        return names;
    }

    QString savedDirectory_ = QDir::currentPath();
    QTemporaryDir dir_;
    // Declared before window_, which keeps a reference to it, so that it is destroyed after the
    // window.
    qb::ScriptedDialogs dialogs_;
    std::unique_ptr<TFormIco2Bmp> window_;
    QWidget launcher_;
};

TEST_F(IconWindow, TheCaptionFollowsTheFirstAndLaterActivations) {
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Ico -> Bmp"));
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("ICO -> BMP"));
    EXPECT_EQ(w().FileListBox1->mask(), QStringLiteral("*.ico"));
    EXPECT_FALSE(w().pbConvert->isEnabled());

    open();
    // The first activation changes the filter, and the change handler replaces the caption by the
    // one without spaces. On the second the filter is already the same, so the caption set by
    // FormActivate stays.
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("ICO->BMP"));
    EXPECT_EQ(w().FileListBox1->mask(), QStringLiteral("*.ICO"));
    EXPECT_EQ(w().FilterComboBox1->filter(), QStringLiteral("Icones (*.ICO) |*.ICO"));
    EXPECT_EQ(w().FilterComboBox1->itemText(0), QStringLiteral("Icones (*.ICO) "));
    // The mask ignores case: *.ICO lists red.ico too, while notes.txt is left out.
    EXPECT_EQ(listed(), (QStringList{"BLUE.ICO", "red.ico", "two.ico"}));
    close();

    open();
    EXPECT_EQ(w().pbConvert->text(), QStringLiteral("ICO -> BMP"));
    close();
}

TEST_F(IconWindow, ClickingAFileShowsItAndConvertWritesTheBitmapBesideIt) {
    open();
    EXPECT_FALSE(w().pbConvert->isEnabled());
    clickFile(QStringLiteral("red.ico"));
    EXPECT_TRUE(w().pbConvert->isEnabled());
    ASSERT_TRUE(w().previewIcon().has_value());
    EXPECT_EQ(w().Image1->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(w().Image1->pixmap().toImage().pixel(5, 5), qRgb(0xFF, 0, 0));
    // Column 0 is masked out, so the preview is transparent there; the bitmap checked below has
    // white instead.
    EXPECT_EQ(qAlpha(w().Image1->pixmap().toImage().pixel(0, 5)), 0);

    QTest::mouseClick(w().pbConvert, Qt::LeftButton);
    EXPECT_TRUE(dialogs_.calls.empty());
    const BmpFile bmp = parseBmp24(readFile(path("red.bmp")));
    EXPECT_EQ(bmp.width, 32);
    EXPECT_EQ(bmp.height, 32);
    EXPECT_EQ(bmp.bitCount, 24);
    for (int y = 0; y < 32; ++y) {
        EXPECT_EQ(bmp.pixels[static_cast<std::size_t>(y * 32)], 0xFFFFFFu);
        EXPECT_EQ(bmp.pixels[static_cast<std::size_t>(y * 32 + 31)], 0xFF0000u);
    }

    // A second file replaces the preview; converting again overwrites.
    clickFile(QStringLiteral("BLUE.ICO"));
    EXPECT_EQ(w().Image1->pixmap().toImage().pixel(5, 5), qRgb(0, 0, 0xFF));
    QTest::mouseClick(w().pbConvert, Qt::LeftButton);
    // Pixel 40 is column 8 of row 1 (40 - 32), well inside the blue part.
    EXPECT_EQ(parseBmp24(readFile(path("BLUE.bmp"))).pixels[40], 0x0000FFu);
    // Foreign content in the output proves that the next click really writes the file again.
    writeFile(path("BLUE.bmp"), "stale");
    QTest::mouseClick(w().pbConvert, Qt::LeftButton);
    EXPECT_EQ(parseBmp24(readFile(path("BLUE.bmp"))).pixels[40], 0x0000FFu);
    EXPECT_TRUE(dialogs_.calls.empty());
    close();
}

TEST_F(IconWindow, AnIconWithTwoImagesIsRefusedAndCannotBeConverted) {
    open();
    // A good icon is loaded first, so that there is a preview, an icon and an enabled button for
    // the failed load to clear.
    clickFile(QStringLiteral("red.ico"));
    clickFile(QStringLiteral("two.ico"));
    const auto boxes = dialogs_.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, qb::MsgKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Image icône incorrecte"));
    EXPECT_FALSE(w().pbConvert->isEnabled());
    EXPECT_FALSE(w().previewIcon().has_value());
    EXPECT_TRUE(w().Image1->pixmap().isNull());
    close();
}

TEST_F(IconWindow, ReadingTheListAnewDisablesConvertReopeningKeepsTheState) {
    open();
    clickFile(QStringLiteral("red.ico"));
    close();
    open();
    // The mask did not change on reopening, so the list was not read again and the selection is
    // still there.
    EXPECT_TRUE(w().pbConvert->isEnabled());
    EXPECT_EQ(w().FileListBox1->fileName(), QString::fromStdString(path("red.ico")));

    // Changing directory reads the list anew without a selection, which disables the button.
    w().DirectoryListBox1->setDirectory(QString::fromStdString(path("sub")));
    EXPECT_FALSE(w().pbConvert->isEnabled());
    EXPECT_TRUE(listed().isEmpty());
    QTest::mouseClick(w().pbConvert, Qt::LeftButton); // disabled: nothing happens
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path().toStdString())) {
        EXPECT_NE(entry.path().extension(), ".bmp") << entry.path();
    }
    EXPECT_TRUE(dialogs_.calls.empty());
    close();
}

TEST_F(IconWindow, ABitmapNameThatLeadsToTheIconIsRefused) {
    const std::string icon = readFile(path("red.ico"));
    // The bitmap name worked out for red.ico is now a link back to the icon.
    fs::create_symlink("red.ico", path("red.bmp"));
    open();
    clickFile(QStringLiteral("red.ico"));
    QTest::mouseClick(w().pbConvert, Qt::LeftButton);
    const auto boxes = dialogs_.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QString::fromStdString("Le fichier " + path("red.bmp") + " est aussi le fichier lu " +
                                     path("red.ico") + " : il ne peut pas être remplacé"));
    EXPECT_EQ(readFile(path("red.ico")), icon);
    close();
}

TEST_F(IconWindow, AnOutputThatCannotBeCreatedIsReported) {
    // A directory that already has the output's name is what makes the creation fail.
    fs::create_directory(path("red.bmp"));
    open();
    clickFile(QStringLiteral("red.ico"));
    QTest::mouseClick(w().pbConvert, Qt::LeftButton);
    const auto boxes = dialogs_.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ne peut créer le fichier ") +
                                 QString::fromStdString(path("red.bmp")) +
                                 QStringLiteral(" : c'est un répertoire"));
    close();
}

} // namespace
