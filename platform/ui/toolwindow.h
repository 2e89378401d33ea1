// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace qb {

// The title bar of a tool window that the launcher shows modally: the system menu and close,
// and no minimise box. While the tool is open the launcher is blocked, and a desktop may have
// no task bar to bring a minimised window back: the user would be left with nothing to click.
// Some window managers (openbox) offer to minimise every window whatever its title bar asks
// for; a tool window minimised all the same comes straight back. The fixed-size rule, applied
// after this, takes the maximise box away where the size is fixed.
void makeToolTitleBar(QWidget* window);

} // namespace qb
