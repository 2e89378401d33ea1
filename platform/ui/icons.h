// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include <vector>

// The toolbox's own icons, drawn with QPainter on a 32 x 32 grid and scaled to any size:
// no image file from elsewhere. Disabled icons are drawn grey and faded.
namespace qb::icons {

// File controls
QIcon folder();
QIcon folderOpen();
QIcon folderLink(); // a link to a directory
QIcon drive();
QIcon document();

// Commands
QIcon magnifier();
QIcon clock();
QIcon arrowLeft();
QIcon arrowRight();
QIcon arrowUp();
QIcon arrowDown();
QIcon doubleArrowLeft();
QIcon doubleArrowRight();
QIcon gear();
QIcon cross();
QIcon check();
QIcon stop();
QIcon exit();
QIcon copy();
QIcon move();
QIcon trash();
QIcon swap();
QIcon markAll();
QIcon unmarkAll();
QIcon printer();
QIcon database();
QIcon convert();
QIcon picture();
QIcon plug();
QIcon compare();
QIcon play();

// Every icon above, for a look at them all at once.
std::vector<QIcon> all();

} // namespace qb::icons
