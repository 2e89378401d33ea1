// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/tests/resourcebuilder.h"

#include <string>
#include <vector>

// The resources every container of the tests holds: two forms (one named, one numbered)
// among other RCDATA, a type known by its name, and an icon group of two images.
namespace qb::resources::testing {

inline const std::string form1{"TPF0\x06TForm1\x05"
                               "Form1\0\0",
                               17};
inline const std::string form2{"TPF0\x06TForm2\x05"
                               "Form2\0\0",
                               17};

inline std::vector<IconImage> iconImages() {
    return {
        {32, 32, 16, 1, 4, std::string(40, '\x11') + "first image", 7},
        {16, 16, 0, 1, 8, std::string(52, '\x22') + "second image", 3},
    };
}

inline std::vector<Resource> sampleResources() {
    return {
        {number(10), named("TFORM1"), form1},
        {number(10), named("DVCLAL"), std::string("\x26\x3D\x4F\x38\xC2\x82\x37\xB8", 8)},
        {number(10), number(2), form2},
        {number(10), named("SHORT"), "TPF"},
        {named("AVI"), number(5), std::string("RIFF\x04\0\0\0AVI ", 12)},
        {number(3), number(7), iconImages()[0].bytes},
        {number(3), number(3), iconImages()[1].bytes},
        {number(14), named("MAINICON"), iconGroup(iconImages())},
    };
}

} // namespace qb::resources::testing
