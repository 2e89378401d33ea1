# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made from the install rules by `cpack -G DEB` in the build folder:
# quillbox_<version>_<arch>.deb, its Depends worked out by dpkg-shlibdeps from the
# libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillbox developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "toolbox for maintaining Delphi projects and their files")
set(CPACK_PACKAGE_DESCRIPTION
    "A narrow launcher bar opens seven tools, each in a window of its own:
directory comparison, text search in a tree, time stamping, module unloader,
icon to bitmap, Paradox table export and form file conversion. The user
interface is in French.

The quillbox-dfm command converts binary .DFM form files to text and back,
and lets git show binary forms as text in its diffs; quillbox-export writes
Paradox tables as text and quillbox-compare compares two directories, for
scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A placeholder until the project has a maintainer address of its own.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillbox maintainers <maintainers@quillbox.invalid>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform's file and print dialogs speak French with it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
