// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The application icon, org.quillbox.Quillbox: the desktop's icon theme's, so that an
// installed icon or a theme's own picture of it wins, else the copy built into the program,
// for a toolbox run from its build tree or from a prefix the desktop does not look in.
QIcon quillboxApplicationIcon();
