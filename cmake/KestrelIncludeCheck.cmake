# Run on every build: checks the includes of every library folder against the rules the configure
# step wrote (RULES), and the areas kept to the program context, so a file added or changed since
# then is checked too; and the program's modules, which include one another in no cycle.
#   cmake -DSOURCE_DIR=<repo> -DRULES=<build>/kestrel-include-rules.cmake -P KestrelIncludeCheck.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KestrelIncludes.cmake)
include(${RULES})
set(faults "")
foreach(folder IN LISTS KESTREL_CHECKED_FOLDERS)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    kestrel_include_faults("${SOURCE_DIR}" "${folder}" "${KESTREL_ALL_FOLDERS}" "${KESTREL_REACH_${id}}" faults)
endforeach()
kestrel_context_faults("${SOURCE_DIR}" faults)
kestrel_cycle_faults("${SOURCE_DIR}" faults)
if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "${text}")
endif()
