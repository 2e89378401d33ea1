# SPDX-License-Identifier: GPL-3.0-or-later
# The Paradox table reader: header, block chain, values, .MB blobs and .VAL checks.
# Seeds: fuzz/corpus/paradox (tables of our own writer, companions joined as the target
# expects). Run: paradox_fuzzer -max_total_time=600 <work dir> fuzz/corpus/paradox
quillbox_add_fuzzer(paradox_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/paradox_fuzzer.cpp
    LIBS platform_db_core)
