// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// The dialog service every window talks to: message boxes in the toolbox's French texts, the
// file, directory and printer dialogs. Windows receive it through their constructor, so tests
// can hand them a scripted one and no test ever blocks on a modal box.
namespace qb {

enum class MsgKind { Information, Confirmation, Warning, Error, Plain };

enum class MsgButton : unsigned {
    Yes = 0x001,
    No = 0x002,
    OK = 0x004,
    Cancel = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    Help = 0x100,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

// Every button, in the order a box shows them from left to right.
inline constexpr MsgButton allMsgButtons[] = {
    MsgButton::Yes,   MsgButton::No,     MsgButton::OK,  MsgButton::Cancel, MsgButton::Abort,
    MsgButton::Retry, MsgButton::Ignore, MsgButton::All, MsgButton::Help,
};

// "Information", "Confirmation", "Avertissement", "Erreur"; for Plain the program's name.
QString msgKindTitle(MsgKind kind);

// "&Oui", "&Non", "&OK", "&Annuler", "Interrompre", "&Retenter", "&Ignorer", "&Tout", "&Aide".
QString msgButtonText(MsgButton button);

// The title of a plain box: the application name, or the executable's file name when the
// application has none.
QString programTitle();

// What Escape or closing the box answers: Cancel if the box has it, else No, else OK. A box
// with none of these answers with its first button, so the answer is always one the box
// offered (an Abort-only box answers Abort).
MsgButton escapeButton(MsgButtons buttons);

// The button a box starts with the focus on: OK, else Yes, else Retry, else the first one.
MsgButton defaultButton(MsgButtons buttons);

// The buttons a box really shows: an empty set gets a single OK, so every box can be closed.
MsgButtons effectiveButtons(MsgButtons buttons);

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The message box of the given kind; returns the button pressed.
    virtual MsgButton messageDlg(QWidget* parent, const QString& text, MsgKind kind,
                                 MsgButtons buttons) = 0;

    // The plain box: no icon, one "&OK", the program's name as its title.
    void showMessage(QWidget* parent, const QString& text);

    // The application's standard error box: kind Error, one "&OK".
    void showError(QWidget* parent, const QString& text);

    // File dialogs. `filter` is in the class library's form "Description|mask;mask|...";
    // `initialPath` is a directory or a file name to preset. Cancel gives nullopt.
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                                const QString& initialPath,
                                                const QString& filter) = 0;
    virtual std::optional<QStringList> openFileNames(QWidget* parent, const QString& title,
                                                     const QString& initialPath,
                                                     const QString& filter) = 0;
    // `defaultExtension` (without the dot, may be empty) is appended to a name typed without
    // one.
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                                const QString& initialPath, const QString& filter,
                                                const QString& defaultExtension) = 0;
    // Only existing directories can be chosen unless `allowCreate` is set.
    virtual std::optional<QString> selectDirectory(QWidget* parent, const QString& title,
                                                   const QString& initialDirectory,
                                                   bool allowCreate) = 0;

    // The print dialog; true on OK. `printToFile` tells whether the user chose to print into
    // a file rather than on a printer.
    virtual bool printDialog(QWidget* parent, QPrinter& printer, bool& printToFile) = 0;
    virtual bool printerSetupDialog(QWidget* parent, QPrinter& printer) = 0;
};

} // namespace qb
