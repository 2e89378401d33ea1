// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/listing.h"

#include "dircompare/comparisongrid.h"
#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/nameescape.h"
#include "platform/core/replacingfile.h"

#include <cerrno>
#include <optional>

namespace qb::dircompare {

namespace {

// The source caption and the spaces that bring a caption of up to 44 characters to the
// width of an entry line and one more.
std::string paddedCaption(std::string_view caption) {
    std::string padded(caption);
    const std::size_t length = characterCount(caption);
    // The difference is unsigned, so without this test a caption of 46 characters would turn 45 -
    // 46 into an enormous fill. A caption of 10 characters gets 35 spaces and one of 44 gets a
    // single space; a longer one is left unpadded and uncut.
    if (length <= blankColumnWidth) {
        padded.append(blankColumnWidth + 1 - length, ' ');
    }
    return padded;
}

// Asks holdsFile first, so a row with nothing on this side still fills its column and the text
// after it stays aligned.
std::string sideText(const Comparison& grid, int col, int row) {
    return holdsFile(grid, col, row) ? grid.text(col, row) : std::string(blankColumnWidth, ' ');
}

std::string sideText(const Comparison& grid, int col, int row, ListingNames names) {
    if (names == ListingNames::AsShown) {
        return sideText(grid, col, row);
    }
    // The line is built again from the entry's own name, size and stamp, because the text from the
    // grid already has "?" in place of the bytes that escaping has to keep apart.
    const std::optional<EntryView> file = grid.entry(col, row);
    return file ? entryLine(escapeName(file->name), file->size, file->stamp)
                : std::string(blankColumnWidth, ' ');
}

// The listing replaces the file of that name as every replaced file is (ReplacingFile); a
// device named (a terminal, /dev/null) is written as it is.
class ListingFile {
public:
    // The function try block also covers the construction of file_, which a try inside the body
    // could not. The handler reads the parameter, not path_, since the members are already
    // destroyed when it runs.
    explicit ListingFile(const std::string& path) try : path_(path), file_(path, {0666, true}) {
    } catch (const ReplacingFile::Failure& failure) {
        throw EInOutError::fromErrno(failure.error(), path);
    }

    void writeLine(std::string_view line) {
        buffer_.append(line);
        buffer_.append("\r\n");
        // Tested after the line is added, so the buffer may pass 64 KiB by part of a line; a line
        // is never split between two flushes.
        if (buffer_.size() >= flushSize) {
            flush();
        }
    }

    // Has to be called after the last line: no destructor here flushes, so lines still in the
    // buffer would be lost, and commit must come after they are written.
    void close() {
        flush();
        try {
            file_.commit();
        } catch (const ReplacingFile::Failure& failure) {
            throw EInOutError::fromErrno(failure.error(), path_);
        }
    }

private:
    static constexpr std::size_t flushSize = 64 * 1024;

    void flush() {
        // errno is read straight after the failed write, before another call can change it.
        if (!writeAll(file_.fd(), buffer_.data(), buffer_.size())) {
            throw EInOutError::fromErrno(errno, path_);
        }
        buffer_.clear();
    }

    std::string path_;
    ReplacingFile file_;
    std::string buffer_;
};

} // namespace

void forEachListingLine(const Comparison& grid, std::string_view sourceCaption,
                        std::string_view targetCaption,
                        const std::function<void(const std::string&)>& line, ListingNames names) {
    if (names == ListingNames::Escaped) {
        // Escaping comes before padding, so the fill is counted on the longer text: a byte written
        // as "\ooo" takes four characters of the width.
        line(paddedCaption(escapeName(sourceCaption)) + "\t" + escapeName(targetCaption));
    } else {
        line(paddedCaption(sourceCaption) + "\t" + std::string(targetCaption));
    }
    line(std::string());
    for (int row = 0; row < grid.rowCount(); ++row) {
        line(sideText(grid, sourceColumn, row, names) + "\t" +
             sideText(grid, targetColumn, row, names));
    }
}

std::vector<std::string> listingLines(const Comparison& grid, std::string_view sourceCaption,
                                      std::string_view targetCaption) {
    std::vector<std::string> lines;
    // Two more than the rows, for the caption line and the empty line.
    lines.reserve(static_cast<std::size_t>(grid.rowCount()) + 2);
    forEachListingLine(grid, sourceCaption, targetCaption,
                       [&](const std::string& text) { lines.push_back(text); });
    return lines;
}

void writeListingFile(const std::string& path, const std::vector<std::string>& lines) {
    ListingFile file(path);
    for (const std::string& line : lines) {
        file.writeLine(line);
    }
    // Reached only when every line was accepted; an exception from writeLine skips the commit.
    file.close();
}

void printListing(TextDevice& device, const Comparison& grid, std::string_view sourceCaption,
                  std::string_view targetCaption, const TextFont& gridFont) {
    TextFont font = gridFont;
    font.pointSize = printerPointSize;
    font.bold = true;
    font.italic = false;
    device.setFont(font);

    // On paper each line of text starts with a tab, which the lines of the text file do not have.
    device.write("\t");
    device.write(paddedCaption(sourceCaption));
    device.write("\t");
    device.writeLine(targetCaption);
    device.newLine();
    for (int row = 0; row < grid.rowCount(); ++row) {
        // A file without a partner has no older or newer side, so the row keeps the upright bold
        // already set.
        if (!holdsFile(grid, sourceColumn, row) || !holdsFile(grid, targetColumn, row)) {
            device.write("\t");
            device.write(sideText(grid, sourceColumn, row));
            device.write("\t");
            device.writeLine(sideText(grid, targetColumn, row));
            continue;
        }
        // The older of the pair in bold italic, by the same order of stamps that draws the
        // newer one in blue on screen.
        const bool sourceOlder = isNewerSide(grid, targetColumn, row);
        // The sides are crossed: the source is older when the target is the newer one. When
        // neither is newer, both are printed upright.
        const bool targetOlder = isNewerSide(grid, sourceColumn, row);
        device.setStyle(true, sourceOlder);
        device.write("\t");
        device.write(grid.text(sourceColumn, row));
        device.setStyle(true, targetOlder);
        device.write("\t");
        device.writeLine(grid.text(targetColumn, row));
        // Back to upright, because the rows with one file and the captions set no style of their
        // own.
        device.setStyle(true, false);
    }
}

} // namespace qb::dircompare
