# SPDX-License-Identifier: GPL-3.0-or-later
# quillbox-export against sqlite3 -csv over the same 43,185 rows, one fresh process per run:
# the time a user waits for either command. Run: bench/exportcommand_bench.sh BUILD [RUNS]
# (needs sqlite3).
quillbox_add_bench(bench_mixed_table
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mixed_table_main.cpp
    LIBS platform_db_writer)
add_dependencies(bench_mixed_table quillbox-export)
