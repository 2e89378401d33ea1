// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"
#include "platform/core/textdevice.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

// The text device's canvas on a printer (or any paged device, such as Qt's PDF writer):
// opening it starts the print job, finish() or the end of its life ends it. Measures are
// the device's own, so tab stops and line heights follow the printer's resolution.
namespace qb {

// "Impression impossible" when the printer does not start a job.
class EPrinterError : public Error {
public:
    EPrinterError();
};

class PrinterCanvas final : public TextCanvas {
public:
    // Starts the job; raises EPrinterError when the device refuses.
    explicit PrinterCanvas(QPagedPaintDevice& device);
    ~PrinterCanvas() override;
    PrinterCanvas(const PrinterCanvas&) = delete;
    PrinterCanvas& operator=(const PrinterCanvas&) = delete;

    // Ends the job; raises EPrinterError when the last page could not be sent.
    void finish();

    void setFont(const TextFont& font) override;
    int textWidth(std::string_view text) const override;
    int averageCharWidth() const override;
    int lineHeight() const override;
    int pageWidth() const override;
    int pageHeight() const override;
    void drawText(int x, int y, std::string_view text) override;
    void newPage() override;

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
};

// The Qt font a text font stands for.
QFont qtFont(const TextFont& font);

} // namespace qb
