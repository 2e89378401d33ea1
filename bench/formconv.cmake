# SPDX-License-Identifier: GPL-3.0-or-later
# The form conversions against a plain hex encoding and decoding of the same bytes.
quillbox_add_bench(formconv_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/formconv_bench.cpp
    LIBS formconv_core)
