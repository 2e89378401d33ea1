# SPDX-License-Identifier: GPL-3.0-or-later
# The resource reader, one target per container kind, each reading every resource, form and
# icon it finds. Seeds: fuzz/corpus/resources-<kind> (the tests' fixtures, without the start
# each target puts before its input). Run: resources_pe_fuzzer -max_total_time=300 <work dir>
# fuzz/corpus/resources-pe
foreach(kind ne pe res32 res16)
    quillbox_add_fuzzer(resources_${kind}_fuzzer
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_${kind}_fuzzer.cpp
        LIBS platform_resources_core)
endforeach()
