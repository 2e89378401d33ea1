# SPDX-License-Identifier: GPL-3.0-or-later
# The LZ (SZDD) expansion of the copy service, its fault paths included.
# Run: lzcopy_fuzzer -max_total_time=600 <work dir> fuzz/corpus/lzcopy
quillbox_add_fuzzer(lzcopy_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lzcopy_fuzzer.cpp
    LIBS platform_core)
