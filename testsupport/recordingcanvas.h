// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/textdevice.h"

#include <string>
#include <vector>

// A canvas of fixed metrics that records what is drawn, in which font: every character 10
// units wide, lines 20 high, pages 2000 wide and 400 high (20 lines) unless told otherwise.
namespace qb::testing {

class RecordingCanvas final : public TextCanvas {
public:
    struct Drawn {
        int page;
        int x;
        int y;
        std::string text;
        TextFont font;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };

    explicit RecordingCanvas(int pageWidth = 2000, int pageHeight = 400)
        : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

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
    int pageWidth() const override { return pageWidth_; }
    int pageHeight() const override { return pageHeight_; }
    void drawText(int x, int y, std::string_view text) override {
        drawn.push_back({page, x, y, std::string(text), font});
    }
    void newPage() override { ++page; }

private:
    int pageWidth_;
    int pageHeight_;
};

} // namespace qb::testing
