/*
 * Runs the file confirmation dialog on the GUI thread, acts on it from inside, and checks the
 * answer and the ticks it leaves in the rows. RunDriven stores a callback in gDrive, starts a
 * timer and then waits in RunFileConfirmation; the timer procedure finds the open model and
 * dialog, hands both to the callback and closes the dialog if the callback did not. The rows are
 * shared pointers, so a test reads Confirmed from its own list after the call has returned. gDrive
 * is a single global slot, so one driven dialog must finish before the next is started.
 */
#include "kestrel/files/FileConfirmationDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/DirTestFolder.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {
namespace {

using Answers = std::vector<ScriptedAsker::Answer>;

// What the test does to the open dialog: run by a timer of the GUI thread once the dialog's
// table is there, inside the dialog's own message loop.
std::function<void(FileConfirmationModel&, gui::Dialog&)> gDrive;

// A timer set without a window gets its id from the system, so the `id` passed in here is what
// KillTimer needs; the number given to SetTimer is not.
void CALLBACK DriveTimer(HWND, UINT, UINT_PTR id, DWORD) {
    auto model = CurrentFileConfirmationModel();
    if (!model || !model->view) return;  // not open yet: the timer comes again
    // A form that is no gui::Dialog leaves the timer running, and the next tick looks again.
    auto* dialog = dynamic_cast<gui::Dialog*>(model->view->Form());
    if (!dialog) return;
    ::KillTimer(nullptr, id);
    // The slot is emptied before the drive runs, so the callback lives in this local while it acts
    // and gDrive is free for the next RunDriven.
    auto drive = std::exchange(gDrive, nullptr);
    drive(*model, *dialog);
    // A drive that stopped half-way (a failed assertion) still closes the dialog.
    if (dialog->Result() == gui::DlgCmdNone) dialog->Cancel();
}

// The installed asker and GUI hand-over over the program's mirror, as the tools give theirs.
ConfirmationServices ConfirmationTestServices() {
    // Both are static so that they outlive this call, as the services returned may go on referring
    // to them.
    static InstalledAsker asker;
    static GuiHandOver gui;
    return {FileTree(), asker, gui, kestrelSettings()};
}

// Runs the dialog over the rows while `drive` acts on it; the result of RunFileConfirmation.
bool RunDriven(const FileConfirmations& rows, std::string col2,
               std::function<void(FileConfirmationModel&, gui::Dialog&)> drive) {
    // The slot is filled before the timer starts, and the timer starts before the call that
    // blocks. A tick reaches DriveTimer only through a message loop of this thread, which is the
    // dialog's own once it is open.
    gDrive = std::move(drive);
    ::SetTimer(nullptr, 0, 20, DriveTimer);
    return RunFileConfirmation(ConfirmationTestServices(), rows, "Confirm copy files", "From file",
                               col2, {});
}

// Makes one row for each pair, in the order given. Each is 2048 bytes large, so the size column
// has a known text; Confirmed and Done keep their defaults.
FileConfirmations Rows(std::initializer_list<std::pair<const char*, const char*>> fromTo) {
    FileConfirmations rows;
    for (const auto& [from, to] : fromTo) {
        auto row = std::make_shared<FileConfirmation>();
        row->From = from;
        row->To = to;
        row->Size = 2048;
        rows.push_back(row);
    }
    return rows;
}

// Reads the ticks from the caller's own list, which still holds all its rows after a filter has
// taken some out of the model's list.
std::vector<bool> Ticks(const FileConfirmations& rows) {
    std::vector<bool> ticks;
    for (const auto& row : rows)
        ticks.push_back(row->Confirmed);
    return ticks;
}

// Keeps a form of 300 by 200 pixels open during each test. It is created after the base's SetUp
// and disposed before the base's TearDown, so it lives wholly inside what the base prepares.
class ConfirmationTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.SetBoundsPixels({20, 20, 300, 200}));
    }
    void TearDown() override {
        owner.Dispose();
        GuiTest::TearDown();
    }
    gui::FormBase owner;
};

TEST_F(ConfirmationTest, OkAnswersTrueAndCancelFalse) {
    auto rows = Rows({{"C:\\a\\1.jpg", "D:\\1.jpg"}});
    // Starts as true, so the check below also fails if the drive never ran.
    bool persistent = true;
    EXPECT_TRUE(RunDriven(rows, "To file", [&persistent](FileConfirmationModel& m, gui::Dialog& d) {
        // Each confirmation sets its own columns: their widths are never kept.
        persistent = m.view->Persistent();
        d.Accept();
    }));
    EXPECT_FALSE(persistent);
    EXPECT_FALSE(RunDriven(rows, "To file", [](auto&, gui::Dialog& d) { d.Cancel(); }));
    // No drive is set here: without rows the answer must be false with no dialog opened, since
    // nothing would close one.
    EXPECT_FALSE(RunFileConfirmation(ConfirmationTestServices(), {}, "t", "a", "b", {}));
}

// Only a source equal to that of the row directly above is shortened. Row 1 repeats row 0 and
// shows the plus; row 3 names the same file but follows C:\b.txt, so its path is written out
// again.
TEST_F(ConfirmationTest, ARepeatedAdjacentSourceShowsAPlus) {
    auto rows = Rows({{"C:\\a.txt", "D:\\1"},
                      {"C:\\a.txt", "D:\\2"},
                      {"C:\\b.txt", "D:\\3"},
                      {"C:\\a.txt", "D:\\4"}});
    std::vector<std::string> shown;
    RunDriven(rows, "To file", [&](FileConfirmationModel& m, gui::Dialog& d) {
        for (int row = 0; row < m.RowCount(); ++row)
            shown.push_back(*m.Value(row, 1).If<std::string>());
        // Column 0 is the size: 2048 / 1024 = 2.00.
        EXPECT_EQ(*m.Value(0, 0).If<std::string>(), "2.00 Kb");
        d.Accept();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"C:\\a.txt", " + ", "C:\\b.txt", "C:\\a.txt"}));
}

// The current row 0 gives the type, so .jpg and .JPG stay while .txt and .png go. The rows taken
// out also lose their ticks, which is how the caller learns of the filter: its own list keeps all
// four rows.
TEST_F(ConfirmationTest, FilterThisFileTypeKeepsTheTypeInAnyCase) {
    auto rows = Rows(
        {{"C:\\p\\1.jpg", ""}, {"C:\\p\\2.txt", ""}, {"C:\\p\\3.JPG", ""}, {"C:\\p\\4.png", ""}});
    for (auto& row : rows)
        row->Confirmed = true;
    std::vector<std::string> kept;
    EXPECT_TRUE(RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        ASSERT_TRUE(m.view->SetCurrentIndex(0));
        m.FilterExt();
        for (const auto& row : m.files)
            kept.push_back(row->From);
        d.Accept();
    }));
    EXPECT_EQ(kept, (std::vector<std::string>{"C:\\p\\1.jpg", "C:\\p\\3.JPG"}));
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(ConfirmationTest, FilterThisDirectoryThenCancelEmptiesTheList) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("A");
    temp.Write("A/1.txt");
    temp.Write("2.txt");
    (void)FileTree().GetByName(temp / "A")->Refresh(0);
    // Rows takes plain C strings, so the rows are made empty and get the temporary folder's paths
    // afterwards.
    auto rows = Rows({{"", ""}, {"", ""}});
    rows[0]->From = temp / "A\\1.txt";
    rows[1]->From = temp / "2.txt";
    for (auto& row : rows)
        row->Confirmed = true;
    // The one scripted answer is an empty Selection, as a cancelled question gives. The filter
    // then keeps no row and clears both ticks, yet accepting the dialog still answers true, so
    // true can come with nothing ticked.
    auto asker = std::make_shared<ScriptedAsker>(Answers{Selection{}});
    ScopedAsker scoped(asker);
    // Two rows can never leave 99, so a 0 below proves that the drive got as far as reading the
    // list.
    std::size_t left = 99;
    EXPECT_TRUE(RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        ASSERT_TRUE(m.view->SetCurrentIndex(0));
        m.FilterDir();
        left = m.files.size();
        d.Accept();
    }));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{false, false}));
    ASSERT_EQ(asker->Asked().size(), 1u);
    EXPECT_EQ(asker->Asked()[0], "Select: Which directory to show");
}

TEST_F(ConfirmationTest, SelectDirectoryTicksTheRowsUnderTheChosenFolder) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("A");
    temp.Write("A/1.txt");
    temp.Write("A.txt");
    (void)FileTree().GetByName(temp / "A")->Refresh(0);
    auto rows = Rows({{"", ""}, {"", ""}});
    rows[0]->From = temp / "A\\1.txt";
    rows[1]->From = temp / "A.txt";
    auto asker = std::make_shared<ScriptedAsker>(Answers{Selection{temp / "A", 0}});
    ScopedAsker scoped(asker);
    RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        ASSERT_TRUE(m.view->SetCurrentIndex(0));
        EXPECT_EQ(m.CurrentDirNames(true).front(), temp / "A");
        m.SelectDir();
        d.Accept();
    });
    // A.txt beside the folder A does not lie under it.
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{true, false}));
}

TEST_F(ConfirmationTest, SpaceOnOneRowOfASelectionTicksEverySelectedRow) {
    auto rows = Rows({{"C:\\1", ""}, {"C:\\2", ""}, {"C:\\3", ""}, {"C:\\4", ""}});
    RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        // The index named last becomes the current one, so the key lands on row 1, in the middle
        // of the selection. Rows 0 and 2 can change only if the tick is carried over to them; row
        // 3 is not selected and must stay clear.
        ASSERT_TRUE(m.view->SetSelectedIndexes({0, 2, 1}));
        ASSERT_EQ(m.view->CurrentIndex(), 1);
        (void)m.view->SetFocus();
        // The list flips the focused row's box on the space bar; the key's release ticks the rest.
        HWND list = m.view->NormalListView();
        ::SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessageW(list, WM_KEYUP, VK_SPACE, 0xC0000001);
        d.Accept();
    });
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{true, true, true, false}));
}

// Each run starts from the ticks the one before left: {false, true, false} is inverted to {true,
// false, true}, then cleared, then filled. Every step changes something, so a button that did
// nothing would fail.
TEST_F(ConfirmationTest, TheButtonsTickAllNoneAndInvert) {
    auto rows = Rows({{"C:\\1", ""}, {"C:\\2", ""}, {"C:\\3", ""}});
    rows[1]->Confirmed = true;
    RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        m.SelectInvert();
        d.Accept();
    });
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{true, false, true}));
    RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        m.SelectNone();
        d.Accept();
    });
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{false, false, false}));
    RunDriven(rows, "", [&](FileConfirmationModel& m, gui::Dialog& d) {
        m.SelectAll();
        d.Accept();
    });
    EXPECT_EQ(Ticks(rows), (std::vector<bool>{true, true, true}));
}

// Regression: called from a task while no form could take the dialog, the task waited forever
// for an answer that never came. It now answers false at once.
TEST_F(ConfirmationTest, FromATaskWithNoFormTheAnswerIsFalseAtOnce) {
    // Taking the poster away leaves the task no form to hand the dialog to. The previous one is
    // put back at the end, so that later tests can reach the GUI thread.
    auto previous = SetPoster(nullptr);
    auto rows = Rows({{"C:\\1", ""}});
    bool answer = true;
    std::thread task(
        [&] { answer = RunFileConfirmation(ConfirmationTestServices(), rows, "t", "a", "", {}); });
    // The join returns only once the call has answered, so an endless wait would show as a hanging
    // test and not as a failed check.
    task.join();
    EXPECT_FALSE(answer);
    SetPoster(previous);
}

// A look-only test: the dialog with a done row, a repeated source and ticks, for a screenshot.
TEST_F(ConfirmationTest, LookAtTheConfirmationDialog) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    auto rows = Rows({{"C:\\Photos\\2024\\IMG_0001.jpg", "D:\\Import\\2024-03-01 IMG_0001.jpg"},
                      {"C:\\Photos\\2024\\IMG_0001.jpg", "E:\\Backup\\IMG_0001.jpg"},
                      {"C:\\Photos\\2024\\IMG_0002.JPG", "D:\\Import\\2024-03-01 IMG_0002.jpg"},
                      {"C:\\Photos\\2024\\notes.txt", "D:\\Import\\notes.txt"}});
    // Rows 0 and 2 are ticked, row 3 is done, and row 1 repeats the source of row 0 with 3,145,728
    // bytes against 2048 for the others, so one screenshot shows these states side by side.
    rows[0]->Confirmed = true;
    rows[2]->Confirmed = true;
    rows[3]->Done = true;
    rows[1]->Size = 3 * 1024 * 1024;
    RunDriven(rows, "To file", [](FileConfirmationModel& m, gui::Dialog& d) {
        (void)m.view->SetCurrentIndex(2);
        gui::testing::KeepUpForLooking();
        d.Accept();
    });
}

}  // namespace
}  // namespace kestrel
