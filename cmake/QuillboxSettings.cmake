# SPDX-License-Identifier: GPL-3.0-or-later
# Settings shared by every target of the toolbox: language level, warnings and the Qt
# strictness defines. Every library, executable and test links quillbox_settings.

option(QUILLBOX_WERROR "Treat build warnings as errors" OFF)
# QUILLBOX_SANITIZE: "address" (AddressSanitizer and UndefinedBehaviorSanitizer) or
# "thread" (ThreadSanitizer; Qt itself is not instrumented, so only the tests that link no
# Qt, listed in qt-free-tests.txt, are meaningful under it). Empty or OFF: neither; ON, as
# build folders made when it was a yes-or-no option hold, is "address".
set(QUILLBOX_SANITIZE "" CACHE STRING "Sanitizer build: address, thread or empty")
set_property(CACHE QUILLBOX_SANITIZE PROPERTY STRINGS "" address thread)
set(quillbox_sanitizer "${QUILLBOX_SANITIZE}")
if(quillbox_sanitizer STREQUAL "ON")
    set(quillbox_sanitizer address)
elseif(quillbox_sanitizer STREQUAL "OFF")
    set(quillbox_sanitizer "")
endif()
if(NOT quillbox_sanitizer MATCHES "^(|address|thread)$")
    message(FATAL_ERROR "QUILLBOX_SANITIZE is \"${QUILLBOX_SANITIZE}\": use address or thread")
endif()

add_library(quillbox_settings INTERFACE)
target_compile_features(quillbox_settings INTERFACE cxx_std_20)
target_compile_options(quillbox_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(QUILLBOX_WERROR)
    target_compile_options(quillbox_settings INTERFACE -Werror)
endif()
# quillbox_version.h: the project's version for every command's --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillbox_version.h.in
    ${PROJECT_BINARY_DIR}/generated/quillbox_version.h @ONLY)
target_include_directories(quillbox_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)
target_compile_definitions(quillbox_settings INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(quillbox_sanitizer STREQUAL "address")
    target_compile_options(quillbox_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(quillbox_settings INTERFACE -fsanitize=address,undefined)
elseif(quillbox_sanitizer STREQUAL "thread")
    target_compile_options(quillbox_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(quillbox_settings INTERFACE -fsanitize=thread)
endif()

# The fuzz build instruments every library for coverage so libFuzzer can steer through it.
if(QUILLBOX_FUZZ)
    target_compile_options(quillbox_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(quillbox_settings INTERFACE -fsanitize=address,undefined)
endif()

# quillbox_add_test(NAME_tests [WIDGETS] SOURCES... [LIBS ...] [LABEL label] [TIMEOUT seconds])
# One GoogleTest program per call, registered with ctest; widget tests run on the offscreen
# platform so that no display is needed. WIDGETS gives the program a main that makes the
# QApplication first. Each program is labelled by what it links: "ui" when Qt Widgets is among
# its libraries, else "core" (`ctest -L core` runs the rules without any window); LABEL adds
# one more. The libraries a test links are made before its folder, so all are known here.
function(quillbox_add_test name)
    cmake_parse_arguments(ARG "WIDGETS" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT name MATCHES "_tests$")
        message(FATAL_ERROR "${name}: a test program's name ends in _tests")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_WIDGETS)
        set(main_lib quillbox_qt_test_main)
    else()
        set(main_lib GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE quillbox_settings ${ARG_LIBS} GTest::gtest ${main_lib})
    add_test(NAME ${name} COMMAND ${name})
    set_property(GLOBAL APPEND PROPERTY QUILLBOX_TEST_PROGRAMS ${name})
    set(found)
    _quillbox_collect_links(${name} found)
    if(Qt6::Widgets IN_LIST found OR Qt::Widgets IN_LIST found)
        set(labels ui ${ARG_LABEL})
    else()
        set(labels core ${ARG_LABEL})
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLBOX_TESTDATA=${PROJECT_SOURCE_DIR}/testdata;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endfunction()

# A tool's core must not see Qt Widgets or Gui: this check fails the configure step when a
# core target links either, so the split between rule and window stays real.
function(quillbox_core_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC quillbox_settings)
endfunction()
