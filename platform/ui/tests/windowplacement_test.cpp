// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/windowplacement.h"

#include <gtest/gtest.h>

namespace {

using qb::Placement;

// Runs placedFrame over a table of sizes, placements and owners on a 1024 x 768 screen, then once
// on a screen that starts at x 1024. Plain rectangles go in and come out, so no window is created.
// The text in each row is printed when its check fails.
TEST(WindowPlacement, CentresOrPlacesThenKeepsTheWindowOnTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    const QRect launcher(26, 141, 345, 117);
    struct Case {
        const char* what;
        QSize size;
        Placement placement;
        QRect owner;
        QPoint expected;
    };
    // Centres round as QRect does: the launcher's is (198, 199), and a 100 x 50 window starts 49
    // left of it and 24 above, hence 149, 175.
    const Case cases[] = {
        {"centred on the owner", {100, 50}, Placement::centredOnOwner(), launcher, {149, 175}},
        {"owner near the left edge", {500, 300}, Placement::centredOnOwner(), launcher, {0, 50}},
        {"owner in the far corner",
         {300, 200},
         Placement::centredOnOwner(),
         QRect(900, 700, 345, 117),
         {724, 568}},
        {"no owner: the screen's centre",
         {200, 100},
         Placement::centredOnOwner(),
         QRect(),
         {412, 334}},
        {"centred on the screen", {680, 543}, Placement::centredOnScreen(), launcher, {172, 112}},
        {"at its own position", {344, 276}, Placement::atPosition(228, 211), launcher, {228, 211}},
        {"own position off the screen",
         {344, 276},
         Placement::atPosition(900, -40),
         launcher,
         {680, 0}},
        {"larger than the screen: title bar kept",
         {1200, 900},
         Placement::centredOnScreen(),
         launcher,
         {0, 0}},
    };
    for (const Case& c : cases) {
        const QRect placed = qb::placedFrame(QRect(QPoint(), c.size), c.placement, c.owner, screen);
        EXPECT_EQ(placed.topLeft(), c.expected)
            << c.what << ": " << placed.x() << "," << placed.y();
        // Placing only moves the frame: even the 1200 x 900 one keeps its size.
        EXPECT_EQ(placed.size(), c.size) << c.what;
    }
    // A second screen to the right: the window stays on the owner's screen.
    const QRect right(1024, 0, 800, 600);
    // The owner's centre is x 1049, so a 400 wide window would start at 850; it is pushed right to
    // 1024, this screen's left edge.
    EXPECT_EQ(qb::placedFrame(QRect(0, 0, 400, 300), Placement::centredOnOwner(),
                              QRect(1000, 100, 100, 100), right)
                  .topLeft(),
              QPoint(1024, 0));
}

} // namespace
