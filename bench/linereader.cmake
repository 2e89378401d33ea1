# SPDX-License-Identifier: GPL-3.0-or-later
# The text line reader against a plain read() + memchr line split of the same file.
quillbox_add_bench(linereader_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linereader_bench.cpp
    LIBS platform_core)
