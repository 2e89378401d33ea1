# SPDX-License-Identifier: GPL-3.0-or-later
# The text search's block scanner over arbitrary bytes, checked against the plain
# line-by-line reading. Run: textsearch_scanner_fuzzer -max_total_time=300 <work dir>
quillbox_add_fuzzer(textsearch_scanner_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/textsearch_scanner_fuzzer.cpp
    LIBS textsearch_core)

# Its decoding of UTF-16 files, checked against decoding the whole file first.
quillbox_add_fuzzer(textsearch_utf16_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/textsearch_utf16_fuzzer.cpp
    LIBS textsearch_core)
