/*
 * Drives the search, rename and backup dialogs with real window messages and checks the records,
 * notes and settings file they leave behind. Where a dialog opens, the started callback queues the
 * test's steps with Synchronize, so that they run in the dialog's message loop, and Cancel at
 * their end lets the blocking call return. The asker stands in for the user: Push gives it an
 * answer in advance and Asked lists what was put to it. Records are mostly checked after the
 * dialog has closed, which works because cancelling keeps the edits.
 */
#include "kestrel/tools/ToolJobDialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/JsonZipFile.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/tools/BackupDialog.h"
#include "kestrel/tools/FileTools.h"
#include "kestrel/tools/tools_dialogs_test.h"

namespace kestrel {
namespace {

using testing::ChildrenOfClass;
using testing::FileToolsTest;
using testing::InsideOwner;
using testing::WindowText;

// Check boxes have the Win32 class "Button" too, so this also finds "(copy/move)". The first match
// wins, and null means that no button has this text now, which the rename test uses to see a
// caption change.
HWND ButtonNamed(HWND dialog, const std::string& text) {
    for (HWND button : ChildrenOfClass(dialog, "Button"))
        if (WindowText(button) == text) return button;
    return nullptr;
}

// Looks only at the direct children of the client area, where the job dialog puts its table; the
// backup tests use it as well.
gui::TableView* JobTable(gui::Dialog& dialog) {
    for (gui::WidgetBase* child : dialog.ClientComposite()->Children()->Items())
        if (auto* table = dynamic_cast<gui::TableView*>(child)) return table;
    return nullptr;
}

using JobDialogTest = FileToolsTest;

TEST_F(JobDialogTest, DeleteOnTheLastSearchShowsTheNoteAndKeepsIt) {
    data::Dir* dir = Tree({"Photos/a.jpg"});
    data::List<DirSearch> searches;
    // The list starts empty, so opening the dialog makes its first job, for dir; firstDrive can
    // therefore be null. The empty last argument means there is nothing to run.
    ToolJobDialog<DirSearch> dialog(searches, dir, false, nullptr, {kestrelSettings(), *asker}, {});
    InsideOwner(owner, [&] {
        ASSERT_TRUE(dialog.Run([&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                EXPECT_EQ(shown.Text(), "Manage Search");
                gui::TableView* table = JobTable(shown);
                ASSERT_NE(table, nullptr);
                ::SendMessageW(table->NormalListView(), WM_KEYUP, VK_DELETE, 0);
                if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
                shown.Cancel();
            });
        }));
    });
    // The whole list is compared, so this also shows that no confirmation was asked after the
    // note.
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Note: Can not delete last search definition"});
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].Description, "all files");
}

TEST_F(JobDialogTest, SearchFilesOnAFolderWithoutASearchAddsOneAtTheFront) {
    Tree({"Photos/a.jpg"});
    data::Dir* photos = FileTree().GetByName(temp / "Photos");
    // The one saved search belongs to another folder, so opening for Photos has to make a new one.
    kestrelSettings().Manage.DirSearchs = {DirSearch{.Description = "old", .Dir = "C:\\Else"}};
    std::string shownDescription;
    InsideOwner(owner, [&] {
        ASSERT_TRUE(ManageSearch({area.Context(), photos}, true, [&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                for (HWND edit : ChildrenOfClass(shown.Handle(), "Edit")) {
                    // The first edit box is the description, the first field the dialog adds, so
                    // one pass of the loop is enough.
                    shownDescription = WindowText(edit);
                    break;
                }
                shown.Cancel();
            });
        }));
    });
    const auto& searches = kestrelSettings().Manage.DirSearchs;
    // The new search takes index 0 and the old one moves to 1, and the dialog shows the new one.
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].Description, "Search in Photos");
    EXPECT_EQ(searches[0].Dir, temp / "Photos");
    EXPECT_EQ(searches[1].Description, "old");
    EXPECT_EQ(shownDescription, "Search in Photos");
}

TEST_F(JobDialogTest, TheRenameButtonFollowsTheCopyBox) {
    data::Dir* dir = Tree({"Photos/a.jpg"});
    data::List<DirRename> renames;
    ToolJobDialog<DirRename> dialog(renames, dir, false, nullptr, {kestrelSettings(), *asker}, {});
    std::vector<std::string> texts;
    InsideOwner(owner, [&] {
        ASSERT_TRUE(dialog.Run([&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                EXPECT_EQ(shown.Text(), "Manage Rename");
                // An empty string is stored when the caption isn't found, so the comparison at the
                // end tells which of the two moments was wrong.
                texts.push_back(ButtonNamed(shown.Handle(), "Rename files") ? "Rename files" : "");
                ::SendMessageW(ButtonNamed(shown.Handle(), "(copy/move)"), BM_CLICK, 0, 0);
                texts.push_back(ButtonNamed(shown.Handle(), "Copy files") ? "Copy files" : "");
                if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
                shown.Cancel();
            });
        }));
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"Rename files", "Copy files"}));
    ASSERT_EQ(renames.size(), 1u);
    // The click changed the record as well as the caption, and Cancel didn't take it back.
    EXPECT_TRUE(renames[0].ChangeTo.Copy);
}

TEST_F(JobDialogTest, TypedFieldsChangeTheRecordAtOnceAndTheTableShowsTheDescription) {
    data::Dir* dir = Tree({"Photos/a.jpg"});
    data::List<DirSearch> searches;
    ToolJobDialog<DirSearch> dialog(searches, dir, false, nullptr, {kestrelSettings(), *asker}, {});
    std::string listed;
    InsideOwner(owner, [&] {
        ASSERT_TRUE(dialog.Run([&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                const std::vector<HWND> edits = ChildrenOfClass(shown.Handle(), "Edit");
                // A search has six text fields. The first is the description and the last the
                // command, so the test reaches both without knowing the order of those between.
                ASSERT_GE(edits.size(), 6u);
                ::SetWindowTextW(edits[0], L"Holiday pictures");
                ::SetWindowTextW(edits.back(), L"echo @file@");
                // Read while the dialog is still open, to show that the editor behind the table
                // has the new text at once and not only after closing.
                listed = dialog.Editor().Description(0);
                shown.Cancel();
            });
        }));
    });
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].Description, "Holiday pictures");
    EXPECT_EQ(searches[0].Command, "echo @file@");
    EXPECT_EQ(listed, "Holiday pictures");
}

class BackupDialogTest : public FileToolsTest {
  protected:
    // Debug mode and the settings outlive a single test, so both are put back here for the tests
    // that follow.
    void TearDown() override {
        SetDebugMode(false);
        kestrelSettings().Manage.Backups = {};
        FileToolsTest::TearDown();
    }
};

TEST_F(BackupDialogTest, OutsideDebugModeTheEntryShowsTheNoteOnly) {
    kestrelSettings().Manage.Backups = {};
    SetDebugMode(false);
    bool shown = false;
    // The call succeeds although no dialog opens: the started callback never runs, and the list
    // stays empty because no first backup is made.
    ASSERT_TRUE(ManageBackups(area.Context(), [&](gui::Dialog&) { shown = true; }));
    EXPECT_FALSE(shown);
    ASSERT_EQ(asker->Asked().size(), 1u);
    EXPECT_TRUE(asker->Asked()[0].starts_with("Note: Not Implemented Yet.\n\nThis feature"));
    EXPECT_TRUE(kestrelSettings().Manage.Backups.empty());
}

TEST_F(BackupDialogTest, InDebugModeAddTitlesTheFolderAndStartChangesNothing) {
    kestrelSettings().Manage.Backups = {};
    SetDebugMode(true);
    // The answer to the folder question that Insert will raise; it must be there before the key is
    // sent.
    asker->Push(std::string("C:\\Data\\Projects"));
    data::List<Backup> afterAdd;
    std::string title;
    InsideOwner(owner, [&] {
        ASSERT_TRUE(ManageBackups(area.Context(), [&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                title = shown.Text();
                gui::TableView* table = JobTable(shown);
                ASSERT_NE(table, nullptr);
                ::SendMessageW(table->NormalListView(), WM_KEYUP, VK_INSERT, 0);
                // A copy taken between Add and Start, so that the comparison below covers what
                // Start and closing do, without the change Add made.
                afterAdd = kestrelSettings().Manage.Backups;
                ::SendMessageW(ButtonNamed(shown.Handle(), "Start"), BM_CLICK, 0, 0);
                if (gui::testing::Looking()) gui::testing::KeepUpForLooking();
                shown.Cancel();
            });
        }));
    });
    EXPECT_EQ(title, "Manage Backup");
    const auto& backups = kestrelSettings().Manage.Backups;
    // The empty list first got "my backup" on opening. Add then puts its entry at the end, unlike
    // a new search, and titles it with the last part of the path: C:\Data\Projects gives Projects.
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].Title, "my backup");
    EXPECT_EQ(backups[1].Title, "Projects");
    ASSERT_EQ(backups[1].Includes.size(), 1u);
    EXPECT_EQ(backups[1].Includes[0].DirName, "C:\\Data\\Projects");
    EXPECT_EQ(backups, afterAdd);
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{"Dir: Directory to backup"});
}

// The six columns of the definitions' table used to be wider than the dialog, which scrolled
// the table sideways from the start.
TEST_F(BackupDialogTest, EveryColumnShowsWithoutScrollingSideways) {
    kestrelSettings().Manage.Backups = {};
    SetDebugMode(true);
    int columns = 0, columnsWidth = 0, clientWidth = 0;
    InsideOwner(owner, [&] {
        ASSERT_TRUE(ManageBackups(area.Context(), [&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                gui::TableView* table = JobTable(shown);
                ASSERT_NE(table, nullptr);
                const HWND list = table->NormalListView();
                // The list view has no message for its number of columns, so the count is taken
                // from its header control.
                const HWND header =
                    reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
                columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
                for (int column = 0; column < columns; ++column)
                    columnsWidth +=
                        static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
                // The client area leaves out the borders and a visible vertical scroll bar, so
                // this is the width the columns really have.
                RECT client{};
                ::GetClientRect(list, &client);
                clientWidth = client.right - client.left;
                shown.Cancel();
            });
        }));
    });
    EXPECT_EQ(columns, 6);
    // Guards the next check, which would also hold with nothing measured, as 0 <= 0.
    EXPECT_GT(clientWidth, 0);
    EXPECT_LE(columnsWidth, clientWidth);
}

// The member names of a JSON object, in file order.
std::vector<std::string> MemberNames(const JsonNode* node) {
    // A null node gives an empty list, so a member missing from the file shows up as a failed
    // comparison and not as a crash.
    std::vector<std::string> names;
    if (node != nullptr)
        for (const auto& [name, value] : node->MemberList())
            names.push_back(name);
    return names;
}

// Null when the parent or the list is missing or the list is empty. The result points into the
// parsed tree, so root must outlive it.
const JsonNode* FirstOf(const JsonNode* manage, std::string_view list) {
    const JsonNode* items = manage ? manage->Find(list) : nullptr;
    return items && !items->Items().empty() ? &items->Items()[0] : nullptr;
}

// What the search, rename and backup screens kept is in the settings file the shutdown writes,
// under the names and in the shapes that earlier files hold.
TEST_F(BackupDialogTest, TheSavedSettingsFileHoldsWhatTheScreensKept) {
    Tree({"Photos/a.jpg"});
    data::Dir* photos = FileTree().GetByName(temp / "Photos");
    KestrelSettings& settings = kestrelSettings();
    settings.Manage.Backups = {};
    // Needed for the third screen, which outside debug mode shows only a note and would add no
    // backup.
    SetDebugMode(true);
    asker->Push(std::string("C:\\Data\\Projects"));
    InsideOwner(owner, [&] {
        ASSERT_TRUE(ManageSearch({area.Context(), photos}, true, [&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                const std::vector<HWND> edits = ChildrenOfClass(shown.Handle(), "Edit");
                ASSERT_GE(edits.size(), 6u);
                ::SetWindowTextW(edits.back(), L"echo @file@");
                shown.Cancel();
            });
        }));
        ASSERT_TRUE(ManageRename({area.Context(), photos}, true, [&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                ::SendMessageW(ButtonNamed(shown.Handle(), "(copy/move)"), BM_CLICK, 0, 0);
                shown.Cancel();
            });
        }));
        ASSERT_TRUE(ManageBackups(area.Context(), [&](gui::Dialog& shown) {
            shown.Synchronize([&] {
                ::SendMessageW(JobTable(shown)->NormalListView(), WM_KEYUP, VK_INSERT, 0);
                shown.Cancel();
            });
        }));
    });

    const std::string previousFile = SettingsFileName();
    const std::string file = temp / "Kestrel_Settings.zip";
    SetSettingsFileName(file);
    const data::Status saved = settings.Save();
    // The file name is shared by the whole program, so it is put back before saved is checked: a
    // failing ASSERT leaves the test at once and would keep the temporary name for later tests.
    SetSettingsFileName(previousFile);
    ASSERT_TRUE(saved);
    auto text = data::LoadJSONText(file, true);
    ASSERT_TRUE(text);
    JsonNode root;
    ASSERT_TRUE(data::FromJson(*text, root));
    const JsonNode* manage = root.Find("Manage");

    const JsonNode* search = FirstOf(manage, "DirSearchs");
    ASSERT_NE(search, nullptr);
    // Names are compared as a whole list, so a member that is added, dropped, renamed or moved
    // fails here.
    EXPECT_EQ(MemberNames(search),
              (std::vector<std::string>{"Description", "Dir", "Check", "Command"}));
    const std::vector<std::string> checkNames{"DirID", "FileID", "FileExt", "FileAfter",
                                              "FileBefore"};
    EXPECT_EQ(MemberNames(search->Find("Check")), checkNames);
    // An empty list gets the search of all files of the folder first, which the folder then has.
    EXPECT_EQ(search->Find("Description")->AsString(), "all files");
    EXPECT_EQ(search->Find("Dir")->AsString(), temp / "Photos");
    EXPECT_EQ(search->Find("Command")->AsString(), "echo @file@");

    const JsonNode* rename = FirstOf(manage, "DirRenames");
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(MemberNames(rename),
              (std::vector<std::string>{"Description", "Dir", "Check", "Command", "ChangeTo"}));
    EXPECT_EQ(MemberNames(rename->Find("Check")), checkNames);
    EXPECT_EQ(MemberNames(rename->Find("ChangeTo")),
              (std::vector<std::string>{"DirID", "FileID", "FileExt", "Digits", "Replace", "With",
                                        "Copy"}));
    // The click on the copy box made this true, so the value went from the widget through the
    // record into the file.
    EXPECT_TRUE(rename->Find("ChangeTo")->Find("Copy")->AsBool());

    const JsonNode* backup = FirstOf(manage, "Backups");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(
        MemberNames(backup),
        (std::vector<std::string>{"LastTime", "NextTime", "WeekDays", "Every", "MaxDuration",
                                  "LastDuration", "Title", "Includes", "Destination", "CurrentFile",
                                  "FileProgress", "FilesProgress", "DataProgress"}));
    ASSERT_EQ(backup->Find("WeekDays")->Items().size(), 7u);
    // Each day must be a plain true or false, not a number or a name.
    for (const JsonNode& day : backup->Find("WeekDays")->Items())
        EXPECT_EQ(day.GetKind(), JsonNode::Kind::Bool);
    for (const char* period : {"Every", "MaxDuration"})
        EXPECT_EQ(MemberNames(backup->Find(period)), (std::vector<std::string>{"Count", "Unit"}));
    // Only digits and a minus sign may occur, so the duration is written as a whole number: "1.5"
    // would fail at its point and "1e3" at its letter.
    EXPECT_EQ(backup->Find("LastDuration")->AsNumberText().find_first_not_of("-0123456789"),
              std::string_view::npos);
    EXPECT_EQ(backup->Find("Title")->AsString(), "my backup");
    for (const char* progress : {"FileProgress", "FilesProgress", "DataProgress"})
        EXPECT_EQ(MemberNames(backup->Find(progress)), (std::vector<std::string>{"Done", "Todo"}));
    // The last entry is the one made by Insert from the prepared folder; the first, checked above,
    // is the one an empty list gets on opening.
    const JsonNode* added = &manage->Find("Backups")->Items().back();
    EXPECT_EQ(added->Find("Title")->AsString(), "Projects");
}

}  // namespace
}  // namespace kestrel
