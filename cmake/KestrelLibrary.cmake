# kestrel_library(<name> <folder> [PORTABLE] [WINDOWED_TESTS] [TEST_SHARDS n] [DEPENDS libs...]
#                 [SYSLIBS libs...])
#
# One static library per folder. Sources are the folder's *.cpp files; *_test.cpp files form the
# library's single test executable, *_bench.cpp its benchmarks (native only), *_fuzz.cpp its fuzz
# targets (clang only), Main.cpp the entry of an executable. Files ending in _win.cpp /
# _win_test.cpp build only for Windows, files ending in _posix.cpp only natively. A PORTABLE library
# also builds natively; the others build only for Windows. WINDOWED_TESTS: a portable library whose
# Windows tests show windows; TEST_SHARDS: its tests run as n tests of a share each (see below).
#
# Dependencies are one-way: a file may include headers of its own folder and of the libraries it
# depends on (directly or through them), nothing else (cmake/KestrelIncludes.cmake). Configuration
# and every build fail on any other include. Every library, built here or not, is checked.

include(${CMAKE_CURRENT_LIST_DIR}/KestrelIncludes.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KestrelNativeOnlyTests.cmake)

set_property(GLOBAL PROPERTY KESTREL_CHECKED_FOLDERS "")

# Headers nearly every file includes, compiled once per target instead of once per file.
set(KESTREL_PCH_STD <algorithm> <chrono> <cstdint> <functional> <map> <memory> <mutex> <optional>
    <string> <string_view> <utility> <vector>)
# Exact rationals reach two of every three files of the Windows libraries through data/Value.h:
# precompiled, they save those files 1.6 s of compiling each and cost the others 0.45 s.
set(KESTREL_PCH_WINDOWS <windows.h> <commctrl.h> <boost/multiprecision/cpp_int.hpp>)
set(KESTREL_PCH_TESTS <gmock/gmock.h> <gtest/gtest.h>)
# The program's Windows libraries (kestrel_common and every library above it) and their test
# programs share one more: the toolkit's and the common windows' headers that most of their files
# include, which each of their 24 units read again: 884 s of CPU time with the Windows header
# above, 616 s with this one, which takes 64 s to make. Their tests use it as it is (Windows test
# code compiles at the libraries' -O1): GoogleTest in it too saved them 8 s in all and took 70 s
# to make.
set(KESTREL_PCH_PROGRAM_FOLDERS gui/declarative kestrel/common)
set(KESTREL_PCH_PROGRAM
    <gui/core/action.h> <gui/core/actionlist.h> <gui/core/application.h> <gui/core/container.h>
    <gui/core/databinder.h> <gui/core/dialog.h> <gui/core/form.h> <gui/core/menu.h>
    <gui/core/models.h> <gui/core/widget.h> <gui/core/window.h> <gui/controls/checkbox.h>
    <gui/controls/combobox.h> <gui/controls/lineedit.h> <gui/controls/pushbutton.h>
    <gui/controls/textedit.h> <gui/containers/boxlayout.h> <gui/itemviews/tablemodels.h>
    <gui/itemviews/tableview.h> <gui/declarative/actions.h> <gui/declarative/builder.h>
    <gui/declarative/containers.h> <gui/declarative/forms.h> <gui/declarative/itemviews.h>
    <gui/declarative/layouts.h> <gui/declarative/property.h> <gui/declarative/widgets.h>
    <data/FileOps.h> <data/Log.h> <data/Path.h> <kestrel/common/DialogKit.h>
    <kestrel/common/WindowsShell.h> <kestrel/common/core/Ask.h> <kestrel/common/core/Settings.h>)
# The program's portable cores (kestrel_common_core and every library above it) and their test
# programs share one on both toolchains: the settings and the data headers that most of their files
# include, which take a sanitized unit about 9 s to read (a Windows unit 2-9 s). As with the
# program's, a library gets it only when it may include all of them.
set(KESTREL_PCH_CORE_FOLDERS kestrel/common/core)
set(KESTREL_PCH_CORE
    <data/Dir.h> <data/Error.h> <data/Fields.h> <data/FileOps.h> <data/FileSystem.h> <data/Format.h>
    <data/Json.h> <data/JsonZipFile.h> <data/List.h> <data/Log.h> <data/Path.h> <data/Strings.h>
    <data/Time.h> <data/Value.h> <kestrel/common/core/Ask.h> <kestrel/common/core/Settings.h>
    <kestrel/common/core/SettingsRecords.h>)
set(KESTREL_INCLUDE_RULES ${CMAKE_BINARY_DIR}/kestrel-include-rules.cmake)

# Each kind of target shares one precompiled header, made once per build: a precompiled header per
# library and test program took longer to make than the files that used it (7 s for a Windows
# library's, 12 s for its tests', about 100 MB each). The libraries' headers are made by the lowest
# library of their kind, which every other library of the kind depends on anyway
# (kestrel_pch_library below); the tests' and benchmarks' by a target of their own with their
# options, as a test program would make every other test program wait for it.
# Test code needs no heavy optimisation; the libraries under test keep theirs. Under the
# sanitizers -O0 compiles a test file in 60% of the time -O1 takes. Windows test code stays at the
# libraries' -O1, so that it can read their precompiled headers: -O0 took longer (gui_controls' test
# unit 24.5 s against 22.5 s), and -Og over headers made at -O1 built test programs that crashed
# under Wine (gui_core's, calling through a null address).
if(NOT KESTREL_WINDOWS AND KESTREL_SANITIZE)
    set(KESTREL_TEST_OPTIMIZATION -O0)
else()
    set(KESTREL_TEST_OPTIMIZATION -O1)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/kestrel-pch.cpp "")
# TEST: for test programs (GoogleTest, the tests' optimisation); BENCH: for benchmark programs
# under the sanitizers (the tests' optimisation).
function(kestrel_pch_donor name)
    cmake_parse_arguments(ARG "TEST;BENCH" "" "HEADERS" ${ARGN})
    add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/kestrel-pch.cpp)
    target_link_libraries(${name} PRIVATE kestrel_options)
    if(ARG_TEST)
        target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
    endif()
    if(ARG_TEST OR ARG_BENCH)
        target_compile_options(${name} PRIVATE ${KESTREL_TEST_OPTIMIZATION})
    endif()
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()
kestrel_pch_donor(kestrel_pch_tests TEST HEADERS ${KESTREL_PCH_STD} ${KESTREL_PCH_TESTS})
if(NOT KESTREL_WINDOWS)
    kestrel_pch_donor(kestrel_pch_core_tests TEST
        HEADERS ${KESTREL_PCH_STD} ${KESTREL_PCH_CORE} ${KESTREL_PCH_TESTS})
    if(KESTREL_SANITIZE AND KESTREL_BENCHMARKS)
        kestrel_pch_donor(kestrel_pch_core_bench BENCH HEADERS ${KESTREL_PCH_STD} ${KESTREL_PCH_CORE})
    endif()
endif()
if(KESTREL_WINDOWS)
    kestrel_pch_donor(kestrel_pch_win_tests TEST
        HEADERS ${KESTREL_PCH_STD} ${KESTREL_PCH_WINDOWS} ${KESTREL_PCH_TESTS})
endif()
# The libraries' kinds: the lowest library of each (data, win, kestrel_common_core,
# kestrel_common) makes the header and the others reuse it. A target of its own compiled an empty
# file with the header beside it, which took 2-12 s: the headers' inline code instantiated again.
set(KESTREL_PCH_HEADERS_kestrel_pch ${KESTREL_PCH_STD})
set(KESTREL_PCH_HEADERS_kestrel_pch_core ${KESTREL_PCH_STD} ${KESTREL_PCH_CORE})
set(KESTREL_PCH_HEADERS_kestrel_pch_win ${KESTREL_PCH_STD} ${KESTREL_PCH_WINDOWS})
set(KESTREL_PCH_HEADERS_kestrel_pch_program ${KESTREL_PCH_STD} ${KESTREL_PCH_WINDOWS}
    ${KESTREL_PCH_PROGRAM})
function(kestrel_pch_library name kind)
    get_property(maker GLOBAL PROPERTY KESTREL_PCH_MAKER_${kind})
    if(maker)
        target_precompile_headers(${name} REUSE_FROM ${maker})
    else()
        set_property(GLOBAL PROPERTY KESTREL_PCH_MAKER_${kind} ${name})
        target_precompile_headers(${name} PRIVATE ${KESTREL_PCH_HEADERS_${kind}})
    endif()
endfunction()

# Under KESTREL_UNITY every library and test program compiles its files 32 to a unit, on both
# toolchains: the files of a library share most of their headers, which each file compiled again,
# and a test program's files share the headers of the library under test. Measured (CPU time, one
# unit against each file apart, Windows, eight to a unit): data 183 s against 384 s, gui_core 48 s
# against 80 s, kestrel_common 60 s against 133 s, gui_containers 35 s against 125 s,
# gui_declarative (four to a unit) 81 s against 140 s. Sixteen against two units of eight: data 35 s
# against 48 s, kestrel_common 40 s against 67 s, data's Windows tests 49 s against 60 s; natively
# the sanitized test units of data_tests and kestrel_common_core_tests 325 s against 383 s. 32
# against 16, in one build each: Windows data, kestrel_common with the toolkit, and kestrel_common's
# tests 365 s against 412 s (64: 373 s); natively data's, the common core's and the mail core's test
# programs with their libraries 589 s against 664 s. The largest Windows unit takes 1.4 GB.
# File-local names (anonymous namespaces, statics, aliases) must therefore differ between all the
# files of one library or test program: which files share a unit shifts as files come and go.
set(KESTREL_UNITY_BATCH 32)
# Files to a unit where not 32: a unit is one step, and the declarative builder's files take
# 10-25 s each, so that its files make steps that two processors can share.
set(KESTREL_UNITY_BATCH_gui_declarative 4)
function(kestrel_test_unity target)
    if(KESTREL_UNITY)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTREL_UNITY_BATCH})
    endif()
endfunction()

if(KESTREL_FUZZ)
    # Every fuzz target, which CI builds (scripts/fuzz --build).
    add_custom_target(kestrel_fuzz_targets)
endif()

# The areas kept to the program context call no process-wide accessor, and the program's modules
# include one another in no cycle (cmake/KestrelIncludes.cmake).
set(context_faults "")
kestrel_context_faults("${CMAKE_SOURCE_DIR}" context_faults)
kestrel_cycle_faults("${CMAKE_SOURCE_DIR}" context_faults)
if(context_faults)
    list(JOIN context_faults "\n" text)
    message(FATAL_ERROR "${text}")
endif()

# The includes, and the areas kept to the program context, are checked again on every build,
# before anything compiles.
add_custom_target(kestrel_include_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DRULES=${KESTREL_INCLUDE_RULES}
            -P ${CMAKE_CURRENT_LIST_DIR}/KestrelIncludeCheck.cmake
    COMMENT "Checking includes against the library order"
    VERBATIM)

# Checks the folder now and records its reach for the check at build time.
function(kestrel_check_includes name folder)
    get_property(folders GLOBAL PROPERTY KESTREL_ALL_FOLDERS)
    get_property(reach GLOBAL PROPERTY KESTREL_REACH_${name})
    set(faults "")
    kestrel_tier_faults("${folder}" "${reach}" faults)
    kestrel_include_faults("${CMAKE_SOURCE_DIR}" "${folder}" "${folders}" "${reach}" faults)
    if(faults)
        list(JOIN faults "\n" text)
        message(FATAL_ERROR "${text}")
    endif()

    set_property(GLOBAL APPEND PROPERTY KESTREL_CHECKED_FOLDERS ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    set_property(GLOBAL PROPERTY KESTREL_RULE_${id} "set(KESTREL_REACH_${id} \"${reach}\")\n")
    get_property(checked GLOBAL PROPERTY KESTREL_CHECKED_FOLDERS)
    set(rules "set(KESTREL_ALL_FOLDERS \"${folders}\")\nset(KESTREL_CHECKED_FOLDERS \"${checked}\")\n")
    foreach(each IN LISTS checked)
        string(MAKE_C_IDENTIFIER "${each}" each_id)
        get_property(rule GLOBAL PROPERTY KESTREL_RULE_${each_id})
        string(APPEND rules "${rule}")
    endforeach()
    file(WRITE ${KESTREL_INCLUDE_RULES} "${rules}")
endfunction()

# Sections on page boundaries in the file, as in Kestrel.exe: Wine maps them instead of reading
# them, so the debug information (most of a test program's size) costs nothing at each start of
# the program or of the child processes its tests start.
function(kestrel_page_aligned name)
    target_link_options(${name} PRIVATE -Wl,--file-alignment,4096)
endfunction()

# Drops from a portable library's Windows tests the files that run natively only
# (cmake/KestrelNativeOnlyTests.cmake), after checking that each named file exists.
function(kestrel_remove_native_only_tests name folder tests_var)
    set(tests ${${tests_var}})
    foreach(file IN LISTS KESTREL_NATIVE_ONLY_TESTS_${name})
        set(path ${CMAKE_SOURCE_DIR}/${folder}/${file})
        if(NOT path IN_LIST tests)
            message(FATAL_ERROR "cmake/KestrelNativeOnlyTests.cmake: ${folder}/${file} is no test file")
        endif()
        list(REMOVE_ITEM tests ${path})
    endforeach()
    set(${tests_var} ${tests} PARENT_SCOPE)
endfunction()

# Whether `reach` holds every folder of `folders`.
function(kestrel_reaches_all reach folders out)
    set(all ON)
    foreach(each IN LISTS folders)
        if(NOT each IN_LIST reach)
            set(all OFF)
        endif()
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

function(kestrel_library name folder)
    cmake_parse_arguments(ARG "PORTABLE;WINDOWED_TESTS" "TEST_SHARDS" "DEPENDS;SYSLIBS" ${ARGN})
    # Reach: this folder plus every folder reachable through the dependencies.
    set(reach ${folder})
    foreach(dep IN LISTS ARG_DEPENDS)
        get_property(dep_reach GLOBAL PROPERTY KESTREL_REACH_${dep})
        list(APPEND reach ${dep_reach})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set_property(GLOBAL PROPERTY KESTREL_REACH_${name} ${reach})
    kestrel_check_includes(${name} ${folder})

    if(NOT KESTREL_WINDOWS AND NOT ARG_PORTABLE)
        return()
    endif()

    set(dir ${CMAKE_SOURCE_DIR}/${folder})
    file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    file(GLOB benches CONFIGURE_DEPENDS ${dir}/*_bench.cpp)
    file(GLOB fuzzers CONFIGURE_DEPENDS ${dir}/*_fuzz.cpp)
    set(sources ${all})
    # A folder's Main.cpp is the entry point of its executable, not part of the library.
    list(REMOVE_ITEM sources ${dir}/Main.cpp)
    foreach(list_name tests benches fuzzers)
        if(${list_name})
            list(REMOVE_ITEM sources ${${list_name}})
        endif()
    endforeach()
    # Checked on both toolchains, so that either configuration fails on a stale name.
    set(windows_tests ${tests})
    kestrel_remove_native_only_tests(${name} ${folder} windows_tests)
    if(KESTREL_WINDOWS)
        list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
        set(tests ${windows_tests})
        list(FILTER tests EXCLUDE REGEX "_posix_test\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
        list(FILTER tests EXCLUDE REGEX "_win_test\\.cpp$")
    endif()

    # Portable code never sees the Windows headers, not even precompiled. Only a library that may
    # include every header of the program's or the cores' precompiled header gets it, so that none
    # sees more than its own includes could reach.
    set(pch kestrel_pch)
    if(KESTREL_WINDOWS AND NOT ARG_PORTABLE)
        set(pch kestrel_pch_win)
        kestrel_reaches_all("${reach}" "${KESTREL_PCH_PROGRAM_FOLDERS}" program_pch)
        if(program_pch)
            set(pch kestrel_pch_program)
        endif()
    else()
        kestrel_reaches_all("${reach}" "${KESTREL_PCH_CORE_FOLDERS}" core_pch)
        if(core_pch)
            set(pch kestrel_pch_core)
        endif()
    endif()

    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_SYSLIBS} kestrel_options)
        kestrel_pch_library(${name} ${pch})
        if(KESTREL_UNITY)
            set_target_properties(${name} PROPERTIES
                UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTREL_UNITY_BATCH})
            if(DEFINED KESTREL_UNITY_BATCH_${name})
                set_target_properties(${name} PROPERTIES
                    UNITY_BUILD_BATCH_SIZE ${KESTREL_UNITY_BATCH_${name}})
            endif()
        endif()
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} ${ARG_SYSLIBS} kestrel_options)
    endif()
    add_dependencies(${name} kestrel_include_check)

    if(tests)
        add_executable(${name}_tests ${tests})
        target_link_libraries(${name}_tests PRIVATE ${name} GTest::gmock ${KESTREL_TEST_MAIN})
        # Windows test code compiles at the libraries' -O1, so the test programs of the program's
        # libraries and of its cores use their library's header as it is, without GoogleTest.
        if(pch STREQUAL kestrel_pch_program OR (KESTREL_WINDOWS AND pch STREQUAL kestrel_pch_core))
            kestrel_pch_library(${name}_tests ${pch})
        else()
            target_precompile_headers(${name}_tests REUSE_FROM ${pch}_tests)
        endif()
        target_compile_options(${name}_tests PRIVATE ${KESTREL_TEST_OPTIMIZATION})
        kestrel_test_unity(${name}_tests)
        if(KESTREL_WINDOWS)
            target_sources(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/win/manifest.rc)
            kestrel_page_aligned(${name}_tests)
        endif()
        # A long test program runs as TEST_SHARDS tests, each a share of its tests (GoogleTest's
        # own sharding: every test runs in exactly one share), which may run side by side.
        set(test_names ${name})
        if(ARG_TEST_SHARDS GREATER 1)
            set(test_names "")
            foreach(shard RANGE 1 ${ARG_TEST_SHARDS})
                math(EXPR index "${shard} - 1")
                add_test(NAME ${name}.${shard} COMMAND ${name}_tests --gtest_color=no)
                set_property(TEST ${name}.${shard} APPEND PROPERTY ENVIRONMENT
                    GTEST_TOTAL_SHARDS=${ARG_TEST_SHARDS} GTEST_SHARD_INDEX=${index})
                list(APPEND test_names ${name}.${shard})
            endforeach()
        else()
            add_test(NAME ${name} COMMAND ${name}_tests --gtest_color=no)
        endif()
        set_tests_properties(${test_names} PROPERTIES TIMEOUT 420)
        # Windows tests of libraries that make windows need a Wine session to themselves: they
        # share its settings (a test at 144 DPI sets the session's DPI for its child process) and
        # its one display (a test that takes a picture of the screen or types through the system's
        # input must be alone on it). scripts/test runs several sessions and ctest hands them out
        # as the resource "wine_sessions" (scripts/wine-sessions). So do those of a portable
        # library whose Windows tests show windows of their own (WINDOWED_TESTS).
        if(KESTREL_WINDOWS AND (NOT ARG_PORTABLE OR ARG_WINDOWED_TESTS))
            set_tests_properties(${test_names} PROPERTIES RESOURCE_GROUPS wine_sessions:1)
            set_property(TEST ${test_names} APPEND PROPERTY ENVIRONMENT KESTREL_WINDOWED_TEST=1)
            # The main window's tests take five minutes on a busy machine; a test that hangs
            # is ended by the watchdog long before this.
            set_tests_properties(${test_names} PROPERTIES TIMEOUT 900)
        endif()
    endif()

    if(NOT KESTREL_WINDOWS AND benches AND KESTREL_BENCHMARKS)
        add_executable(${name}_bench ${benches})
        target_link_libraries(${name}_bench PRIVATE ${name} benchmark::benchmark benchmark::benchmark_main)
        # Under the sanitizers a benchmark measures nothing worth optimising for: it is only kept
        # compiling there, at the tests' optimisation.
        if(KESTREL_SANITIZE)
            target_compile_options(${name}_bench PRIVATE ${KESTREL_TEST_OPTIMIZATION})
            kestrel_test_unity(${name}_bench)
            # The cores' benchmarks read the cores' headers as their tests do.
            if(pch STREQUAL kestrel_pch_core)
                target_precompile_headers(${name}_bench REUSE_FROM kestrel_pch_core_bench)
            endif()
        endif()
    endif()

    if(KESTREL_FUZZ AND fuzzers)
        foreach(fuzzer IN LISTS fuzzers)
            get_filename_component(stem ${fuzzer} NAME_WE)
            add_executable(${stem} ${fuzzer})
            target_link_libraries(${stem} PRIVATE ${name})
            target_compile_options(${stem} PRIVATE -fsanitize=fuzzer)
            target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
            add_dependencies(kestrel_fuzz_targets ${stem})
        endforeach()
    endif()
endfunction()

# kestrel_helper_program(<name> <source> [WIN32] [LINK libs...] [FOR targets...])
#
# A small Windows program that tests or tools start from outside: a wide-character entry, linked
# to the given libraries (the project's options only when none), and built before each target
# named after FOR that exists.
function(kestrel_helper_program name source)
    cmake_parse_arguments(ARG "WIN32" "" "LINK;FOR" ${ARGN})
    if(ARG_WIN32)
        add_executable(${name} WIN32 ${source})
    else()
        add_executable(${name} ${source})
    endif()
    if(NOT ARG_LINK)
        set(ARG_LINK kestrel_options)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
    target_link_options(${name} PRIVATE -municode)
    kestrel_page_aligned(${name})
    foreach(user IN LISTS ARG_FOR)
        if(TARGET ${user})
            add_dependencies(${user} ${name})
        endif()
    endforeach()
endfunction()
