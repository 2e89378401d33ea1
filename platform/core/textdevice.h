// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The printer as a text device: lines of text written one after the other onto pages, the
// way the class library's printer text file does it. A tab moves on to the next tab stop
// (every 8 average character widths of the current font); a line end moves down by the
// line height and starts a new page when the next line would no longer fit; text wider than
// the rest of the line continues on the next line. The font, and so its style, may change
// between two pieces of one line. The device draws on an abstract canvas, so that its layout
// can be checked without a printer.
namespace qb {

struct TextFont {
    std::string family;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// A surface of pages, measured in its own device units. Text is UTF-8.
class TextCanvas {
public:
    virtual ~TextCanvas() = default;

    virtual void setFont(const TextFont& font) = 0;
    // Measures in the current font.
    virtual int textWidth(std::string_view text) const = 0;
    virtual int averageCharWidth() const = 0;
    virtual int lineHeight() const = 0;
    // The printable area of a page.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    // Writes `text` in the current font with its top left corner at (x, y).
    virtual void drawText(int x, int y, std::string_view text) = 0;
    // Ends the current page and starts the next one.
    virtual void newPage() = 0;
};

class TextDevice {
public:
    // The canvas stands at the top of its first page; it is given `font` at once.
    explicit TextDevice(TextCanvas& canvas, const TextFont& font = {});

    const TextFont& font() const { return font_; }
    void setFont(const TextFont& font);
    void setStyle(bool bold, bool italic);

    // Writes text at the current position; "\t" moves to the next tab stop, "\n" ends the
    // line ("\r" is passed over, so CR LF ends a line once).
    void write(std::string_view text);
    // Writes `text`, then ends the line.
    void writeLine(std::string_view text = {});
    void newLine();

    // The current position, and the page it is on (counted from 1).
    int x() const { return x_; }
    int y() const { return y_; }
    int page() const { return page_; }

private:
    void writeRun(std::string_view run);
    void moveToNextTabStop();
    // A page break owed by the last line end is made only once something is drawn, so that
    // a listing that ends at the foot of a page prints no empty page after it.
    void startOwedPage();
    std::size_t charactersThatFit(std::string_view run, int room) const;

    TextCanvas& canvas_;
    TextFont font_;
    int x_ = 0;
    int y_ = 0;
    int page_ = 1;
    bool pageOwed_ = false;
};

} // namespace qb
