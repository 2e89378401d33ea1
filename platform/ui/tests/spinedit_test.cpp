// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/spinedit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qb {
namespace {

// An hour field beside another field, in an active window, so focus can really leave it.
class HourField : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        hour = new TSpinEdit(&window);
        // The limits are set before the value because setValue keeps its argument within them.
        hour->setMinValue(0);
        hour->setMaxValue(23);
        hour->setValue(23);
        other = new QLineEdit(&window);
        layout->addWidget(hour);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // A widget gets keyboard focus only in an active window. If this wait fails, the test body
        // does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        hour->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return hour->hasFocus(); }));
    }

    void typeOver(const QString& text) {
        // With the old text selected, the first key replaces it; otherwise the new digits would be
        // added to 23.
        hour->selectAll();
        QTest::keyClicks(hour, text);
    }

    void leave() {
        other->setFocus();
        // Waits until focus has really moved, since that is what triggers the correction. An
        // ASSERT in a helper ends only the helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
    }

    QWidget window;
    TSpinEdit* hour = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(HourField, TypedValueStaysAsTypedUntilFocusLeaves) {
    typeOver(QStringLiteral("24"));
    EXPECT_EQ(hour->text(), QStringLiteral("24"));
    // While the field has focus, value() follows the text even beyond the maximum of 23, so code
    // reading it then can get 24.
    EXPECT_EQ(hour->value(), 24);
    leave();
    EXPECT_EQ(hour->text(), QStringLiteral("23"));
    EXPECT_EQ(hour->value(), 23);
}

TEST_F(HourField, SpinningCorrectsAndStopsAtTheLimits) {
    QTest::keyClick(hour, Qt::Key_Up);
    EXPECT_EQ(hour->text(), QStringLiteral("23")) << "up from the maximum stays there";

    // Starts above the range: going up from 24 lands on the maximum, 23, and the next step down
    // gives 22 and not 23.
    typeOver(QStringLiteral("24"));
    QTest::keyClick(hour, Qt::Key_Up);
    EXPECT_EQ(hour->text(), QStringLiteral("23"));
    QTest::keyClick(hour, Qt::Key_Down);
    EXPECT_EQ(hour->text(), QStringLiteral("22"));

    typeOver(QStringLiteral("0"));
    QTest::keyClick(hour, Qt::Key_Down);
    EXPECT_EQ(hour->text(), QStringLiteral("0"));
}

TEST_F(HourField, OnlyNumbersCanBeTypedAndAnEmptyFieldBecomesTheMinimum) {
    typeOver(QStringLiteral("1x2"));
    // The x is refused on its own, and the digits around it are kept.
    EXPECT_EQ(hour->text(), QStringLiteral("12"));

    hour->selectAll();
    QTest::keyClick(hour, Qt::Key_Delete);
    EXPECT_EQ(hour->text(), QString());
    EXPECT_EQ(hour->value(), 0) << "no number reads as the minimum";
    leave();
    EXPECT_EQ(hour->text(), QStringLiteral("0"));
}

TEST(SpinEdit, TextSetByProgramIsNotCorrectedAndEqualLimitsMeanNone) {
    TSpinEdit field;
    field.setMinValue(0);
    field.setMaxValue(59);
    // Created after the limits are set, so it counts only the change made by setText.
    QSignalSpy changed(&field, &TSpinEdit::changed);
    field.setText(QStringLiteral("75"));
    EXPECT_EQ(field.text(), QStringLiteral("75"));
    EXPECT_EQ(field.value(), 75);
    EXPECT_EQ(changed.count(), 1);
    // Unlike setText, setValue corrects at once: -3 becomes the minimum, 0.
    field.setValue(-3);
    EXPECT_EQ(field.text(), QStringLiteral("0"));
    field.setText(QStringLiteral("99999999999999"));
    EXPECT_EQ(field.value(), 0) << "beyond any whole number reads as the minimum";

    // With both limits at 0 the range check is off, so 1000 is kept and not cut down to 0.
    TSpinEdit free;
    free.setMinValue(0);
    free.setMaxValue(0);
    free.setValue(1000);
    EXPECT_EQ(free.value(), 1000);
}

} // namespace
} // namespace qb
