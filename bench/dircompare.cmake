# SPDX-License-Identifier: GPL-3.0-or-later
# The directory comparison's loading and matching against find on two directories of
# 100,000 files each (run by hand).
quillbox_add_bench(dircompare_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dircompare_bench.cpp
    LIBS dircompare_ui Qt6::Widgets)

# The comparison core's memory per row at 300,000 rows against the bare paths (run by hand).
quillbox_add_bench(dircompare_memory
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dircompare_memory.cpp
    LIBS dircompare_core)

# The content check of quillbox-compare against diff -rq over 2 x 1,000 alike files of 1 MB,
# one fresh process per run. Run: bench/comparecontent_bench.sh BUILD [RUNS].

# One whole-tree comparison in the window, a fresh process, against rsync -n over the same
# two trees of 300,000 files in 3,000 folders. Run: bench/dircompare_tree_bench.sh BUILD [RUNS]
# (needs rsync).
quillbox_add_bench(dircompare_tree_once
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dircompare_tree_once.cpp
    LIBS dircompare_ui Qt6::Widgets)
