// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison window's file operations, swap and listing: thin handlers over the core's
// runs, which decide what is copied, moved, deleted, exchanged and printed.

#include "dircompare/fileops.h"
#include "dircompare/listing.h"
#include "dircompare/swap.h"
#include "dircompare/window/captionpanel.h"
#include "dircompare/window/fWMatch.h"
#include "dircompare/window/stringgrid.h"
#include "platform/core/textdevice.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filepaths.h"
#include "platform/ui/gauge.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/printercanvas.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>

#include <optional>

using namespace qb::dircompare;

namespace {

// The run's boxes are the window's message boxes; its progress is the gauge, with the
// hourglass over the files' work and the ordinary cursor over each box.
class WindowOperationView final : public OperationView {
public:
    WindowOperationView(QWidget* window, qb::Dialogs& dialogs, qb::TGauge& gauge)
        : window_(window), dialogs_(dialogs), gauge_(gauge) {}

    void information(const std::string& text) override {
        show(text, qb::MsgKind::Information, qb::MsgButton::OK);
    }
    void error(const std::string& text) override {
        show(text, qb::MsgKind::Error, qb::MsgButton::OK);
    }
    bool confirm(const std::string& text) override {
        return show(text, qb::MsgKind::Confirmation, qb::MsgButton::OK | qb::MsgButton::Cancel) ==
               qb::MsgButton::OK;
    }
    void startProgress(int count) override {
        gauge_.setMaxValue(count);
        gauge_.setProgress(0);
        gauge_.show();
        gauge_.repaint();
        busy_.emplace();
    }
    // The run is synchronous: the gauge is redrawn at once rather than at the next turn of
    // the event loop, which comes only when the run is over.
    void stepProgress() override {
        gauge_.addProgress(1);
        gauge_.repaint();
    }
    void endProgress() override {
        busy_.reset();
        gauge_.setProgress(0);
        gauge_.hide();
    }

private:
    qb::MsgButton show(const std::string& text, qb::MsgKind kind, qb::MsgButtons buttons) {
        const bool overBusy = busy_.has_value() && qGuiApp != nullptr;
        if (overBusy) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        }
        const qb::MsgButton answer =
            dialogs_.messageDlg(window_, QString::fromStdString(text), kind, buttons);
        if (overBusy) {
            QGuiApplication::restoreOverrideCursor();
        }
        return answer;
    }

    QWidget* window_;
    qb::Dialogs& dialogs_;
    qb::TGauge& gauge_;
    std::optional<qb::HourglassCursor> busy_;
};

qb::TextFont textFont(const QFont& font) {
    qb::TextFont text;
    text.family = font.family().toStdString();
    text.pointSize = font.pointSizeF();
    text.bold = font.bold();
    text.italic = font.italic();
    return text;
}

} // namespace

// --- copy, move and delete -----------------------------------------------------------------

void TFormWMatch::CopySelectedClick() {
    CopyMove(Operation::Copy);
}

void TFormWMatch::MoveSelectedClick() {
    CopyMove(Operation::Move);
}

void TFormWMatch::CopyMove(Operation operation) {
    WindowOperationView view(this, dialogs_, *Gauge1);
    bool walked = false;
    try {
        walked = copyMove(operation, comparison, copier_, view);
    } catch (...) {
        // A run that ended early may have moved files already: the grid shows the disk as
        // it now is before the failure is reported.
        reloadBothSides();
        throw;
    }
    if (walked) {
        reloadBothSides();
    }
}

bool TFormWMatch::CopyOneFile(const std::string& source, const std::string& target) {
    WindowOperationView view(this, dialogs_, *Gauge1);
    return copyOneFile(copier_, source, target, view);
}

bool TFormWMatch::MoveOneFile(const std::string& source, const std::string& target) {
    WindowOperationView view(this, dialogs_, *Gauge1);
    return moveOneFile(copier_, source, target, view);
}

void TFormWMatch::DeleteSelectedClick() {
    WindowOperationView view(this, dialogs_, *Gauge1);
    if (deleteSelected(comparison, view)) {
        reloadBothSides();
    }
}

void TFormWMatch::reloadBothSides() {
    stopContentCheck(); // its workers read the lists' names
    comparison.source.list.clear();
    comparison.target.list.clear();
    const std::string refused = nestedRefusal();
    loadInBackground(refused.empty(), refused.empty());
    tellRefusal(refused);
}

// --- swap ----------------------------------------------------------------------------------

void TFormWMatch::SwapBtnClick() {
    // The check's workers read the lists' names: they end before the lists change sides.
    const bool checking = contentChecker_ != nullptr;
    stopContentCheck();
    changeComparison([](Comparison& model) { swapSides(model); });
    // The pairs now run the other way: what is still unread is asked again.
    if (checking) {
        startContentCheck();
    }
    const QString sourceCaption = SourcePanel->caption();
    SourcePanel->setCaption(TargetPanel->caption());
    TargetPanel->setCaption(sourceCaption);
    const QString sourceCount = SourceFiles->caption();
    SourceFiles->setCaption(TargetFiles->caption());
    TargetFiles->setCaption(sourceCount);
}

// --- listing -------------------------------------------------------------------------------

QPrinter& TFormWMatch::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

void TFormWMatch::PrintListing1Click() {
    bool printToFile = false;
    if (!dialogs_.printDialog(this, Printer(), printToFile)) {
        return;
    }
    if (printToFile) {
        writeListingToFile();
    } else {
        printListingOnPrinter();
    }
}

void TFormWMatch::writeListingToFile() {
    const std::optional<QString> chosen = dialogs_.saveFileName(
        this, QStringLiteral("Print Listing To File"), QString(), QString(), QString());
    if (!chosen) {
        return;
    }
    if (QFileInfo::exists(*chosen) &&
        dialogs_.messageDlg(this, QStringLiteral("Ecraser ") + *chosen + QStringLiteral("?"),
                            qb::MsgKind::Confirmation,
                            qb::MsgButton::OK | qb::MsgButton::Cancel) != qb::MsgButton::OK) {
        return;
    }
    const qb::HourglassCursor hourglass;
    writeListingFile(qb::toNative(*chosen), listingLines(comparison, comparison.source.pattern(),
                                                         comparison.target.pattern()));
}

void TFormWMatch::printListingOnPrinter() {
    const qb::HourglassCursor hourglass;
    qb::PrinterCanvas canvas(Printer());
    qb::TextDevice device(canvas);
    printListing(device, comparison, comparison.source.pattern(), comparison.target.pattern(),
                 textFont(StringGrid1->font()));
    canvas.finish();
}

void TFormWMatch::PrinterSetup1Click() {
    dialogs_.printerSetupDialog(this, Printer());
}
