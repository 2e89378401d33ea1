# SPDX-License-Identifier: GPL-3.0-or-later
# The profile (INI) file reader and writer over arbitrary file contents.
# Run: profile_fuzzer -max_total_time=300 <work dir>
quillbox_add_fuzzer(profile_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_fuzzer.cpp
    LIBS platform_core)
