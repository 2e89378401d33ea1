# SPDX-License-Identifier: GPL-3.0-or-later
# A second start of the toolbox against a process with the same Qt libraries that does the
# same hand-over exchange (run by hand).
add_executable(startup_reference ${CMAKE_CURRENT_LIST_DIR}/startup_reference.cpp)
target_link_libraries(startup_reference PRIVATE quillbox_settings
    Qt6::Widgets Qt6::PrintSupport Qt6::Gui Qt6::Core PkgConfig::MSPACK)
# Loaded at start though nothing in it calls them, as the toolbox loads them.
target_link_options(startup_reference PRIVATE -Wl,--no-as-needed)

quillbox_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_include_directories(startup_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(startup_bench PRIVATE
    QUILLBOX_PATH="$<TARGET_FILE:quillbox>" REFERENCE_PATH="$<TARGET_FILE:startup_reference>")
add_dependencies(startup_bench quillbox startup_reference)
