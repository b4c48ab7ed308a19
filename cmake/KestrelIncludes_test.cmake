# Checks the include rule on small trees of its own.
#   cmake -P cmake/KestrelIncludes_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KestrelIncludes.cmake)

# Fails unless the faults are the wanted lines that follow, in any order.
function(expect_faults what faults)
    set(want ${ARGN})
    list(SORT faults)
    list(SORT want)
    if(NOT faults STREQUAL want)
        list(JOIN faults "\n  " got)
        message(FATAL_ERROR "${what}: got\n  ${got}")
    endif()
endfunction()

# The order (cmake/testdata/includes): a base that includes a control, a control header reached
# from a folder below the base, and a project header written with angle brackets are refused;
# includes along the order and system headers pass.
set(tree ${CMAKE_CURRENT_LIST_DIR}/testdata/includes)
set(folders gui/graphics gui/core gui/controls)
set(faults "")
kestrel_include_faults(${tree} gui/graphics "${folders}" "gui/graphics" faults)
kestrel_include_faults(${tree} gui/core "${folders}" "gui/core;gui/graphics" faults)
kestrel_include_faults(${tree} gui/controls "${folders}" "gui/controls;gui/core;gui/graphics" faults)
expect_faults("include order" "${faults}"
    "gui/graphics/brush.h: includes \"gui/core/window.h\", but gui/graphics may not depend on gui/core"
    "gui/core/sub/helper.cpp: includes \"gui/controls/label.h\", but gui/core may not depend on gui/controls"
    "gui/core/window.cpp: includes \"gui/controls/button.h\", but gui/core may not depend on gui/controls")

# The areas' tiers (cmake/testdata/tiers), with every folder declared reachable from every other:
# a feature core including another feature's core, a feature's screens including another
# feature's screens (with angle brackets) and base cores including a feature core are refused;
# a feature on base cores and the program joining the features pass. Declared dependencies
# across the tiers are refused too.
set(tree ${CMAKE_CURRENT_LIST_DIR}/testdata/tiers)
set(folders kestrel/common/core kestrel/files/core kestrel/books/core kestrel/books
    kestrel/mail/core kestrel/mail kestrel/app)
set(faults "")
foreach(folder IN LISTS folders)
    kestrel_include_faults(${tree} ${folder} "${folders}" "${folders}" faults)
endforeach()
expect_faults("area tiers" "${faults}"
    "kestrel/mail/core/Inbox.cpp: includes \"kestrel/books/core/Account.h\", but feature areas never include each other: mail may not depend on books"
    "kestrel/mail/MailScreen.cpp: includes \"kestrel/books/Books.h\", but feature areas never include each other: mail may not depend on books"
    "kestrel/files/core/FileData.cpp: includes \"kestrel/mail/core/Inbox.h\", but the base area files may not depend on the feature area mail"
    "kestrel/common/core/Ask.cpp: includes \"kestrel/books/core/Account.h\", but the base area common may not depend on the feature area books")
set(faults "")
kestrel_tier_faults(kestrel/mail/core "kestrel/mail/core;kestrel/books/core;kestrel/files/core" faults)
kestrel_tier_faults(kestrel/app "kestrel/app;kestrel/mail;kestrel/books" faults)
expect_faults("declared tiers" "${faults}"
    "kestrel/mail/core: depends on kestrel/books/core, but feature areas never include each other: mail may not depend on books")

# Regression: an include written as an absolute path walked up to the root, which is its own
# folder, and looped there, so that every build hung in the check. It lies in no folder.
foreach(path /tmp/outside.h /outside.h)
    kestrel_folder_in("${path}" "gui/core;gui/graphics" owner)
    if(NOT owner STREQUAL "")
        message(FATAL_ERROR "absolute include ${path}: in folder \"${owner}\"")
    endif()
endforeach()

# The areas kept to the program context (cmake/testdata/accessors): calls of the accessors in a
# listed area are refused, also after "return" or "&&"; a member of the same name, the
# declaration or definition of one, a comment, a test, a home of the accessors and an area not
# listed pass.
set(tree ${CMAKE_CURRENT_LIST_DIR}/testdata/accessors)
set(KESTREL_ACCESSOR_HOMES kestrel/weather/Home.h)
set(faults "")
kestrel_accessor_faults(${tree} "weather" "AskNote;SoundAssist;SpeakAssist;Speak;GUI" faults)
kestrel_accessor_faults(${tree} "weather" "kestrelSettings;FileTree" faults)
expect_faults("context areas" "${faults}"
    "kestrel/weather/Dialog.cpp: calls AskNote, but kestrel/weather takes it from the program context"
    "kestrel/weather/Dialog.cpp: calls SoundAssist, but kestrel/weather takes it from the program context"
    "kestrel/weather/core/Rules.h: calls GUI, but kestrel/weather takes it from the program context"
    "kestrel/weather/Dialog.cpp: calls kestrelSettings, but kestrel/weather takes it from the program context"
    "kestrel/weather/core/Rules.h: calls FileTree, but kestrel/weather takes it from the program context"
    "kestrel/weather/Defined.cpp: calls GUI, but kestrel/weather takes it from the program context"
    "kestrel/weather/Defined.cpp: calls FileTree, but kestrel/weather takes it from the program context")

# The modules of the program's folder (cmake/testdata/cycles): a window and its context that
# include each other, and rows and tabs (one through a header, with a pending module among them)
# are refused each way round; a menu and a player that include each other while both are pending,
# a module including its own header and a test that includes what includes it pass.
set(tree ${CMAKE_CURRENT_LIST_DIR}/testdata/cycles)
set(faults "")
kestrel_module_cycles(${tree} kestrel/app "Menu;Play;Tabs" faults)
expect_faults("module cycles" "${faults}"
    "kestrel/app/Window: includes itself through Window -> Context -> Window"
    "kestrel/app/Context: includes itself through Context -> Window -> Context"
    "kestrel/app/Tabs: includes itself through Tabs -> Rows -> Tabs"
    "kestrel/app/Rows: includes itself through Rows -> Tabs -> Rows")
set(faults "")
kestrel_module_cycles(${tree} kestrel/app "" faults)
list(LENGTH faults count)
if(NOT count EQUAL 6)
    message(FATAL_ERROR "module cycles without pending modules: got\n  ${faults}")
endif()
