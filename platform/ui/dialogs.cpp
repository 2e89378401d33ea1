// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <initializer_list>

namespace qb {

// Supplies the fixed texts of the message boxes and the rules for which button answers Escape and
// which has the focus at the start. Both rules first replace an empty button set by a lone OK,
// then search in an order of preference. The two shorthand boxes at the end go through the virtual
// messageDlg, so whichever service implements it receives them too.
QString msgKindTitle(MsgKind kind) {
    switch (kind) {
    case MsgKind::Information:
        return QStringLiteral("Information");
    case MsgKind::Confirmation:
        return QStringLiteral("Confirmation");
    case MsgKind::Warning:
        return QStringLiteral("Avertissement");
    case MsgKind::Error:
        return QStringLiteral("Erreur");
    case MsgKind::Plain:
        // Leaves the switch to share the fallback below, which also serves a value outside the
        // enumeration.
        break;
    }
    return programTitle();
}

QString msgButtonText(MsgButton button) {
    switch (button) {
    case MsgButton::Yes:
        return QStringLiteral("&Oui");
    case MsgButton::No:
        return QStringLiteral("&Non");
    case MsgButton::OK:
        return QStringLiteral("&OK");
    case MsgButton::Cancel:
        return QStringLiteral("&Annuler");
    case MsgButton::Abort:
        return QStringLiteral("Interrompre");
    case MsgButton::Retry:
        return QStringLiteral("&Retenter");
    case MsgButton::Ignore:
        return QStringLiteral("&Ignorer");
    case MsgButton::All:
        return QStringLiteral("&Tout");
    case MsgButton::Help:
        return QStringLiteral("&Aide");
    }
    // Reached only by a value that is not one single button, such as two flags combined.
    return {};
}

QString programTitle() {
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty()) {
        return name;
    }
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

MsgButtons effectiveButtons(MsgButtons buttons) {
    return buttons ? buttons : MsgButtons(MsgButton::OK);
}

// Takes the first preferred button the set holds, then the first in display order. The final OK is
// reached only if the set holds none of the known buttons; callers rule out the empty set
// beforehand.
static MsgButton firstPresent(MsgButtons buttons, std::initializer_list<MsgButton> preferred) {
    for (MsgButton b : preferred) {
        if (buttons.testFlag(b)) {
            return b;
        }
    }
    for (MsgButton b : allMsgButtons) {
        if (buttons.testFlag(b)) {
            return b;
        }
    }
    return MsgButton::OK;
}

// Yes and No together answer No; Abort, Retry and Ignore hold none of the preferred three, so
// Abort answers as the first shown.
MsgButton escapeButton(MsgButtons buttons) {
    return firstPresent(effectiveButtons(buttons),
                        {MsgButton::Cancel, MsgButton::No, MsgButton::OK});
}

// The order differs from escapeButton on purpose of use: with Yes and No the focus is on Yes while
// Escape gives No, and with Abort, Retry and Ignore it is on Retry.
MsgButton defaultButton(MsgButtons buttons) {
    return firstPresent(effectiveButtons(buttons),
                        {MsgButton::OK, MsgButton::Yes, MsgButton::Retry});
}

// The answer is dropped because a box with a single button has only one.
void Dialogs::showMessage(QWidget* parent, const QString& text) {
    messageDlg(parent, text, MsgKind::Plain, MsgButton::OK);
}

void Dialogs::showError(QWidget* parent, const QString& text) {
    messageDlg(parent, text, MsgKind::Error, MsgButton::OK);
}

} // namespace qb
