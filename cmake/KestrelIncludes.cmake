# The include rule of the library folders, shared by the configure step and the check that runs on
# every build (cmake/KestrelIncludeCheck.cmake).
#
# A file belongs to the deepest registered folder above it. It may include headers of its own
# folder and of the folders its library reaches through its dependencies; an include of any other
# registered folder, written with quotes or with angle brackets, is refused.
#
# The program's areas stand in two tiers. Base areas (common, speech, shell, files) serve every
# other; feature areas (books, mail, media, viewer, diary, weather, tools) never include one
# another, and a base area includes none of them: only kestrel/app joins them. The tier rule holds
# whatever the dependencies declare, for every folder below kestrel/<area>.

set(KESTREL_FEATURE_AREAS books mail media viewer diary weather tools)

# The area of a path below kestrel/ ("" elsewhere).
function(kestrel_area_of path out)
    set(area "")
    if(path MATCHES "^kestrel/([^/]+)/")
        set(area "${CMAKE_MATCH_1}")
    endif()
    set(${out} "${area}" PARENT_SCOPE)
endfunction()

# The tier fault of a file of `folder` reaching `target` (a path), or "".
function(kestrel_tier_fault folder target out)
    set(fault "")
    kestrel_area_of("${folder}/" from)
    kestrel_area_of("${target}" to)
    if(from AND to AND NOT from STREQUAL "app" AND NOT from STREQUAL to
       AND to IN_LIST KESTREL_FEATURE_AREAS)
        if(from IN_LIST KESTREL_FEATURE_AREAS)
            set(fault "feature areas never include each other: ${from} may not depend on ${to}")
        else()
            set(fault "the base area ${from} may not depend on the feature area ${to}")
        endif()
    endif()
    set(${out} "${fault}" PARENT_SCOPE)
endfunction()

# Appends to `out` one line per folder of `reach` that `folder`'s dependencies may not reach.
function(kestrel_tier_faults folder reach out)
    set(found "")
    foreach(each IN LISTS reach)
        kestrel_tier_fault("${folder}" "${each}/" fault)
        if(fault)
            list(APPEND found "${folder}: depends on ${each}, but ${fault}")
        endif()
    endforeach()
    set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()

# The deepest folder of `folders` that holds `path`, or "": its own folder and those above it, in
# turn (the check runs on every build and meets every include of every file).
function(kestrel_folder_in path folders out)
    get_filename_component(dir "${path}" DIRECTORY)
    while(dir AND NOT dir IN_LIST folders)
        get_filename_component(above "${dir}" DIRECTORY)
        # A root ("/") is its own folder: an absolute path ends there, in no folder.
        if(above STREQUAL dir)
            set(dir "")
            break()
        endif()
        set(dir "${above}")
    endwhile()
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Appends to `out` one line per include in `folder` (and the folders below it that are no library
# of their own) that reaches outside `reach` or across the areas' tiers.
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
            # A header without a folder (the standard library's) belongs to no folder and no area.
            if(NOT inc MATCHES "/")
                continue()
            endif()
            kestrel_folder_in("${inc}" "${folders}" target_folder)
            if(target_folder AND NOT target_folder IN_LIST reach)
                list(APPEND found "${rel}: includes \"${inc}\", but ${folder} may not depend on ${target_folder}")
                continue()
            endif()
            if(NOT inc MATCHES "^kestrel/")
                continue()
            endif()
            kestrel_tier_fault("${folder}" "${inc}" fault)
            if(fault)
                list(APPEND found "${rel}: includes \"${inc}\", but ${fault}")
            endif()
        endforeach()
    endforeach()
    set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()

# The process-wide accessors the program context replaces in the areas: the settings record, the
# books, the mirror of the folders, the document types and the status bar...
set(KESTREL_RECORD_ACCESSORS kestrelSettings AccountRegistry CurrentAccount FileTree FileData
    FileTypes ProgramStatusBar SetStatusBarText)
# ...and the questions, the speech and the hand-over to the GUI thread.
set(KESTREL_SERVICE_ACCESSORS AskConfirm AskNote AskQuestion AskSelect AskInputFile AskInputFiles
    AskOutputFile AskDir SpeakAssist Speak SoundAssist SpeechBusy GUA GUAS GUI)
# The areas that call none of them outside their tests, and which the check keeps so.
set(KESTREL_RECORD_CONTEXT_AREAS weather diary viewer tools speech mail media files books common shell)
set(KESTREL_SERVICE_CONTEXT_AREAS weather diary viewer tools speech mail media files books common shell)
# Process-wide accessors gone for good: the books' shared bookings list and balance, which the
# program's session owns (BooksTables), and the current books' subscriptions, which each registry
# holds. Refused in the program's folder as well as in every area.
set(KESTREL_GONE_ACCESSORS BookingTable BalanceTable SubscribeBooksCurrent SubscribeBooksCurrentFirst)
set(KESTREL_GONE_ACCESSOR_AREAS app weather diary viewer tools speech mail media files books common
    shell)
# The files that install the accessors or hand them to the program context, where they are
# what the file is for: the adapters of the installed asker and speech, the GUI hand-over, the
# status bar's accessors, of which one is made of the other; and where the files area makes the
# program's one mirror over its label store, and keeps the file operations that carry labels
# along for the areas not yet given the store (mail, media); where the common area makes the
# program's one settings record and ties its document types to the one type registry; the
# installed asker's own question window, which asks its confirmation of that asker; and where the
# books area makes the program's one registry.
set(KESTREL_ACCESSOR_HOMES
    kestrel/common/core/InstalledServices.h
    kestrel/common/core/Settings.cpp
    kestrel/common/QuestionDialog.cpp
    kestrel/shell/core/GuiHandOver.h
    kestrel/shell/core/StatusBar.cpp
    kestrel/files/core/FileModel.cpp
    kestrel/files/core/FileOperations.cpp
    kestrel/books/core/ProgramBooks.cpp)

# Appends to `out` one line per call of one of `accessors` in a file of kestrel/<area>, for each
# area of `areas`; tests, benchmarks, fuzz targets and comments aside. A call is the name, alone
# or as kestrel::name, before an opening parenthesis: a member of the same name (speech.Speak,
# Speech::Speak) is none, nor the declaration or definition of one after its result type
# (void Speak(...), KestrelSettings& kestrelSettings()), nor a file of KESTREL_ACCESSOR_HOMES.
function(kestrel_accessor_faults source_dir areas accessors out)
    list(JOIN accessors "|" names)
    set(call "(^|[^A-Za-z0-9_.>:])(kestrel::)?(${names})[ \t]*\\(")
    # A result type ends in a name, a template's ">", a "*" or a single "&" ("&&" is a condition).
    set(declared "([A-Za-z0-9_>*]|[^&]&)[ \t]+(${names})[ \t]*\\(")
    set(found "")
    foreach(area IN LISTS areas)
        file(GLOB_RECURSE files ${source_dir}/kestrel/${area}/*.h ${source_dir}/kestrel/${area}/*.cpp)
        foreach(file IN LISTS files)
            if(file MATCHES "_(test|bench|fuzz)\\.(h|cpp)$")
                continue()
            endif()
            file(RELATIVE_PATH rel "${source_dir}" "${file}")
            if(rel IN_LIST KESTREL_ACCESSOR_HOMES)
                continue()
            endif()
            file(STRINGS ${file} lines REGEX "(${names})[ \t]*\\(")
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "//.*$" "" code "${line}")
                # The words that stand before an expression are no result type.
                string(REGEX REPLACE "(^|[^A-Za-z0-9_])(return|co_return|else|case|throw)[ \t]+"
                       "\\1\\2 (" code "${code}")
                string(REGEX REPLACE "${declared}" "" code "${code}")
                if(code MATCHES "${call}")
                    list(APPEND found "${rel}: calls ${CMAKE_MATCH_3}, but kestrel/${area} takes it from the program context")
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()

# The faults of both lists of areas.
function(kestrel_context_faults source_dir out)
    # Not "found": a function's own variable of the name its caller passes hides the caller's.
    set(context_found "")
    kestrel_accessor_faults("${source_dir}" "${KESTREL_RECORD_CONTEXT_AREAS}"
        "${KESTREL_RECORD_ACCESSORS}" context_found)
    kestrel_accessor_faults("${source_dir}" "${KESTREL_SERVICE_CONTEXT_AREAS}"
        "${KESTREL_SERVICE_ACCESSORS}" context_found)
    kestrel_accessor_faults("${source_dir}" "${KESTREL_GONE_ACCESSOR_AREAS}"
        "${KESTREL_GONE_ACCESSORS}" context_found)
    set(${out} ${${out}} ${context_found} PARENT_SCOPE)
endfunction()

# The folders whose modules (a header and the source of the same name) include one another in no
# cycle, so that each can be read, built and tested above the ones it uses: the program's, which
# joins the areas. A cycle all of whose modules are listed in KESTREL_CYCLE_PENDING_<folder> is let
# be while it is being taken apart.
set(KESTREL_ACYCLIC_FOLDERS kestrel/app)
# None is pending now.
set(KESTREL_CYCLE_PENDING_kestrel_app)

# Appends to `out` one line per module of `folder` (tests, benchmarks and fuzz targets aside) that
# includes itself through the others, with the way it comes back; unless every module on that way
# is one of `pending`.
function(kestrel_module_cycles source_dir folder pending out)
    file(GLOB files ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
    set(modules "")
    foreach(file IN LISTS files)
        get_filename_component(name "${file}" NAME)
        if(name MATCHES "_(test|bench|fuzz)\\.(h|cpp)$")
            continue()
        endif()
        get_filename_component(module "${file}" NAME_WE)
        list(APPEND modules ${module})
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${folder}/[^/\">]+\\.h[\">]")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]${folder}/([^/\">]+)\\.h[\">].*" "\\1"
                   used "${line}")
            if(NOT used STREQUAL module)
                list(APPEND uses_${module} ${used})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES modules)
    set(cycles "")
    foreach(module IN LISTS modules)
        # Breadth first from what the module uses, each module reached noting where from.
        set(seen "")
        set(queue "")
        set(at ${module})
        while(TRUE)
            foreach(next IN LISTS uses_${at})
                if(NOT next IN_LIST seen)
                    list(APPEND seen ${next})
                    list(APPEND queue ${next})
                    set(from_${next} ${at})
                endif()
            endforeach()
            if(module IN_LIST seen OR NOT queue)
                break()
            endif()
            list(POP_FRONT queue at)
        endwhile()
        if(NOT module IN_LIST seen)
            continue()
        endif()
        set(way ${module})
        set(all_pending TRUE)
        set(at ${from_${module}})
        while(NOT at STREQUAL module)
            list(PREPEND way ${at})
            set(at ${from_${at}})
        endwhile()
        list(PREPEND way ${module})
        foreach(each IN LISTS way)
            if(NOT each IN_LIST pending)
                set(all_pending FALSE)
            endif()
        endforeach()
        if(NOT all_pending)
            list(JOIN way " -> " text)
            list(APPEND cycles "${folder}/${module}: includes itself through ${text}")
        endif()
    endforeach()
    set(${out} ${${out}} ${cycles} PARENT_SCOPE)
endfunction()

# The cycles of every folder kept free of them.
function(kestrel_cycle_faults source_dir out)
    set(found "")
    foreach(folder IN LISTS KESTREL_ACYCLIC_FOLDERS)
        string(MAKE_C_IDENTIFIER "${folder}" id)
        kestrel_module_cycles("${source_dir}" "${folder}" "${KESTREL_CYCLE_PENDING_${id}}" found)
    endforeach()
    set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()
