# SPDX-License-Identifier: GPL-3.0-or-later
# The table export (separated and fixed-width files) over a table of 1,000,000 records of
# ten mixed fields, against the reader's plain pass over the same records in the same run.
# Run: bench/tableexport_bench (a Release build); the *AgainstTypedPass lines give the paired
# ratios.
quillbox_add_bench(tableexport_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tableexport_bench.cpp
    LIBS tableexport_core platform_db_writer)
