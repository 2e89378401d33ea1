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

# The regular search's own reading of lines and its sift, checked against PCRE2 on every line.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
quillbox_add_fuzzer(textsearch_regex_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/textsearch_regex_fuzzer.cpp
    LIBS textsearch_core PkgConfig::PCRE2)
