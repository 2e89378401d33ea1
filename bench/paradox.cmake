# SPDX-License-Identifier: GPL-3.0-or-later
# The Paradox reader over a table of ten mixed fields written by our writer (100,000 and
# 1,000,000 records): the display text of every value, the typed values, and a plain read()
# of the same file as the reference. Run: bench/paradox_bench (a Release build).
quillbox_add_bench(paradox_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/paradox_bench.cpp
    LIBS platform_db_writer)
