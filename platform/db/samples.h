// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Where the sample tables of the built-in alias are found at run time, first match wins:
//   1. $QUILLBOX_SAMPLES, when set;
//   2. "samples" beside the executable, or one level up: the build tree, where the build
//      copies them to <build>/samples;
//   3. the install prefix: <bindir>/../share/quillbox/samples as seen from the executable
//      (so a relocated installation still finds them), then the configured
//      ${CMAKE_INSTALL_FULL_DATADIR}/quillbox/samples.
// When none exists, the last one is returned: the alias then names the place the samples
// should be, and listing it reports the missing directory.
namespace qb {

std::string findSamplesDirectory();

// The lookup for an executable living in `executableDirectory` (steps 2 and 3).
std::string findSamplesDirectory(std::string_view executableDirectory);

} // namespace qb
