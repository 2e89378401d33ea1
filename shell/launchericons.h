// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The launcher's button pictures and the program icon, drawn here rather than loaded, so
// that every picture of the toolbox is of its own making and sharp at any scale.
namespace launcher_icons {

enum class Tool { Grep, Touch, Dfm2Txt, Export, Ico2Bmp, KillDll, WMatch, Quit };

QIcon toolIcon(Tool tool);
QIcon programIcon();

} // namespace launcher_icons
