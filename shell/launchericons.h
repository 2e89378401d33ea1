// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The launcher's button pictures, drawn here rather than loaded, so that they are sharp at
// any scale.
namespace launcher_icons {

enum class Tool { Grep, Touch, Dfm2Txt, Export, Ico2Bmp, KillDll, WMatch, Quit };

QIcon toolIcon(Tool tool);

} // namespace launcher_icons
