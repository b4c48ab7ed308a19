# Checks the include rule on a small tree (cmake/testdata/includes): a base that includes a
# control, a control header reached from a folder below the base, and a project header written
# with angle brackets are refused; includes along the order and system headers pass.
#   cmake -P cmake/KestrelIncludes_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KestrelIncludes.cmake)
set(tree ${CMAKE_CURRENT_LIST_DIR}/testdata/includes)
set(folders gui/graphics gui/core gui/controls)
set(faults "")
kestrel_include_faults(${tree} gui/graphics "${folders}" "gui/graphics" faults)
kestrel_include_faults(${tree} gui/core "${folders}" "gui/core;gui/graphics" faults)
kestrel_include_faults(${tree} gui/controls "${folders}" "gui/controls;gui/core;gui/graphics" faults)
set(want
    "gui/graphics/brush.h: includes \"gui/core/window.h\", but gui/graphics may not depend on gui/core"
    "gui/core/sub/helper.cpp: includes \"gui/controls/label.h\", but gui/core may not depend on gui/controls"
    "gui/core/window.cpp: includes \"gui/controls/button.h\", but gui/core may not depend on gui/controls")
list(SORT faults)
list(SORT want)
if(NOT faults STREQUAL want)
    list(JOIN faults "\n  " got)
    message(FATAL_ERROR "include rule: got\n  ${got}")
endif()
