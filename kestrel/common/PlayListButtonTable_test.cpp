/*
 * Drives the play list button table and its dialog through real window messages and compares the
 * stored list, the questions asked and the change callback with what is expected. A test fills
 * list_ before it makes the table, because making the table sorts that list in place. Each dialog
 * step is registered with WhenFormRuns, and each answer is pushed to asker_, before the command
 * that needs them. The command then runs the dialog, the step types and clicks in it, and the test
 * checks the results afterwards.
 */
#include "kestrel/common/PlayListButtonTable.h"

#include "data/Utf.h"
#include "kestrel/common/ServiceWindows_test.h"

namespace kestrel {
namespace {

using testing::WhenFormRuns;

std::shared_ptr<MediaPlayListButton> Button(std::string name, std::string url) {
    return std::make_shared<MediaPlayListButton>(
        MediaPlayListButton{std::move(name), std::move(url)});
}

class PlayListButtonTableTest
    : public testing::ListTableTest<PlayListButtonTable, PlayListButtons> {
  protected:
    // Reads the stored list and not the table's cells, so a test that compares names sees whether
    // a command reached the shared list itself.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& button : list_.Items())
            names.push_back(button->Name);
        return names;
    }
    // Fills the button dialog and presses OK.
    static void Fill(gui::FormBase& dialog, std::string_view name, std::string_view path) {
        // The callback is a plain function pointer and can capture nothing, so the vector travels
        // through the LPARAM.
        std::vector<HWND> edits;
        ::EnumChildWindows(
            dialog.Handle(),
            [](HWND child, LPARAM p) -> BOOL {
                wchar_t cls[32] = {};
                ::GetClassNameW(child, cls, 32);
                if (std::wstring_view(cls) == L"Edit")
                    reinterpret_cast<std::vector<HWND>*>(p)->push_back(child);
                // TRUE keeps the enumeration going; FALSE would end it at the first child and
                // leave the second field out.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&edits));
        // A failed ASSERT returns from this function only, not from the calling test, and it needs
        // a void function. It also guards the two indexes below, where the name field comes first
        // and the path second.
        ASSERT_EQ(edits.size(), 2u);
        testing::TypeText(edits[0], name);
        testing::TypeText(edits[1], path);
        // OK may be refused and leave the dialog open, so a step can call Fill again on the same
        // dialog.
        testing::ClickButton(dialog, "OK");
    }
};

TEST_F(PlayListButtonTableTest, TheTableSortsTheStoredListByNameThenSameNamesByAddress) {
    // The input tells the sort rules apart. Plain character order would put "Radio 10" before
    // "Radio 2" and "news" after "Radio"; the two "X" buttons come in with b before a, so a sort
    // by name alone could leave them that way.
    list_ = PlayListButtons{Button("Radio 10", "https://r/10"), Button("X", "https://x/b"),
                            Button("news", "https://n"), Button("X", "https://x/a"),
                            Button("Radio 2", "https://r/2")};
    (void)MakeTable();
    // Name and address are joined because the names alone would not show which "X" came first.
    std::vector<std::string> rows;
    for (const auto& button : list_.Items())
        rows.push_back(button->Name + " " + button->URL);
    EXPECT_EQ(rows, (std::vector<std::string>{"news https://n", "Radio 2 https://r/2",
                                              "Radio 10 https://r/10", "X https://x/a",
                                              "X https://x/b"}));
}

TEST_F(PlayListButtonTableTest, RowsShowTheListSortedByNameWithIcons) {
    list_ = PlayListButtons{Button("b", "https://b.example"), Button("a", "C:\\a.m3u")};
    PlayListButtonTable& table = MakeTable();
    EXPECT_EQ(table.Name(), "PlayListButtonTableView");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.Buttons().RowCount(), 2);
    EXPECT_EQ(table.Buttons().Value(0, 0), data::Value(std::string("a")));
    EXPECT_EQ(table.Buttons().Value(0, 1), data::Value(std::string("C:\\a.m3u")));
    // With two rows, row 2 is one past the end, and column 2 lies after the name and the address;
    // both must give a null value.
    EXPECT_TRUE(table.Buttons().Value(2, 0).IsNull());
    EXPECT_TRUE(table.Buttons().Value(0, 2).IsNull());
}

TEST_F(PlayListButtonTableTest, InsertValidatesAndAppendsTheNewButton) {
    list_ = PlayListButtons{Button("Radio", "https://radio.example")};
    PlayListButtonTable& table = MakeTable();
    // Too long a name is refused and the dialog stays; then a good one is normalised.
    WhenFormRuns("PlayListButtonDialog", [&](gui::FormBase& dialog) {
        // 41 characters is one more than the allowed 40, so this first OK is refused with a note.
        Fill(dialog, std::string(41, 'a'), "https://films.example");
        EXPECT_EQ(gui::CurrentForm(), &dialog);
        // The parentheses and the exclamation mark are dropped on saving, which leaves "Films
        // new".
        Fill(dialog, "Films (new)!", "https://films.example");
    });
    table.InsertRecord();
    // The expectations inside the step count only if the dialog really opened; this proves that it
    // did.
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Note: Invalid Name (max 40 long)"});
    // An ASSERT, since the next line reads element 1 and must not run on a shorter list.
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(*list_[1], (MediaPlayListButton{"Films new", "https://films.example"}));
    // "Films new" would sort before "Radio", yet it stands at index 1: an insert appends and
    // selects the new button without sorting again.
    EXPECT_EQ(table.CurrentIndex(), 1);
    // Cancelled, nothing is added.
    WhenFormRuns("PlayListButtonDialog",
                 [](gui::FormBase& dialog) { testing::ClickButton(dialog, "Cancel"); });
    table.InsertRecord();
    EXPECT_EQ(list_.size(), 2u);
}

TEST_F(PlayListButtonTableTest, EditKeepsTheOldButtonWhenAMissingListIsNotSaved) {
    list_ = PlayListButtons{Button("Radio", "https://radio.example")};
    PlayListButtonTable& table = MakeTable();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    // Answers the "Save shortcut anyway" question with no. It has to be queued first, because the
    // question comes up while EditRecord is still running.
    asker_->Push(false);
    WhenFormRuns("PlayListButtonDialog", [&](gui::FormBase& dialog) {
        // After the refusal the dialog is still open with the typed values, so the step has to
        // leave it with Cancel.
        Fill(dialog, "Jazz", "Z:\\no\\such\\list.m3u");
        testing::ClickButton(dialog, "Cancel");
    });
    table.EditRecord();
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{
                  "Confirm: Playlist [Z:\\no\\such\\list.m3u] not found, Save shortcut anyway"});
    // Both fields are compared, so typed text that leaked into the stored button before the save
    // was agreed would show here.
    EXPECT_EQ(*list_[0], (MediaPlayListButton{"Radio", "https://radio.example"}));
}

// The push buttons of a dialog, in the order they stand.
std::vector<std::string> PushButtonTexts(gui::FormBase& dialog) {
    std::vector<std::string> texts;
    ::EnumChildWindows(
        dialog.Handle(),
        [](HWND child, LPARAM p) -> BOOL {
            wchar_t cls[32] = {}, text[64] = {};
            ::GetClassNameW(child, cls, 32);
            // Group boxes have the window class "Button" too; only the type bits of the style tell
            // them from push buttons.
            const LONG style = ::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (std::wstring_view(cls) != L"Button" || style == BS_GROUPBOX) return TRUE;
            ::GetWindowTextW(child, text, 64);
            reinterpret_cast<std::vector<std::string>*>(p)->push_back(
                data::Utf8(std::wstring_view(text)));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The row holds help, Find, OK and Cancel; Find puts the chosen list in the path, and Enter
// presses OK, which keeps the fields as typed.
TEST_F(PlayListButtonTableTest, TheDialogFindsAListFileAndEnterPressesOK) {
    MediaPlayListButton button{"Radio", "https://radio.example"};
    // Answers are used in the order of the questions: first the file picked by Find, then the
    // confirmation that OK asks for.
    asker_->Push(std::string("C:\\Lists\\jazz.kst"));
    asker_->Push(true);  // the list is missing: saved anyway
    std::vector<std::string> buttons;
    WhenFormRuns("PlayListButtonDialog", [&buttons](gui::FormBase& dialog) {
        // The captions are read before any click, while the dialog's child windows still exist.
        buttons = PushButtonTexts(dialog);
        testing::ClickButton(dialog, "Find");
        ::SendMessageW(dialog.Handle(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunPlayListButtonDialog(button, Services()), 1);
    EXPECT_TRUE(testing::AllStepsRan());
    // The leading space belongs to the help button's caption and is part of the comparison.
    EXPECT_EQ(buttons, (std::vector<std::string>{" help", "Find", "OK", "Cancel"}));
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{
                  "InputFile: Select playlist file",
                  "Confirm: Playlist [C:\\Lists\\jazz.kst] not found, Save shortcut anyway"}));
    // The dialog changes the caller's button in place: Find replaced the address, while the name
    // was kept as it stood.
    EXPECT_EQ(button, (MediaPlayListButton{"Radio", "C:\\Lists\\jazz.kst"}));
}

// The commands themselves are the shared table's (tested with the program shortcuts): here the
// question and the list they change.
TEST_F(PlayListButtonTableTest, DeleteAsksByNameAndMovesChangeTheStoredOrder) {
    list_ = PlayListButtons{Button("a", "https://a"), Button("b", "https://b")};
    PlayListButtonTable& table = MakeTable();
    ASSERT_TRUE(table.SetCurrentIndex(0));
    table.MoveDownRecord();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a"}));
    asker_->Push(true);
    table.DeleteRecord();
    // "a" was selected at row 0 and moved to row 1. That "a" and not "b" is deleted shows that the
    // selection follows the moved button.
    EXPECT_EQ(Names(), std::vector<std::string>{"b"});
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Confirm: Delete this playlist button: a"});
}

// Every command that changes the list tells so, for the Play List page to show the buttons at
// once: a move, a deletion, and an edit or insert ended with OK; a cancelled dialog tells nothing.
TEST_F(PlayListButtonTableTest, EveryChangeOfTheListIsTold) {
    list_ = PlayListButtons{Button("a", "https://a"), Button("b", "https://b")};
    int told = 0;
    // The table is made by hand here so that the test can pass its own callback, which counts the
    // changes.
    PlayListButtonTable& table = *gui::testing::MustNew(
        PlayListButtonTable::New(*form_.ClientComposite(), list_, Services(), [&told] { ++told; }));
    form_.Show();
    // Move, edit and delete work on the current row, so the test can't go on without a selection.
    ASSERT_TRUE(table.SetCurrentIndex(0));
    table.MoveDownRecord();
    EXPECT_EQ(told, 1);
    WhenFormRuns("PlayListButtonDialog",
                 [](gui::FormBase& dialog) { testing::ClickButton(dialog, "Cancel"); });
    table.EditRecord();
    // The count stays at 1, since the cancelled edit changed nothing.
    EXPECT_EQ(told, 1);
    WhenFormRuns("PlayListButtonDialog",
                 [](gui::FormBase& dialog) { Fill(dialog, "Jazz", "https://jazz"); });
    table.EditRecord();
    EXPECT_EQ(told, 2);
    WhenFormRuns("PlayListButtonDialog",
                 [](gui::FormBase& dialog) { Fill(dialog, "Films", "https://films"); });
    table.InsertRecord();
    EXPECT_EQ(told, 3);
    asker_->Push(true);
    table.DeleteRecord();
    EXPECT_EQ(told, 4);
    // Two buttons, plus one inserted, less one deleted, gives two again; the move and the edits
    // don't change the size.
    EXPECT_EQ(list_.size(), 2u);
    EXPECT_TRUE(testing::AllStepsRan());
}

TEST_F(PlayListButtonTableTest, PlayListButtonTableShot) {
    // Only for looking at the table by eye; an ordinary run skips it, as it would hold the window
    // open and checks nothing.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    list_ = PlayListButtons{
        Button("Radio 10", "https://radio.example/10"), Button("news", "https://news.example/feed"),
        Button("X", "https://x.example/b"), Button("Radio 2", "C:\\Radio 2.m3u"),
        Button("X", "https://x.example/a")};
    (void)MakeTable();
    gui::testing::KeepUpForLooking();
}

TEST_F(PlayListButtonTableTest, PlayListButtonDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    MediaPlayListButton button{"Radio", "https://radio.example"};
    WhenFormRuns("PlayListButtonDialog", [](gui::FormBase& dialog) {
        // Held open inside the step, because the dialog exists only while RunPlayListButtonDialog
        // runs; Cancel then lets that call return.
        gui::testing::KeepUpForLooking();
        testing::ClickButton(dialog, "Cancel");
    });
    (void)RunPlayListButtonDialog(button, Services());
}

}  // namespace
}  // namespace kestrel
