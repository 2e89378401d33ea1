# SPDX-License-Identifier: GPL-3.0-or-later
# The comparison's file copy: 1,000 files of 1 MB through CopyOneFile against cp of the
# same files, in the same run (run by hand).
quillbox_add_bench(dircompare_copy_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dircompare_copy_bench.cpp
    LIBS dircompare_core)

# One copy of one file by the comparison, a fresh process, run by lzexpand_bench.sh: a
# 50 MB LZ compressed file against the same 50 MB uncompressed and against msexpand. Run:
# bench/lzexpand_bench.sh BUILD [ROUNDS] (needs mscompress).
quillbox_add_bench(lzcopy_once
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lzcopy_once.cpp
    LIBS dircompare_core)
