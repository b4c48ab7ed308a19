# The test files of portable libraries that run natively only (under the sanitizers), not a second
# time in the library's Windows test program under Wine. A file stands here only when neither it nor
# the code it tests reaches anything that differs on Windows: no file with a Windows and a POSIX
# form (files, folders, paths, time and time zones, HTTP, TLS, processes, fonts, cipher, system
# errors, logs), no UTF-16 text, no local time, no threads or waits, no number read or written by the
# C library, no zlib (statically linked for Windows), no separators of paths. Code a listed test
# reaches through another library module is tested on Windows by that module's own tests. When in
# doubt a file stays on both: every file not named here runs on both, a new one too.
#
# KESTREL_NATIVE_ONLY_TESTS_<library>: file names in the library's folder. Configuration fails on a
# name that is no test file of the folder, so that the lists follow renames.

# Events, paths into records, markdown blocks, member paths, the fault of Must, scope guard, slices
# and result checks: values in memory only (the resampling runs on worker threads: on both).
set(KESTREL_NATIVE_ONLY_TESTS_data BindingPaths_test.cpp Event_test.cpp MarkDownBlocks_test.cpp
    MemberPath_test.cpp Must_test.cpp ScopeExit_test.cpp Slice_test.cpp result_test.cpp)
# Character sets read by their tables, mail header words in their character sets, markup and web
# addresses split, reply templates' fields, print patterns over texts and whole numbers, version
# order, wildcards, XML read from memory: text in memory only.
list(APPEND KESTREL_NATIVE_ONLY_TESTS_data Charsets_test.cpp EncodedWords_test.cpp Markup_test.cpp
     Template_test.cpp ValueText_test.cpp Version_test.cpp WildCard_test.cpp XmlReader_test.cpp)
# Markdown rendered on the calling thread without templates (templates from disk and the small
# stack run on both), and the string helpers (the clock-seeded identifiers run on both).
list(APPEND KESTREL_NATIVE_ONLY_TESTS_data MarkDown_test.cpp Strings_test.cpp)
# The layout arithmetic: pure functions over sizes.
set(KESTREL_NATIVE_ONLY_TESTS_gui_layout boxlayout_test.cpp flowlayout_test.cpp
    gridlayout_test.cpp placement_test.cpp splitterlayout_test.cpp)
# Column mappings, column fitting, the current row after model events, sort permutations (cell
# texts and saved layouts, which format times, stay on both).
set(KESTREL_NATIVE_ONLY_TESTS_gui_itemviews_core columnfit_test.cpp columnmap_test.cpp
    rowevents_test.cpp sortpermutation_test.cpp)
# Questions asked and handed over, the display font's question, the media players' looks from a
# settings record in memory, the program state.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_common_core Ask_test.cpp DisplayFontEditor_test.cpp
    HandOverAsker_test.cpp MediaAppearance_test.cpp ProgramState_test.cpp)
# The stand-in for speech and sound, and the document types' list in memory.
list(APPEND KESTREL_NATIVE_ONLY_TESTS_kestrel_common_core Assist_test.cpp DocumentTypes_test.cpp)
# The Speak menu's entries.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_speech_core SpeakMenu_test.cpp)
# The languages' word lists and sentences, and the punctuation read out: UTF-8 text in memory.
list(APPEND KESTREL_NATIVE_ONLY_TESTS_kestrel_speech_core Language_test.cpp Punctuation_test.cpp)
# The About note, the country list, the docked viewers' window search over titles, the main tabs,
# the start-up order and the toggles.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_shell_core AboutNote_test.cpp Countries_test.cpp
    DockedViewerSearch_test.cpp MainTabs_test.cpp Startup_test.cpp Toggles_test.cpp)
# The settings tab's typed words and weather look-ups.
list(APPEND KESTREL_NATIVE_ONLY_TESTS_kestrel_shell_core SettingsTabRules_test.cpp)
# The charts' canvas in memory.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_weather_core ChartCanvas_test.cpp)
# The link between file data and its owner.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_files_core FileDataLink_test.cpp)
# Message-number ranges.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_mail_core Sequence_test.cpp)
# Server replies parsed from memory, and contacts and recipient lists (no dates).
list(APPEND KESTREL_NATIVE_ONLY_TESTS_kestrel_mail_core ImapReply_test.cpp MailContact_test.cpp)
# The contacts table's search, orders and commands, in memory (no folders, printed numbers).
list(APPEND KESTREL_NATIVE_ONLY_TESTS_kestrel_mail_core MailContactTable_test.cpp)
# The address editor's rows and the contact finder's lists and new contacts, in memory.
list(APPEND KESTREL_NATIVE_ONLY_TESTS_kestrel_mail_core MailAddressEditor_test.cpp
    MailContactFinder_test.cpp)
# The backup definitions' records.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_tools_core BackupDefinitions_test.cpp)
# Bank account numbers, the chart of posts and its tree, contacts and booking types checked, the
# fiscal start and company typed: books in memory without dates or folders.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_books_core IBAN_test.cpp MasterData_test.cpp PostTree_test.cpp
    SettingsBooksEditor_test.cpp)
# The diary's topic commands over a catalogue in memory.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_diary_core DiaryTopicCommands_test.cpp)
# The edit modes, the note styles' table and looks, picture and page scales, the background tasks'
# rules: values in memory.
set(KESTREL_NATIVE_ONLY_TESTS_kestrel_viewer_core EditorModes_test.cpp MissingLibraries_test.cpp
    NoteLooks_test.cpp NotePlacing_test.cpp NoteStyleTable_test.cpp ViewerScale_test.cpp
    ViewerTasks_test.cpp)
