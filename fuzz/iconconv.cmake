# SPDX-License-Identifier: GPL-3.0-or-later
# The icon reader, with the drawing and the bitmap encoding of whatever it accepts.
quillbox_add_fuzzer(iconconv_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/iconconv_fuzzer.cpp
    LIBS iconconv_core)
