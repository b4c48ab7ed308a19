# The include rule of the library folders, shared by the configure step and the check that runs on
# every build (cmake/KestrelIncludeCheck.cmake).
#
# A file belongs to the deepest registered folder above it. It may include headers of its own
# folder and of the folders its library reaches through its dependencies; an include of any other
# registered folder, written with quotes or with angle brackets, is refused.

# The deepest folder of `folders` that holds `path`, or "".
function(kestrel_folder_in path folders out)
    set(best "")
    set(best_len 0)
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}/" len)
        string(SUBSTRING "${path}" 0 ${len} head)
        if(head STREQUAL "${folder}/" AND len GREATER best_len)
            set(best "${folder}")
            set(best_len ${len})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Appends to `out` one line per include in `folder` (and the folders below it that are no library
# of their own) that reaches outside `reach`.
function(kestrel_include_faults source_dir folder folders reach out)
    set(found "")
    file(GLOB_RECURSE files ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH rel "${source_dir}" "${file}")
        kestrel_folder_in("${rel}" "${folders}" owner)
        if(NOT owner STREQUAL folder)
            continue()
        endif()
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" inc "${line}")
            kestrel_folder_in("${inc}" "${folders}" target_folder)
            if(target_folder AND NOT target_folder IN_LIST reach)
                list(APPEND found "${rel}: includes \"${inc}\", but ${folder} may not depend on ${target_folder}")
            endif()
        endforeach()
    endforeach()
    set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()
