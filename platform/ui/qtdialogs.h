// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/dialogs.h"

// The dialog service of the running program: Qt's message box with the toolbox's French
// titles and button texts, and Qt's own (not the desktop's) file and print dialogs, so that
// the DOS masks of a filter behave the same on every desktop.
namespace qb {

class QtDialogs final : public Dialogs {
public:
    MsgButton messageDlg(QWidget* parent, const QString& text, MsgKind kind,
                         MsgButtons buttons) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                        const QString& initialPath, const QString& filter) override;
    std::optional<QStringList> openFileNames(QWidget* parent, const QString& title,
                                             const QString& initialPath,
                                             const QString& filter) override;
    // Does not ask before replacing a file: the windows that save ask in their own words.
    std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                        const QString& initialPath, const QString& filter,
                                        const QString& defaultExtension) override;
    std::optional<QString> selectDirectory(QWidget* parent, const QString& title,
                                           const QString& initialDirectory,
                                           bool allowCreate) override;
    // Print to file is offered; it counts as chosen when the printer got an output file.
    bool printDialog(QWidget* parent, QPrinter& printer, bool& printToFile) override;
    bool printerSetupDialog(QWidget* parent, QPrinter& printer) override;
};

} // namespace qb
