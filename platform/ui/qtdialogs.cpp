// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/qtdialogs.h"

#include "platform/ui/dialogfilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <utility>
#include <vector>

namespace qb {

// Builds a Qt dialog on the stack for each request, runs it modally and turns the outcome into the
// toolbox's own terms. Messages map the clicked widget back to a MsgButton. The file dialogs share
// helpers that set them up, run them and reduce the result to an optional, where no value means
// cancelled. The print dialogs work on the caller's printer and report acceptance as a bool.
static QMessageBox::Icon iconFor(MsgKind kind) {
    switch (kind) {
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Confirmation:
        return QMessageBox::Question;
    case MsgKind::Warning:
        return QMessageBox::Warning;
    case MsgKind::Error:
        return QMessageBox::Critical;
    case MsgKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

MsgButton QtDialogs::messageDlg(QWidget* parent, const QString& text, MsgKind kind,
                                MsgButtons buttons) {
    // The adjusted set is used from here on, so the shown, default and escape buttons are chosen
    // from the same set.
    buttons = effectiveButtons(buttons);
    QMessageBox box(parent);
    box.setWindowTitle(msgKindTitle(kind));
    box.setIcon(iconFor(kind));
    // File names may hold "<" or "&": the text is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);

    // One role for every button keeps them in the toolbox's order instead of the desktop's.
    std::vector<std::pair<QPushButton*, MsgButton>> shown;
    // Buttons are added in the order of allMsgButtons, whatever order the caller combined the
    // flags in.
    for (MsgButton b : allMsgButtons) {
        if (buttons.testFlag(b)) {
            shown.emplace_back(box.addButton(msgButtonText(b), QMessageBox::ActionRole), b);
        }
    }
    // Finds the widget made for a button, or null when that button is not shown.
    auto widgetFor = [&shown](MsgButton wanted) -> QPushButton* {
        for (const auto& [widget, b] : shown) {
            if (b == wanted) {
                return widget;
            }
        }
        return nullptr;
    };
    // Both calls must follow the loop above, as QMessageBox accepts only buttons it already holds.
    box.setDefaultButton(widgetFor(defaultButton(buttons)));
    box.setEscapeButton(widgetFor(escapeButton(buttons)));
    // For buttons added by text the value of exec() does not tell which one was clicked, so
    // clickedButton() is compared with the remembered widgets.
    box.exec();

    for (const auto& [widget, b] : shown) {
        if (box.clickedButton() == widget) {
            return b;
        }
    }
    // Reached when no shown button was recorded as clicked; the answer is then the same as for
    // escape.
    return escapeButton(buttons);
}

namespace {

// Qt's own dialog, so a filter's case-free globs work the same on every desktop.
void prepare(QFileDialog& dialog, const QString& initialPath, const QString& filter) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(filter));
    if (initialPath.isEmpty()) {
        return;
    }
    const QFileInfo info(initialPath);
    // A directory is simply opened. Otherwise the path is split: "/data/list.txt" opens "/data"
    // with "list.txt" selected. A file that does not exist yet takes this way too, which lets a
    // save dialog propose a new name.
    if (info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
    } else {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

std::optional<QStringList> run(QFileDialog& dialog) {
    // An accepted dialog without files counts as cancelled, so a returned list holds at least one
    // name; first() relies on this.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles();
}

std::optional<QString> first(const std::optional<QStringList>& files) {
    if (!files) {
        return std::nullopt;
    }
    return files->first();
}

} // namespace

std::optional<QString> QtDialogs::openFileName(QWidget* parent, const QString& title,
                                               const QString& initialPath, const QString& filter) {
    QFileDialog dialog(parent, title);
    prepare(dialog, initialPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return first(run(dialog));
}

std::optional<QStringList> QtDialogs::openFileNames(QWidget* parent, const QString& title,
                                                    const QString& initialPath,
                                                    const QString& filter) {
    QFileDialog dialog(parent, title);
    prepare(dialog, initialPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles allows several names, so the whole list is returned and not just its first
    // entry.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return run(dialog);
}

std::optional<QString> QtDialogs::saveFileName(QWidget* parent, const QString& title,
                                               const QString& initialPath, const QString& filter,
                                               const QString& defaultExtension) {
    QFileDialog dialog(parent, title);
    prepare(dialog, initialPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt appends this suffix to a name typed without one: with "txt", "list" becomes "list.txt".
    dialog.setDefaultSuffix(defaultExtension);
    return first(run(dialog));
}

std::optional<QString> QtDialogs::selectDirectory(QWidget* parent, const QString& title,
                                                  const QString& initialDirectory,
                                                  bool allowCreate) {
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Qt's read-only option takes away the creation of folders, and with it renaming and deleting
    // in the dialog.
    dialog.setOption(QFileDialog::ReadOnly, !allowCreate);
    dialog.setFileMode(QFileDialog::Directory);
    // An empty start directory leaves the dialog at Qt's own default.
    if (!initialDirectory.isEmpty()) {
        dialog.setDirectory(QFileInfo(initialDirectory).absoluteFilePath());
    }
    return first(run(dialog));
}

bool QtDialogs::printDialog(QWidget* parent, QPrinter& printer, bool& printToFile) {
    // Cleared first, so that a cancelled dialog does not leave an old value with the caller.
    printToFile = false;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimer"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Must be read after acceptance, because the dialog writes the user's choice into the printer.
    printToFile = !printer.outputFileName().isEmpty();
    return true;
}

// The page settings go straight into the caller's printer when the dialog is accepted; the result
// only tells whether that happened.
bool QtDialogs::printerSetupDialog(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Configuration de l'impression"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qb
