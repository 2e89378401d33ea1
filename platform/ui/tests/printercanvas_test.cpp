// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/printercanvas.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace qb {
namespace {

// Runs a poppler tool over the PDF and returns what it printed.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    // A tool that is not installed gives an empty path here, so callers depend on the fixture's
    // check for it. A run that fails or exceeds 30 seconds is recorded as a failure, yet the
    // function still returns whatever was read.
    process.start(QStandardPaths::findExecutable(tool), arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Points a printer at a PDF in a temporary folder, so that each test can print and then read the
// file back. Skipping in SetUp keeps the test body from running at all.
class PrinterCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()) {
            GTEST_SKIP() << "poppler-utils is needed to read the PDF back";
        }
        ASSERT_TRUE(dir.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A6));
    }

    // The folder is declared before the path and the printer: the path is computed from it, and
    // members are destroyed in reverse, so the folder goes last.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("device.pdf"));
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PrinterCanvasTest, LinesFillThePagesInOrderAndEachPageHoldsWhatFits) {
    const TextFont font{"DejaVu Sans Mono", 9, true, false};
    int linesPerPage = 0;
    int pages = 0;
    {
        // The canvas and the device live in their own block, so printing has been finished and
        // both objects are gone before the PDF is read.
        PrinterCanvas canvas(printer);
        TextDevice device(canvas, font);
        // Whole-number division leaves out a line that would fit only in part: a height of 100
        // with lines of 30 gives 3.
        linesPerPage = canvas.pageHeight() / canvas.lineHeight();
        ASSERT_GT(linesPerPage, 5);
        // Two full pages and three more lines. With 40 lines to a page that is 83 lines, split 40,
        // 40 and 3; the check above ensures that the last three fit on one page.
        for (int line = 1; line <= 2 * linesPerPage + 3; ++line) {
            device.writeLine("line" + std::to_string(line) + "\tend");
        }
        pages = device.page();
        canvas.finish();
    }
    EXPECT_EQ(pages, 3);

    // pdftotext ends each page with a form feed, so the empty piece after the last one is skipped
    // to leave one entry per page.
    const QStringList pageTexts =
        popplerOutput(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), 3);
    // Runs on across the pages, so a line lost, repeated or swapped at a page break shows up as a
    // wrong number.
    int expectedLine = 1;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        QStringList lines = pageTexts[page].split(QLatin1Char('\n'));
        for (QString& line : lines) {
            // The tab comes back as a run of spaces of unknown length; simplified() reduces it to
            // one, and blank lines become empty strings that are removed next.
            line = line.simplified();
        }
        lines.removeAll(QString());
        EXPECT_EQ(lines.size(), page < 2 ? linesPerPage : 3);
        for (const QString& line : lines) {
            EXPECT_EQ(line.toStdString(), "line" + std::to_string(expectedLine) + " end");
            ++expectedLine;
        }
    }
}

TEST_F(PrinterCanvasTest, TheStylesOfALineReachThePaper) {
    {
        PrinterCanvas canvas(printer);
        TextDevice device(canvas, {"DejaVu Sans Mono", 9, true, false});
        device.setStyle(true, true);
        // write does not end the line, so the two words share one line although the style changes
        // between them.
        device.write("\tolder");
        device.setStyle(true, false);
        device.writeLine("\tnewer");
        canvas.finish();
    }
    EXPECT_EQ(popplerOutput(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                  .simplified()
                  .toStdString(),
              "older newer");
    const QString fonts = popplerOutput(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSansMono-BoldOblique")))
        << fonts.toStdString();
    // The space after Bold matters: without it, the BoldOblique entry alone would satisfy this
    // check too.
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSansMono-Bold "))) << fonts.toStdString();
}

TEST(PrinterCanvas, APrinterThatCannotStartIsAnError) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x.pdf"));
    try {
        PrinterCanvas canvas(printer);
        // Reached only if the constructor accepts a path whose folder does not exist, so the error
        // has to come from construction and not from a later call.
        ADD_FAILURE() << "EPrinterError expected";
    } catch (const EPrinterError& e) {
        EXPECT_STREQ(e.what(), "Impression impossible");
    }
}

} // namespace
} // namespace qb
