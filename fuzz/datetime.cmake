# SPDX-License-Identifier: GPL-3.0-or-later
# Date and time texts as the user types them, and formats from the settings.
# Run: datetime_fuzzer -max_total_time=300
quillbox_add_fuzzer(datetime_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/datetime_fuzzer.cpp
    LIBS platform_core)
