# kestrel_tsan_test(<name> TESTS files... SOURCES files...)
#
# A test program under ThreadSanitizer, for native builds: its test files and the few library
# sources they reach, compiled apart from the sanitized build's libraries (AddressSanitizer and
# ThreadSanitizer cannot share a program). The sources form one unit at -O0 and code nothing
# calls is dropped at the link, so a program costs well under a minute of CPU time; GoogleTest is
# built the same way once for all of them. A data race ThreadSanitizer sees fails the test.

function(kestrel_tsan_gtest)
    if(TARGET kestrel_tsan_gtest)
        return()
    endif()
    set(gtest /usr/src/googletest/googletest)
    add_library(kestrel_tsan_gtest OBJECT ${gtest}/src/gtest-all.cc ${gtest}/src/gtest_main.cc)
    target_include_directories(kestrel_tsan_gtest PUBLIC ${gtest}/include PRIVATE ${gtest})
    kestrel_tsan_options(kestrel_tsan_gtest)
endfunction()

# The target's own options in place of the build's sanitizers.
function(kestrel_tsan_options target)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
    target_compile_options(${target} PRIVATE -std=c++2b -fsanitize=thread -O0 -g1
        -ffunction-sections -fdata-sections)
endfunction()

function(kestrel_tsan_test name)
    cmake_parse_arguments(ARG "" "" "TESTS;SOURCES" ${ARGN})
    kestrel_tsan_gtest()
    add_executable(${name} ${ARG_TESTS} ${ARG_SOURCES} $<TARGET_OBJECTS:kestrel_tsan_gtest>)
    target_link_libraries(${name} PRIVATE kestrel_options)
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:kestrel_tsan_gtest,INTERFACE_INCLUDE_DIRECTORIES>)
    kestrel_tsan_options(${name})
    target_link_options(${name} PRIVATE -fsanitize=thread -Wl,--gc-sections)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    set_source_files_properties(${ARG_TESTS} TARGET_DIRECTORY ${name}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 ENVIRONMENT TSAN_OPTIONS=halt_on_error=1)
endfunction()
