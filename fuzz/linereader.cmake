# SPDX-License-Identifier: GPL-3.0-or-later
# The text line reader over arbitrary bytes, including the block boundaries.
# Run: linereader_fuzzer -max_total_time=300 <work dir>
quillbox_add_fuzzer(linereader_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/linereader_fuzzer.cpp
    LIBS platform_core)
