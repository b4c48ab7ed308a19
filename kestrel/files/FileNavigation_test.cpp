/*
 * Checks which file becomes current, and what is docked, for a real child process with a window.
 * The fixture fills a temporary folder with three text files and builds the panes over it; Start
 * launches the helper and waits for its window, then Select runs the function under test and
 * records each docking. Start has to come before Select, which uses the child's process ID.
 */
#include "kestrel/files/FileNavigation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/DirTestFolder.h"
#include "data/File.h"
#include "data/Path.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/TestHelperProgram_test.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "win/win.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

std::string Helper() {
    return TestHelperProgram();
}

struct Docked {
    void* window = nullptr;
    std::string id, path;
};

// A child program is started with a window ("kestrel helper window") and the given arguments;
// the test waits until its window is there.
class ChildProgramFileTest : public gui::testing::GuiTest {
  protected:
    // LastUsed is cleared so that no remembered file steers the table. SetDir may pick a default
    // file, so the current file is reset last; whatever is current afterwards comes from the code
    // under test.
    void SetUp() override {
        GuiTest::SetUp();
        kestrelSettings().LastUsed = {};
        temp.Write("report.txt");
        temp.Write("help.txt");
        temp.Write("helper.txt");
        dir = FileTree().GetByName(temp.text);
        ASSERT_NE(dir, nullptr);
        (void)dir->Refresh(0);
        selection.SetDataDir(dir);
        table.SetDir(dir);
        selection.SetDataFile(nullptr);
    }
    void TearDown() override {
        // A test that failed before its child started has no process to end. Otherwise the child
        // is gone before the fixture's members, the temporary folder among them, are destroyed.
        if (child.process) {
            ::TerminateProcess(child.process, 0);
            (void)child.Wait();
        }
        GuiTest::TearDown();
    }
    void Start(std::vector<std::string> extra) {
        ASSERT_TRUE(data::FileExists(Helper())) << Helper();
        std::vector<std::string> arguments = {"window", "0", "60000"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto started = StartProgram(Helper(), arguments);
        ASSERT_TRUE(started) << started.error().Text();
        child = std::move(*started);
        // The window can appear some time after the program has started, so it is polled every 20
        // ms for up to 20 seconds; a timeout falls through to the assertion.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!ProcessMainWindow(child.pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_NE(ProcessMainWindow(child.pid), nullptr);
    }
    // The tests look at the result right after this returns, so they rely on the area's hand-over
    // having run the posted work by then.
    void Select() {
        SelectDataFileFromProcessAttributes(
            panes, child.pid, [] { return true; },
            [this](void* window, const std::string& id, const std::string& path) {
                docked.push_back({window, id, path});
            });
    }
    data::File* File(std::string_view id) { return dir->FindFile(id, "txt", false); }

    // The order of these members matters: table and tree are built from the selection, the area
    // and the books above them, and panes refers to table, tree and selection.
    data::testing_support::TempFolder temp;
    data::Dir* dir = nullptr;
    PlainFileSelection selection;
    TestAreaContext area{kestrelSettings(), FileTree()};
    FileTableModel table{area.Context(), selection};
    RecordingBooks books;
    DirTreePane tree{area.Context(), selection, books};
    FilePanes panes{tree, table, selection};
    StartedProgram child;
    std::vector<Docked> docked;
};

// "--view" names no file of the folder and is passed over; the full path after it decides.
TEST_F(ChildProgramFileTest, AnArgumentNamingAFileOfTheFolderMakesItCurrent) {
    Start({"--view", File("report")->Title.Str()});
    Select();
    EXPECT_EQ(selection.DataFile(), File("report"));
    ASSERT_EQ(docked.size(), 1u);
    EXPECT_EQ(docked[0].window, ProcessMainWindow(child.pid));
    EXPECT_EQ(docked[0].id, "report");
    EXPECT_EQ(docked[0].path, File("report")->Title.Str());
}

// nothing.txt is not in the folder, so the title decides; help and helper both occur in it, and
// six letters beat four.
TEST_F(ChildProgramFileTest, OtherwiseTheLongestNameInTheWindowTitleIsChosen) {
    // The helper's window is titled "kestrel helper window": "helper" holds "help".
    Start({"nothing.txt"});
    Select();
    EXPECT_EQ(selection.DataFile(), File("helper"));
    ASSERT_EQ(docked.size(), 1u);
    EXPECT_EQ(docked[0].id, "helper");
}

// The argument would match report.txt, but this selection has no folder, so the work ends before
// matching or docking.
TEST_F(ChildProgramFileTest, WithoutCurrentFolderNothingHappens) {
    Start({File("report")->Title.Str()});
    PlainFileSelection none;
    FileTableModel emptyTable{area.Context(), none};
    SelectDataFileFromProcessAttributes(
        {tree, emptyTable, none}, child.pid, {},
        [this](void*, const std::string&, const std::string&) { docked.push_back({}); });
    EXPECT_EQ(none.DataFile(), nullptr);
    EXPECT_TRUE(docked.empty());
}

}  // namespace
}  // namespace kestrel
