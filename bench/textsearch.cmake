# SPDX-License-Identifier: GPL-3.0-or-later
# The text search against GNU grep and ripgrep on a generated tree (run by hand).
quillbox_add_bench(textsearch_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/textsearch_bench.cpp
    LIBS textsearch_core)
