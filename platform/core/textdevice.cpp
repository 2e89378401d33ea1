// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/textdevice.h"

#include <vector>

namespace qb {

namespace {

// Lays text out on the pages of a canvas. write cuts its input at tabs and line ends, and writeRun
// draws the pieces between them, wrapping where charactersThatFit tells it to. Line ends and wraps
// both go through newLine, which at the foot of a page only notes that a break is owed; writeRun
// makes that break before it draws. Position, page and owed break last from one call to the next,
// so pieces in different fonts can share a line.
constexpr int charactersPerTabStop = 8;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Never less than 1, even for a stray continuation byte, so the loops that step by it always
// advance. Callers pass non-empty text.
std::size_t firstCharacterLength(std::string_view text) {
    std::size_t length = 1;
    while (length < text.size() && isContinuationByte(text[length])) {
        ++length;
    }
    return length;
}

} // namespace

TextDevice::TextDevice(TextCanvas& canvas, const TextFont& font) : canvas_(canvas), font_(font) {
    canvas_.setFont(font_);
}

void TextDevice::setFont(const TextFont& font) {
    font_ = font;
    canvas_.setFont(font_);
}

void TextDevice::setStyle(bool bold, bool italic) {
    TextFont styled = font_;
    styled.bold = bold;
    styled.italic = italic;
    setFont(styled);
}

void TextDevice::write(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\n' && c != '\r') {
            continue;
        }
        writeRun(text.substr(start, i - start));
        if (c == '\t') {
            moveToNextTabStop();
        } else if (c == '\n') {
            newLine();
        }
        start = i + 1;
    }
    writeRun(text.substr(start));
}

void TextDevice::writeLine(std::string_view text) {
    write(text);
    newLine();
}

void TextDevice::newLine() {
    const int height = canvas_.lineHeight();
    x_ = 0;
    y_ += height;
    // Tests whether a whole further line fits: with a height of 10 on a page of 25, a line at 10
    // is kept, while one at 20 would end at 30 and goes to the next page.
    if (y_ + height <= canvas_.pageHeight()) {
        return;
    }
    if (pageOwed_) {
        // A whole page of empty lines: that page is printed empty.
        startOwedPage();
    }
    pageOwed_ = true;
    y_ = 0;
}

void TextDevice::startOwedPage() {
    if (!pageOwed_) {
        return;
    }
    canvas_.newPage();
    ++page_;
    pageOwed_ = false;
}

void TextDevice::moveToNextTabStop() {
    int stop = charactersPerTabStop * canvas_.averageCharWidth();
    // A canvas may report an average width of 0, which would divide by zero below.
    if (stop <= 0) {
        stop = 1;
    }
    // With stops every 40 units, x 39 moves to 40 and x 40 to 80: a tab standing on a stop goes to
    // the next one.
    const int next = (x_ / stop + 1) * stop;
    if (next > canvas_.pageWidth()) {
        newLine();
        return;
    }
    x_ = next;
}

std::size_t TextDevice::charactersThatFit(std::string_view run, int room) const {
    if (canvas_.textWidth(run) <= room) {
        return run.size();
    }
    // The byte offsets where characters end; the widest prefix that fits is searched for.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < run.size();) {
        i += firstCharacterLength(run.substr(i));
        ends.push_back(i);
    }
    std::size_t fitting = 0;
    std::size_t low = 0;
    std::size_t high = ends.size();
    // The binary search relies on a longer prefix never being narrower. `fitting` stays 0 when
    // even the first character is too wide.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (canvas_.textWidth(run.substr(0, ends[middle])) <= room) {
            fitting = ends[middle];
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return fitting;
}

void TextDevice::writeRun(std::string_view run) {
    while (!run.empty()) {
        startOwedPage();
        std::size_t taken = charactersThatFit(run, canvas_.pageWidth() - x_);
        if (taken == 0) {
            if (x_ > 0) {
                newLine();
                // Starts the loop again, so that a page break owed by newLine is made and the fit
                // is measured against a full line.
                continue;
            }
            // Not even one character fits on an empty line: it is drawn anyway, so the text
            // still advances.
            taken = firstCharacterLength(run);
        }
        const std::string_view piece = run.substr(0, taken);
        canvas_.drawText(x_, y_, piece);
        x_ += canvas_.textWidth(piece);
        run.remove_prefix(taken);
        // Text that ends exactly at the right edge does not wrap, so a "\n" after it leaves no
        // empty line.
        if (!run.empty()) {
            newLine();
        }
    }
}

} // namespace qb
