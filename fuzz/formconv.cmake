# SPDX-License-Identifier: GPL-3.0-or-later
# The form conversions' readers: binary form files and streams, and form texts.
quillbox_add_fuzzer(formconv_binary_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/formconv_binary_fuzzer.cpp
    LIBS formconv_core)
quillbox_add_fuzzer(formconv_text_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/formconv_text_fuzzer.cpp
    LIBS formconv_core)
