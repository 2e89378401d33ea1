// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/layout.h"

#include <gtest/gtest.h>

namespace qb::dircompare {
namespace {

TEST(SideLayout, SharesTheWidthAndKeepsPanelsOverTheirColumns) {
    struct Case {
        int clientWidth;
        int column, sourceWidth, targetWidth;
    };
    const Case cases[] = {
        {664, 321, 341, 323}, // the window at its first size
        {647, 313, 333, 314}, // the same with the scroll bar shown: odd width, truncated
        {22, 0, 20, 2},       // just too narrow for any file column
        {21, 0, 20, 1},       {5, 0, 20, 0}, // narrower than the fixed columns: nothing negative
        {0, 0, 20, 0},
    };
    for (const Case& c : cases) {
        const SideLayout layout = sideLayout(c.clientWidth, 18);
        EXPECT_EQ(layout.fileColumnWidth, c.column) << c.clientWidth;
        EXPECT_EQ(layout.sourceWidth, c.sourceWidth) << c.clientWidth;
        EXPECT_EQ(layout.targetLeft, c.sourceWidth) << c.clientWidth;
        EXPECT_EQ(layout.targetWidth, c.targetWidth) << c.clientWidth;
    }
}

} // namespace
} // namespace qb::dircompare
