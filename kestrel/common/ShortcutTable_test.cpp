/*
 * Exercises the shortcut table, its dialog and the Run menu against real windows, with a scripted
 * asker and recorded starts in place of a user and real programs. Dialogs are modal, so a test
 * first registers with WhenFormRuns what to do in the dialog and then issues the command that
 * opens it. Results are read from the list itself, which the table changes in place, and from the
 * questions asked.
 */
#include "kestrel/common/ShortcutTable.h"

#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/ShortcutDialog.h"
#include "kestrel/common/WindowsShell.h"

namespace kestrel {
namespace {

using testing::WhenFormRuns;

Program Shortcut(std::string id, std::string path) {
    Program program;
    program.ID = std::move(id);
    program.Title = std::move(path);
    return program;
}

class ShortcutTableTest : public testing::ListTableTest<ProgramTableView, data::List<Program>> {
  protected:
    // Reads the fixture's list rather than the model, which shows that the commands changed the
    // caller's own data.
    std::vector<std::string> IDs() const {
        std::vector<std::string> ids;
        for (const Program& program : list_.Items())
            ids.push_back(program.ID);
        return ids;
    }
    // Fills the program dialog and presses OK.
    static void Fill(gui::FormBase& dialog, std::string_view id, std::string_view path) {
        // Controls are found by window class, so the id field has to be the first Edit the search
        // meets.
        HWND idEdit = testing::FindChildOfClass(dialog.Handle(), L"Edit");
        HWND combo = testing::FindChildOfClass(dialog.Handle(), L"ComboBox");
        ASSERT_NE(idEdit, nullptr);
        ASSERT_NE(combo, nullptr);
        testing::TypeText(idEdit, id);
        testing::TypeText(combo, path);
        testing::ClickButton(dialog, "OK");
    }
};

TEST_F(ShortcutTableTest, TheStartSortsTheShortcutsByIDInNaturalOrder) {
    // Plain text order would put "B2" before "a", and "b10" before "b2". The expected order
    // ignores case and compares 2 with 10 as numbers.
    list_ = data::List<Program>{Shortcut("b10", "x.exe"), Shortcut("B2", "y.exe"),
                                Shortcut("a", "z.exe")};
    ProgramTableView& table = MakeTable();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"a", "B2", "b10"}));
    EXPECT_EQ(table.Programs().RowCount(), 3);
    EXPECT_EQ(table.Programs().Value(1, 0), data::Value(std::string("B2")));
    EXPECT_EQ(table.Programs().Value(1, 1), data::Value(std::string("y.exe")));
    // Three rows and two columns exist, so column 2 and row 3 are each the first index past the
    // end and must give null.
    EXPECT_TRUE(table.Programs().Value(1, 2).IsNull());
    EXPECT_TRUE(table.Programs().Value(3, 0).IsNull());
}

TEST_F(ShortcutTableTest, InsertValidatesTheTypedShortcut) {
    // The shortcut points to a file that the test writes, so the path is that of an existing
    // program.
    const std::string program = WriteProgramFile("Notepad++.exe", "MZ");
    ProgramTableView& table = MakeTable();
    // Too long an ID is refused and the dialog stays; then a good one is normalised.
    WhenFormRuns("ProgramDialog", [&](gui::FormBase& dialog) {
        // 41 characters is one more than the limit of 40, the smallest length that must fail.
        Fill(dialog, std::string(41, 'a'), program);
        // Still the current form after OK, so the refusal did not close the dialog. The next Fill
        // reuses it.
        EXPECT_EQ(gui::CurrentForm(), &dialog);
        Fill(dialog, "Notepad++", program);
    });
    table.InsertProgram();
    // One note in all: the first OK was refused, the second passed without a question.
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Note: Invalid program.ID (max 40 long)"});
    ASSERT_EQ(list_.size(), 1u);
    // "Notepad++" was typed but "Notepad" is stored, so validation changes the record and the
    // dialog keeps that change.
    EXPECT_EQ(list_[0], Shortcut("Notepad", program));
    EXPECT_EQ(table.CurrentIndex(), 0);
    // Cancelled, nothing is added.
    WhenFormRuns("ProgramDialog",
                 [](gui::FormBase& dialog) { testing::ClickButton(dialog, "Cancel"); });
    table.InsertProgram();
    EXPECT_EQ(list_.size(), 1u);
}

TEST_F(ShortcutTableTest, DeleteAsksAndMovesStopAtTheEnds) {
    list_ =
        data::List<Program>{Shortcut("a", "a.exe"), Shortcut("b", "b.exe"), Shortcut("c", "c.exe")};
    ProgramTableView& table = MakeTable();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    // At row 0 there is nothing above to swap with, so the order stays.
    table.MoveUpProgram();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"a", "b", "c"}));
    table.MoveDownProgram();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"b", "a", "c"}));
    // The current row follows the moved record: "a" went from row 0 to row 1.
    EXPECT_EQ(table.CurrentIndex(), 1);
    ASSERT_TRUE(table.SetCurrentIndex(2));
    table.MoveDownProgram();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"b", "a", "c"}));
    // Answers are queued before the command that asks. This one says no to deleting "c" at row 2,
    // so all three rows remain.
    asker_->Push(false);
    table.DeleteProgram();
    EXPECT_EQ(list_.size(), 3u);
    asker_->Push(true);
    ASSERT_TRUE(table.SetCurrentIndex(1));
    table.DeleteProgram();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"b", "c"}));
    // Deleting row 1 of b, a, c moves "c" up into row 1, and the index stays there.
    EXPECT_EQ(table.CurrentIndex(), 1);
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{"Confirm: Delete this program: c",
                                                         "Confirm: Delete this program: a"}));
    // The Delete key acts on its release.
    asker_->Push(true);
    ::SendMessageW(table.NormalListView(), WM_KEYUP, VK_DELETE, 0);
    EXPECT_EQ(IDs(), (std::vector<std::string>{"b"}));
}

// Triggers the actions directly, without a menu, and compares the recorded starts.
TEST_F(ShortcutTableTest, RunMenuEntriesStartProgramsOrOpenFiles) {
    const auto actions =
        ProgramMenuItems({Shortcut("Calc", "calc.exe"), Shortcut("Report", "C:\\x\\report.pdf")});
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->Text(), "Calc");
    actions[0]->raiseTriggered();
    actions[1]->raiseTriggered();
    ASSERT_EQ(started_.size(), 2u);
    // A path ending in ".exe" becomes the program to run, with no verb and no arguments. The PDF
    // below has no program; it becomes the argument of the verb "open".
    EXPECT_EQ(started_[0].command, (ViewCommand{"", "calc.exe", {}}));
    EXPECT_EQ(started_[0].title, "Calc");
    EXPECT_EQ(started_[1].command, (ViewCommand{"open", "", {"C:\\x\\report.pdf"}}));
}

TEST_F(ShortcutTableTest, TheRegionalSettingsComeFromTheSystemFolder) {
    RunConfigInternational();
    ASSERT_EQ(started_.size(), 1u);
    const std::string system = SystemDirectory();
    // The expected paths are built from the system folder, not written out, so the test holds
    // wherever Windows is installed.
    EXPECT_EQ(started_[0].command.program, system + "\\rundll32.exe");
    EXPECT_EQ(started_[0].title, "Config");
    EXPECT_EQ(started_[0].file, system + "\\intl.cpl");
}

TEST_F(ShortcutTableTest, ShortcutTableAndDialogShot) {
    // Skipped in ordinary runs: it checks nothing and only puts the table and the dialog up to be
    // looked at.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    list_ = data::List<Program>{Shortcut("Calculator", "calc.exe"),
                                Shortcut("Calendar", "calendar.exe"),
                                Shortcut("Notepad", "C:\\windows\\notepad.exe")};
    MakeTable();
    gui::testing::KeepUpForLooking();
    Program program = Shortcut("Notepad", "C:\\windows\\notepad.exe");
    WhenFormRuns("ProgramDialog", [](gui::FormBase& dialog) {
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunProgramDialog(program, Services());
}

}  // namespace
}  // namespace kestrel
