// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/textdevice.h"

#include "testsupport/recordingcanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb {
namespace {

// What a line drew, with the two font properties the device changes.
struct Drawn {
    // Counted from 1.
    int page;
    int x;
    int y;
    std::string text;
    bool bold;
    bool italic;
    // Lets whole vectors of lines be compared in a single EXPECT_EQ.
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// Pages of 40 characters by 5 lines.
testing::RecordingCanvas smallPages() {
    return testing::RecordingCanvas(400, 100);
}

// Reduces the canvas's record to the fields the tests compare, in drawing order.
std::vector<Drawn> drawnOn(const testing::RecordingCanvas& canvas) {
    std::vector<Drawn> seen;
    for (const auto& d : canvas.drawn) {
        seen.push_back({d.page, d.x, d.y, d.text, d.font.bold, d.font.italic});
    }
    return seen;
}

TEST(TextDeviceTest, TabsMoveToTheNextStopOfEightAverageCharacterWidths) {
    struct Case {
        const char* text;
        std::vector<Drawn> expected;
    };
    // Stops lie 8 * 10 = 80 units apart. Eight characters end exactly on the stop at 80, so the
    // tab goes on to 160. Thirty-three end at 330, and the next stop, 400, is the right edge, so
    // the text moves to the next line.
    const Case cases[] = {
        {"\tab\tc", {{1, 80, 0, "ab", false, false}, {1, 160, 0, "c", false, false}}},
        // A tab from a stop goes on to the next one.
        {"12345678\tX", {{1, 0, 0, "12345678", false, false}, {1, 160, 0, "X", false, false}}},
        {"\t\tX", {{1, 160, 0, "X", false, false}}},
        // No stop is left on the line: the text continues on the next one.
        {"123456789012345678901234567890123\tX",
         {{1, 0, 0, "123456789012345678901234567890123", false, false},
          {1, 0, 20, "X", false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::RecordingCanvas canvas = smallPages();
        TextDevice device(canvas);
        device.write(c.text);
        EXPECT_EQ(drawnOn(canvas), c.expected);
    }
}

TEST(TextDeviceTest, TheStyleChangesBetweenTheTwoHalvesOfALine) {
    testing::RecordingCanvas canvas = smallPages();
    TextDevice device(canvas, {"Mono", 9, true, false});
    device.setStyle(true, true);
    device.write("\tolder");
    device.setStyle(true, false);
    device.writeLine("\tnewer");
    device.writeLine("next");
    // "older" runs from 80 to 130, so the second tab leads to 160 on the same line. Each piece
    // keeps the style in force when it was written, and the last style carries over to the next
    // line.
    EXPECT_EQ(drawnOn(canvas), (std::vector<Drawn>{{1, 80, 0, "older", true, true},
                                                   {1, 160, 0, "newer", true, false},
                                                   {1, 0, 20, "next", true, false}}));
    EXPECT_EQ(device.font(), (TextFont{"Mono", 9, true, false}));
}

TEST(TextDeviceTest, ANewPageStartsWhenTheNextLineWouldNotFit) {
    testing::RecordingCanvas canvas = smallPages();
    TextDevice device(canvas);
    for (int line = 1; line <= 7; ++line) {
        device.writeLine("line " + std::to_string(line));
    }
    // Fatal, because the checks below index the drawn lines up to the seventh.
    ASSERT_EQ(canvas.drawn.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(canvas.drawn[i].page, 1);
        EXPECT_EQ(canvas.drawn[i].y, 20 * i);
    }
    // The fifth line fills the page from 80 to 100; a sixth would end at 120, so it starts page 2
    // at the top.
    EXPECT_EQ(canvas.drawn[5].page, 2);
    EXPECT_EQ(canvas.drawn[5].y, 0);
    EXPECT_EQ(canvas.drawn[6].y, 20);
    EXPECT_EQ(device.page(), 2);
}

TEST(TextDeviceTest, AListingThatEndsAtThePageFootPrintsNoEmptyPage) {
    testing::RecordingCanvas canvas = smallPages();
    TextDevice device(canvas);
    for (int line = 1; line <= 5; ++line) {
        device.writeLine("line");
    }
    // The position has reached the foot at 100, but the page change waits until there is something
    // more to place.
    EXPECT_EQ(canvas.page, 1);
}

TEST(TextDeviceTest, EmptyLinesTakeTheirPlaceAcrossPages) {
    testing::RecordingCanvas canvas = smallPages();
    TextDevice device(canvas);
    for (int line = 0; line < 12; ++line) {
        device.newLine();
    }
    device.write("after twelve empty lines");
    ASSERT_EQ(canvas.drawn.size(), 1u);
    // Twelve empty lines fill two pages of five and two lines of the third, so the text lands at 2
    // * 20 = 40.
    EXPECT_EQ(canvas.drawn[0].page, 3);
    EXPECT_EQ(canvas.drawn[0].y, 40);
}

TEST(TextDeviceTest, TextWiderThanTheRestOfTheLineContinuesOnTheNextOne) {
    struct Case {
        std::string text;
        std::vector<Drawn> expected;
    };
    const std::string forty(40, 'a');
    // Exactly forty characters fit without a break. After a tab the line has room for 32, so 8
    // move on. The accented letter counts as one character though it has two bytes, and a break
    // never splits it.
    const Case cases[] = {
        {forty, {{1, 0, 0, forty, false, false}}},
        {forty + "bcdef", {{1, 0, 0, forty, false, false}, {1, 0, 20, "bcdef", false, false}}},
        {"\t" + forty,
         {{1, 80, 0, std::string(32, 'a'), false, false},
          {1, 0, 20, std::string(8, 'a'), false, false}}},
        // Characters, not bytes, fill the line.
        {std::string(39, 'a') + "\xC3\xA9\xC3\xA9",
         {{1, 0, 0, std::string(39, 'a') + "\xC3\xA9", false, false},
          {1, 0, 20, "\xC3\xA9", false, false}}},
        {std::string(100, 'z'),
         {{1, 0, 0, std::string(40, 'z'), false, false},
          {1, 0, 20, std::string(40, 'z'), false, false},
          {1, 0, 40, std::string(20, 'z'), false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::RecordingCanvas canvas = smallPages();
        TextDevice device(canvas);
        device.write(c.text);
        EXPECT_EQ(drawnOn(canvas), c.expected);
    }
}

TEST(TextDeviceTest, LineEndsInsideTheTextEndLinesOnce) {
    testing::RecordingCanvas canvas = smallPages();
    TextDevice device(canvas);
    // CR LF counts as a single line end; counted as two, it would put "two" at 40 instead of 20.
    device.write("one\r\ntwo\nthree");
    EXPECT_EQ(drawnOn(canvas), (std::vector<Drawn>{{1, 0, 0, "one", false, false},
                                                   {1, 0, 20, "two", false, false},
                                                   {1, 0, 40, "three", false, false}}));
}

} // namespace
} // namespace qb
