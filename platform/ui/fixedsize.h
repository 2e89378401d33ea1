// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The launcher and most tool windows cannot be resized: this fixes a window at its current
// size (its size hint when it was never given one) and takes away the maximise button. The
// other title bar buttons the window had stay. A visible window stays visible.
namespace qb {

void makeFixedSize(QWidget* window);

} // namespace qb
