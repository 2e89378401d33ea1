// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/explorerbutton.h"
#include "platform/ui/gauge.h"
#include "platform/ui/headerbar.h"
#include "platform/ui/icons.h"
#include "platform/ui/notebook.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Small widgets are driven through their public calls and checked by the values they report, the
// signals and events they send, or the pixels they draw. The gauge, header and notebook tests
// concentrate on limits: values outside the range, sections not yet there and pages that do not
// exist. The button tests follow clicks and hint events, with StatusTips collecting the hints that
// arrive at the parent window. The icon tests render each icon to an image through render and
// compare the results.
TEST(Gauge, ShowsThePercentageDoneCutDownAndKeptWithinRange) {
    struct Case {
        int min, max, progress;
        int percent;
    };
    // The percentage is cut down and not rounded: 1 of 3 is 33, and 999 of 1000 is 99. It counts
    // from the minimum, so 15 in 10..20 is 5 of 10, or 50. In the last case, progress times 100
    // does not fit in a 32-bit int, so the calculation must avoid that overflow.
    const Case cases[] = {
        {0, 100, 0, 0},
        {0, 100, 50, 50},
        {0, 3, 1, 33},
        {0, 1000, 999, 99},
        {0, 3, 3, 100},
        {10, 20, 15, 50},
        {0, 10, 25, 100},
        {0, 10, -5, 0},
        {5, 5, 5, 0}, // an empty range
        {0, 2147483647, 2147483647, 100},
    };
    for (const Case& c : cases) {
        TGauge gauge;
        gauge.setMinValue(c.min);
        gauge.setMaxValue(c.max);
        gauge.setProgress(c.progress);
        EXPECT_EQ(gauge.percentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
        EXPECT_EQ(gauge.text(), QString::number(c.percent) + QLatin1Char('%'));
    }
    TGauge gauge;
    gauge.setMaxValue(4);
    // Six steps against a maximum of 4: the last two must leave the progress where it is.
    for (int i = 0; i < 6; ++i) {
        gauge.addProgress(1);
    }
    EXPECT_EQ(gauge.progress(), 4);
    EXPECT_EQ(gauge.text(), QStringLiteral("100%"));
}

TEST(ExplorerButton, HintCaptionAndClicks) {
    TExplorerButton button(icons::magnifier(), QStringLiteral("&Chercher"), QStringLiteral("Grep"));
    EXPECT_EQ(button.hint(), QStringLiteral("Grep"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Grep"));
    EXPECT_EQ(button.statusTip(), QStringLiteral("Grep"));
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(button.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(button.autoRaise());
    // An empty caption switches the button to showing its icon alone.
    button.setCaption(QString());
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonIconOnly);
    button.setButtonSize(40, 40);
    EXPECT_EQ(button.size(), QSize(40, 40));
    // Equal limits mean that a layout cannot stretch or shrink the button.
    EXPECT_EQ(button.minimumSize(), button.maximumSize());

    QSignalSpy clicked(&button, &QToolButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click arrives after disabling, so the count must stay at the one made before.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1) << "a disabled button ignores clicks";
}

// The launcher's hint line listens for status tips: the hint on entering, empty on leaving.
class StatusTips : public QObject {
public:
    QStringList seen;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            seen.append(static_cast<QStatusTipEvent*>(event)->tip());
        }
        // Only watches: returning false lets the event go on to the window as usual.
        return false;
    }
};

TEST(ExplorerButton, HintReachesTheWindowOnEnteringAndLeaving) {
    QWidget window;
    StatusTips tips;
    // The filter sits on the window and not on the button, so a hint is recorded only if it
    // travels up to the parent.
    window.installEventFilter(&tips);
    auto* button = new TExplorerButton(icons::clock(), QString(), QStringLiteral("Touch"), &window);
    // The events are sent directly, so the test needs neither a real pointer nor a visible window.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(tips.seen, (QStringList{QStringLiteral("Touch"), QString()}));
}

TEST(Header, SectionsHoldTheirTexts) {
    THeader header;
    EXPECT_EQ(header.sectionCount(), 1);
    header.setSectionText(0, QStringLiteral("23:00:00"));
    EXPECT_EQ(header.sectionText(0), QStringLiteral("23:00:00"));
    // Writing past the end adds the sections in between: from one section, setting index 2 gives
    // three, with an empty text at index 1.
    header.setSectionText(2, QStringLiteral("c"));
    EXPECT_EQ(header.sectionCount(), 3);
    EXPECT_EQ(header.sectionText(1), QString());
    // Replaces the whole list, so the count drops from 3 to 2 and the old texts are gone.
    header.setSections({QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(header.sectionCount(), 2);
    EXPECT_EQ(header.sectionText(1), QStringLiteral("y"));
    // Reading past the end gives an empty string and, unlike writing, is not expected to add
    // sections.
    EXPECT_EQ(header.sectionText(5), QString());
}

TEST(Notebook, PageIndexIgnoresPagesThatDoNotExist) {
    TNotebook book;
    for (const char* caption :
         {"Types de fichiers", "Combien de fichiers", "Conversion de fichiers"}) {
        book.addPage(QString::fromUtf8(caption));
    }
    EXPECT_EQ(book.pageIndex(), 0);
    book.setPageIndex(2);
    EXPECT_EQ(book.pageIndex(), 2);
    EXPECT_EQ(book.pageCaption(2), QStringLiteral("Conversion de fichiers"));
    // One past the last of three pages, then below the first; both must leave page 2 selected.
    book.setPageIndex(3);
    book.setPageIndex(-1);
    EXPECT_EQ(book.pageIndex(), 2);
}

QImage render(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal) {
    // Converting to one pixel format lets images be compared directly and gives each pixel an
    // alpha value.
    return icon.pixmap(QSize(side, side), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts faint edge pixels too, since any alpha above zero is enough.
            n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return n;
}

TEST(Icons, EachIconIsDrawnAtEverySizeAndNoTwoAreAlike) {
    const std::vector<QIcon> all = icons::all();
    std::vector<QImage> drawn;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (int side : {16, 25, 40}) {
            const QImage image = render(all[i], side);
            ASSERT_EQ(image.size(), QSize(side, side)) << i;
            // At least about a twentieth of the square must be drawn: more than 12 pixels at size
            // 16, 31 at 25 and 80 at 40. The upper check requires at least one fully transparent
            // pixel.
            EXPECT_GT(opaquePixels(image), side * side / 20) << "icon " << i << " at " << side;
            EXPECT_LT(opaquePixels(image), side * side) << "icon " << i << " fills its square";
        }
        const QImage normal = render(all[i], 32);
        EXPECT_NE(normal, render(all[i], 32, QIcon::Disabled)) << "icon " << i;
        // Compares only with the icons drawn before this one, so each pair is checked once and no
        // icon is compared with itself.
        for (std::size_t j = 0; j < drawn.size(); ++j) {
            EXPECT_NE(normal, drawn[j]) << "icons " << j << " and " << i;
        }
        drawn.push_back(normal);
    }
}

} // namespace
} // namespace qb
