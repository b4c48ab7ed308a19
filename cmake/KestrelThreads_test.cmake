# Refuses the standard stop tokens in the program's sources. They wake their waiters through atomic
# waits and stop callbacks, which lose wake-ups on the Windows runtime this program is built with:
# a loop waiting on one never learns that it should stop, and the join that follows hangs for good.
# data/StoppableThread.h is the program's stoppable thread.
#   cmake -DSOURCE_DIR=<repository> -P cmake/KestrelThreads_test.cmake
cmake_minimum_required(VERSION 3.25)
set(faults "")
foreach(folder data win gui kestrel weather voxtalk)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "stop_token|stop_callback|stop_source|condition_variable_any|request_stop")
        if(lines)
            file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
            list(APPEND faults "${name}")
        endif()
    endforeach()
endforeach()
if(faults)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "standard stop tokens (use data::StoppableThread) in:\n  ${listed}")
endif()
