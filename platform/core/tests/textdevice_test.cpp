// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/textdevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb {
namespace {

// A canvas of fixed metrics that records what is drawn: every character 10 units wide,
// lines 20 high, pages of 40 characters by 5 lines.
class RecordingCanvas final : public TextCanvas {
public:
    struct Drawn {
        int page;
        int x;
        int y;
        std::string text;
        bool bold;
        bool italic;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };

    std::vector<Drawn> drawn;
    int page = 1;
    TextFont font;

    void setFont(const TextFont& f) override { font = f; }
    int textWidth(std::string_view text) const override {
        int characters = 0;
        for (const char c : text) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        return 10 * characters;
    }
    int averageCharWidth() const override { return 10; }
    int lineHeight() const override { return 20; }
    int pageWidth() const override { return 400; }
    int pageHeight() const override { return 100; }
    void drawText(int x, int y, std::string_view text) override {
        drawn.push_back({page, x, y, std::string(text), font.bold, font.italic});
    }
    void newPage() override { ++page; }
};

using Drawn = RecordingCanvas::Drawn;

TEST(TextDeviceTest, TabsMoveToTheNextStopOfEightAverageCharacterWidths) {
    struct Case {
        const char* text;
        std::vector<Drawn> expected;
    };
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
        RecordingCanvas canvas;
        TextDevice device(canvas);
        device.write(c.text);
        EXPECT_EQ(canvas.drawn, c.expected);
    }
}

TEST(TextDeviceTest, TheStyleChangesBetweenTheTwoHalvesOfALine) {
    RecordingCanvas canvas;
    TextDevice device(canvas, {"Mono", 9, true, false});
    device.setStyle(true, true);
    device.write("\tolder");
    device.setStyle(true, false);
    device.writeLine("\tnewer");
    device.writeLine("next");
    EXPECT_EQ(canvas.drawn, (std::vector<Drawn>{{1, 80, 0, "older", true, true},
                                                {1, 160, 0, "newer", true, false},
                                                {1, 0, 20, "next", true, false}}));
    EXPECT_EQ(device.font(), (TextFont{"Mono", 9, true, false}));
}

TEST(TextDeviceTest, ANewPageStartsWhenTheNextLineWouldNotFit) {
    RecordingCanvas canvas;
    TextDevice device(canvas);
    for (int line = 1; line <= 7; ++line) {
        device.writeLine("line " + std::to_string(line));
    }
    ASSERT_EQ(canvas.drawn.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(canvas.drawn[i].page, 1);
        EXPECT_EQ(canvas.drawn[i].y, 20 * i);
    }
    EXPECT_EQ(canvas.drawn[5].page, 2);
    EXPECT_EQ(canvas.drawn[5].y, 0);
    EXPECT_EQ(canvas.drawn[6].y, 20);
    EXPECT_EQ(device.page(), 2);
}

TEST(TextDeviceTest, AListingThatEndsAtThePageFootPrintsNoEmptyPage) {
    RecordingCanvas canvas;
    TextDevice device(canvas);
    for (int line = 1; line <= 5; ++line) {
        device.writeLine("line");
    }
    EXPECT_EQ(canvas.page, 1);
}

TEST(TextDeviceTest, EmptyLinesTakeTheirPlaceAcrossPages) {
    RecordingCanvas canvas;
    TextDevice device(canvas);
    for (int line = 0; line < 12; ++line) {
        device.newLine();
    }
    device.write("after twelve empty lines");
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].page, 3);
    EXPECT_EQ(canvas.drawn[0].y, 40);
}

TEST(TextDeviceTest, TextWiderThanTheRestOfTheLineContinuesOnTheNextOne) {
    struct Case {
        std::string text;
        std::vector<Drawn> expected;
    };
    const std::string forty(40, 'a');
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
        RecordingCanvas canvas;
        TextDevice device(canvas);
        device.write(c.text);
        EXPECT_EQ(canvas.drawn, c.expected);
    }
}

TEST(TextDeviceTest, LineEndsInsideTheTextEndLinesOnce) {
    RecordingCanvas canvas;
    TextDevice device(canvas);
    device.write("one\r\ntwo\nthree");
    EXPECT_EQ(canvas.drawn, (std::vector<Drawn>{{1, 0, 0, "one", false, false},
                                                {1, 0, 20, "two", false, false},
                                                {1, 0, 40, "three", false, false}}));
}

} // namespace
} // namespace qb
