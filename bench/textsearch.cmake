# SPDX-License-Identifier: GPL-3.0-or-later
# The text search against ripgrep and GNU grep on a generated tree (run by hand):
# textsearch_once runs one search with the window's engine; textsearch_bench starts it, rg
# and grep as fresh processes and compares them.
add_executable(textsearch_once ${CMAKE_CURRENT_LIST_DIR}/textsearch_once.cpp)
target_link_libraries(textsearch_once PRIVATE quillbox_settings textsearch_core)
add_executable(textsearch_bench ${CMAKE_CURRENT_LIST_DIR}/textsearch_bench.cpp)
target_link_libraries(textsearch_bench PRIVATE quillbox_settings)
target_compile_definitions(textsearch_bench PRIVATE
    QUILLBOX_TEXTSEARCH_ONCE="$<TARGET_FILE:textsearch_once>")
add_dependencies(textsearch_bench textsearch_once)
