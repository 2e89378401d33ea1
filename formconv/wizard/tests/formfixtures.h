// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/tempdir.h"

#include <string>
#include <string_view>

// Form files for the wizard's tests, written byte by byte from the form file layout.
namespace qb::testing {

// A small form: "object Form1: TForm1" with a caption, a number and an owned button.
std::string sampleForm();
// What the conversion to text writes for sampleForm(), CR LF line ends.
std::string sampleText();
// A form of a later form designer: an inherited root holding a wide string, a collection
// item with its order and a component of another module, and an inline frame.
std::string laterForm();
// What the conversion to text writes for laterForm(); it converts back to laterForm().
std::string laterText();
// A form file cut short inside its object stream: the conversion rejects it.
std::string damagedForm();

} // namespace qb::testing
