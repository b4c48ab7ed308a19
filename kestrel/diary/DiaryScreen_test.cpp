// The Diary tab over real windows: the screen built into a form of its own over a diary in the
// test's folder, the stand-in browser in its web view recording the navigations, scripted answers
// to the questions, the dialogs answered as a user would, and a clock on Monday 10 June 2024.

#include "kestrel/common/ServiceWindows_test.cpp"

#include "kestrel/diary/DiaryScreen.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/Time.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/textedit.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryTestSupport.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using testing::ClickButton;
using testing::PumpFor;
using testing::PumpUntil;
using testing::WhenFormRuns;
using testing_support::Shape;
using testing_support::Topic;

data::Time Local(int year, int month, int day, int hour = 0, int minute = 0) {
    return data::Time::Date(year, month, day, hour, minute);
}

class DiaryScreenTest : public testing::ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        diary_.SetPaths(DiaryFilePath(folder_.Path().string()),
                        DiaryDisplayPath(folder_.Path().string()));
        diary_.MarkChanged();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        form_.Dispose();
        ServiceWindowTest::TearDown();
    }

    DiaryScreen& Show() {
        diary_.SetParents();
        screen_ = &DiaryScreen::BuildInto(*form_.ClientComposite(), area_.Context(), &diary_);
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 600}));
        form_.Show();
        PumpFor(50);
        return *screen_;
    }
    DiaryEntry* AddEntry(data::Time when, std::string what, std::string where = "") {
        auto entry = NewDiaryEntry(when);
        entry->topic.What = std::move(what);
        entry->Where = std::move(where);
        return diary_.AddEntry(std::move(entry));
    }
    std::vector<std::wstring> Navigations() const {
        return browsers_.empty() ? std::vector<std::wstring>{} : browsers_.back()->Navigations();
    }
    std::string Cell(int row, int col) const {
        const data::Value value = screen_->EntryModel().Value(row, col);
        const std::string* text = value.If<std::string>();
        return text ? *text : "";
    }
    // Selects the item as a click does.
    void Select(gui::TreeItem* item) { ASSERT_TRUE(screen_->Tree().SetCurrentItem(item)); }
    gui::TreeItem* ItemOf(const DiaryNode& node) { return screen_->TreeModel().ItemOf(node); }
    // The key released on the tree, Ctrl held or not.
    void KeyUp(HWND window, WPARAM key, bool ctrl) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        ::SendMessageW(window, WM_KEYUP, key, 0xC0000001);
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    }
    // Fills the topic dialog's ID and presses OK, once it runs.
    static void AnswerTopicDialog(std::string id) {
        WhenFormRuns("DiaryTopicDialog", [id](gui::FormBase& form) {
            auto edits = gui::testing::All<gui::LineEdit>(form);
            ASSERT_EQ(edits.size(), 1u);
            testing::TypeText(edits[0]->Handle(), id);
            ClickButton(form, "OK");
        });
    }

    // Writes the text into the entry dialog and presses OK, once it runs.
    static void AnswerEntryDialog(std::string text) {
        WhenFormRuns("DiaryEntryDialog", [text](gui::FormBase& form) {
            auto texts = gui::testing::All<gui::TextEdit>(form);
            ASSERT_EQ(texts.size(), 1u);
            ASSERT_TRUE(texts[0]->SetText(text));
            ClickButton(form, "OK");
        });
    }

    data::ScopedClock clock_{[] { return Local(2024, 6, 10, 12); }};
    Diary diary_;
    InstalledAssist speech_;
    TestAreaContext area_{kestrelSettings(), *asker_, speech_};
    gui::FormBase form_;
    DiaryScreen* screen_ = nullptr;
};

TEST_F(DiaryScreenTest, TheTreeShowsTheCatalogueThenThePeriodsOfTodayAndThePanesAreNamed) {
    diary_.Topic.ID = "Diary";
    diary_.Option = {
        .ByYear = true, .ByQuarter = true, .ByMonth = true, .ByWeek = true, .ByDay = true};
    DiaryScreen& screen = Show();
    const DiaryTreeModel& model = screen.TreeModel();
    ASSERT_EQ(model.RootCount(), 2);
    EXPECT_EQ(model.RootAt(0)->Text(), "Diary");
    std::vector<std::string> chain;
    for (gui::TreeItem* item = model.RootAt(1); item; item = item->ChildAt(0))
        chain.push_back(item->Text());
    EXPECT_EQ(chain, (std::vector<std::string>{"2024", "Q2", "6", "W24", "10"}));
    std::vector<std::string> names;
    for (gui::WindowBase* window : gui::testing::All<gui::WindowBase>(form_))
        if (!window->Name().empty()) names.push_back(window->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Vsplitter", "Hsplitter", "DiaryTreeView",
                                               "DiaryEntryTableView", "DiaryValueTableView", "View",
                                               "DiaryView"}));
    EXPECT_EQ(screen.Values().ItemCount(), 0);
}

// The tree's share of a narrow tab (a sixth of it) left no room for its titles. Built into a
// shown tab, as the main window builds it, the tree holds the root and the longest day title
// beside its expander, in its own font at whatever DPI the test runs; the entry table takes the
// rest, and the tree keeps that width as the window changes.
TEST_F(DiaryScreenTest, TheTreeGetsRoomForItsTitlesWhenFirstShown) {
    diary_.SetParents();
    EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 700, 500}));
    form_.Show();
    PumpFor(50);
    screen_ = &DiaryScreen::BuildInto(*form_.ClientComposite(), area_.Context(), &diary_);
    PumpFor(50);

    const HWND tree = screen_->Tree().Handle();
    HDC dc = ::GetDC(tree);
    const HGDIOBJ before =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(tree, WM_GETFONT, 0, 0)));
    SIZE title{};
    ASSERT_TRUE(::GetTextExtentPoint32W(dc, L"Wed 2024 Sep 30", 15, &title));
    ::SelectObject(dc, before);
    ::ReleaseDC(tree, dc);
    const int indent = static_cast<int>(::SendMessageW(tree, TVM_GETINDENT, 0, 0));
    RECT client{};
    ASSERT_TRUE(::GetClientRect(tree, &client));
    EXPECT_GE(client.right, title.cx + 2 * indent);
    EXPECT_GT(screen_->Entries().WidthPixels(), screen_->Tree().WidthPixels());
    const int given = screen_->Tree().WidthPixels();
    EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1000, 600}));
    PumpFor(50);
    EXPECT_EQ(screen_->Tree().WidthPixels(), given);
}

// Regression: the value table's list ended with its columns, the pane's background showing
// beside it. Both tables fill their panes with their columns, at whatever DPI the test runs.
TEST_F(DiaryScreenTest, BothTablesFillTheirPanesWithTheirColumns) {
    Show();
    for (gui::TableView* table : {&screen_->Entries(), &screen_->Values()}) {
        RECT pane{}, list{};
        ASSERT_TRUE(::GetClientRect(table->Handle(), &pane));
        HWND part = table->NormalListView();
        ASSERT_TRUE(::GetWindowRect(part, &list));
        EXPECT_EQ(list.right - list.left, pane.right) << table->Name();
        RECT client{};
        ASSERT_TRUE(::GetClientRect(part, &client));
        HWND header = reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
        const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        ASSERT_GT(columns, 0);
        int width = 0;
        for (int column = 0; column < columns; ++column)
            width += static_cast<int>(::SendMessageW(part, LVM_GETCOLUMNWIDTH, column, 0));
        EXPECT_GE(width, client.right) << table->Name();
    }
    // Regression: the value table without rows showed the pane's colour where its columns had
    // not reached when it was first painted. Its body shows its own background to the corner.
    PumpFor(200);
    HWND values = screen_->Values().NormalListView();
    RECT client{};
    ASSERT_TRUE(::GetClientRect(values, &client));
    HDC dc = ::GetDC(values);
    const COLORREF corner = ::GetPixel(dc, client.right - 3, client.bottom - 3);
    ::ReleaseDC(values, dc);
    EXPECT_EQ(corner, static_cast<COLORREF>(::SendMessageW(values, LVM_GETBKCOLOR, 0, 0)));
}

// Regression: a wider window moved the value table to the right, and the pane's colour painted
// over the room it moved into stayed where no row covered it.
TEST_F(DiaryScreenTest, TheValueTableMovedByAWiderWindowShowsItsBackground) {
    Show();
    ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 1100, 700}));
    PumpFor(300);
    HWND values = screen_->Values().NormalListView();
    RECT client{};
    ASSERT_TRUE(::GetClientRect(values, &client));
    const auto background = static_cast<COLORREF>(::SendMessageW(values, LVM_GETBKCOLOR, 0, 0));
    HDC dc = ::GetDC(values);
    std::vector<int> other;
    for (int x = 2; x < client.right; x += 10)
        if (::GetPixel(dc, x, client.bottom / 2) != background) other.push_back(x);
    ::ReleaseDC(values, dc);
    EXPECT_EQ(other, std::vector<int>{});
}

TEST_F(DiaryScreenTest, TheEntryTableReadsTheWhenAndTheFirstLineOfTheText) {
    AddEntry(Local(2024, 1, 15, 14, 5), "# Trip\nto the sea\n", "Gent");
    AddEntry(Local(2024, 1, 16, 9, 0), "\nstarts with a line break");
    Show();
    ASSERT_EQ(screen_->EntryModel().RowCount(), 2);
    EXPECT_EQ(Cell(0, 0), "Mon 2024-01-15");
    EXPECT_EQ(Cell(0, 1), "Gent");
    EXPECT_EQ(Cell(0, 2), "Trip");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Cell(0, 3), "");
    diary_.Option.ShowTime = true;
    EXPECT_EQ(Cell(0, 0), "Mon 2024-01-15 14:05:00");
}

TEST_F(DiaryScreenTest, SelectingAnEntryInTheTableSelectsItInTheTreeAndShowsItsTextOnce) {
    diary_.Option.ByYear = true;
    DiaryEntry* trip = AddEntry(Local(2024, 1, 15, 14, 5), "# Trip\nto the sea");
    trip->topic.Topics.push_back(Topic("beach"));
    DiaryScreen& screen = Show();
    ASSERT_TRUE(screen.Entries().SetCurrentIndex(0));
    ASSERT_TRUE(PumpUntil([&] { return screen.Current().entry == trip; }, 2000));
    PumpFor(100);
    EXPECT_EQ(screen.Current().topic, &trip->topic);
    EXPECT_EQ(screen.Tree().CurrentItem(), ItemOf(trip));
    EXPECT_TRUE(screen.Tree().Expanded(ItemOf(trip)));
    const std::string page = testing_support::FileBytes(diary_.DisplayPath());
    EXPECT_NE(page.find("<h1"), std::string::npos) << page;
    EXPECT_NE(page.find("Trip</h1>"), std::string::npos) << page;
    // The nested selection of the tree ends at the guard: one page, one navigation.
    EXPECT_EQ(Navigations().size(), 1u);
}

TEST_F(DiaryScreenTest, APeriodNodeFillsTheTableAndTheRootShowsEveryEntry) {
    diary_.Option.ByMonth = true;
    AddEntry(Local(2024, 1, 15), "january");
    AddEntry(Local(2024, 2, 1), "february");
    DiaryScreen& screen = Show();
    const DiaryTreeModel& model = screen.TreeModel();
    ASSERT_EQ(model.RootAt(1)->Text(), "2024 1");
    Select(model.RootAt(1));
    EXPECT_EQ(screen.EntryModel().RowCount(), 1);
    EXPECT_EQ(Cell(0, 2), "january");
    EXPECT_TRUE(Navigations().empty());
    Select(model.RootAt(0));
    EXPECT_EQ(screen.EntryModel().RowCount(), 2);
}

TEST_F(DiaryScreenTest, InsertWithTheRootCurrentAddsTheTopicLastAndSelectsIt) {
    diary_.Topic.Topics.push_back(Topic("home"));
    DiaryScreen& screen = Show();
    Select(screen.TreeModel().RootAt(0));
    AnswerTopicDialog("travel");
    KeyUp(screen.Tree().Handle(), VK_INSERT, false);
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(Shape(diary_.Topic), "home travel");
    EXPECT_EQ(screen.Current().topic, diary_.Topic.Topics[1].get());
    EXPECT_EQ(screen.Tree().CurrentItem(), ItemOf(diary_.Topic.Topics[1].get()));
}

TEST_F(DiaryScreenTest, TheMovesFollowTheKeysWithCtrlAndTheArrowsAloneOnlySelect) {
    auto a = Topic("a");
    a->Topics.push_back(Topic("x"));
    diary_.Topic.Topics.push_back(std::move(a));
    diary_.Topic.Topics.push_back(Topic("b"));
    DiaryScreen& screen = Show();
    const HWND tree = screen.Tree().Handle();
    Select(ItemOf(diary_.Topic.Topics[1].get()));
    KeyUp(tree, VK_RIGHT, true);
    EXPECT_EQ(Shape(diary_.Topic), "a{b x}");
    ASSERT_NE(screen.Current().topic, nullptr);
    EXPECT_EQ(screen.Current().topic->ID, "b");
    EXPECT_EQ(screen.Current().topic->parent, diary_.Topic.Topics[0].get());
    KeyUp(tree, VK_LEFT, true);
    EXPECT_EQ(Shape(diary_.Topic), "a{x} b");
    EXPECT_EQ(screen.Current().topic->ID, "b");
    KeyUp(tree, VK_UP, false);
    EXPECT_EQ(Shape(diary_.Topic), "a{x} b");
    KeyUp(tree, VK_UP, true);
    EXPECT_EQ(Shape(diary_.Topic), "b a{x}");
    EXPECT_EQ(screen.Current().topic->ID, "b");
    // On the root the moves, Add and Delete do nothing and ask nothing.
    Select(screen.TreeModel().RootAt(0));
    for (WPARAM key : {VK_UP, VK_DOWN, VK_RIGHT, VK_LEFT, VK_INSERT})
        KeyUp(tree, key, true);
    KeyUp(tree, VK_DELETE, false);
    EXPECT_EQ(Shape(diary_.Topic), "b a{x}");
    EXPECT_TRUE(asker_->Asked().empty());
}

TEST_F(DiaryScreenTest, DeleteAsksOnceAndRemovesTheTopicWithItsSubTopics) {
    auto c = Topic("c");
    for (const char* id : {"d", "e", "f"})
        c->Topics.push_back(Topic(id));
    diary_.Topic.Topics.push_back(Topic("a"));
    diary_.Topic.Topics.push_back(std::move(c));
    DiaryScreen& screen = Show();
    Select(ItemOf(diary_.Topic.Topics[1].get()));
    asker_->Push(false);
    KeyUp(screen.Tree().Handle(), VK_DELETE, true);
    EXPECT_EQ(Shape(diary_.Topic), "a c{d e f}");
    asker_->Push(true);
    KeyUp(screen.Tree().Handle(), VK_DELETE, false);
    EXPECT_EQ(Shape(diary_.Topic), "a");
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Delete topic and all attached sub-topics",
                                        "Confirm: Delete topic and all attached sub-topics"}));
    EXPECT_EQ(screen.Current().topic, diary_.Topic.Topics[0].get());
}

// The topics' IDs in the order the saved file holds them, the catalogue's own first.
std::vector<std::string> SavedTopicIDs(Diary& diary) {
    InstalledAsker asker;
    SaveDiary(&diary, asker);
    const std::string json = testing_support::DiaryText(diary.Path());
    std::vector<std::string> ids;
    const std::string key = "\"ID\": \"";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
        at += key.size();
        ids.push_back(json.substr(at, json.find('"', at) - at));
    }
    return ids;
}

TEST_F(DiaryScreenTest, TheTopicCommandsShowInTheSavedFile) {
    auto a = Topic("a");
    a->Topics.push_back(Topic("x"));
    diary_.Topic.Topics.push_back(std::move(a));
    diary_.Topic.Topics.push_back(Topic("b"));
    auto c = Topic("c");
    for (const char* id : {"d", "e", "f"})
        c->Topics.push_back(Topic(id));
    diary_.Topic.Topics.push_back(std::move(c));
    DiaryScreen& screen = Show();
    const HWND tree = screen.Tree().Handle();
    Select(screen.TreeModel().RootAt(0));
    AnswerTopicDialog("travel");
    KeyUp(tree, VK_INSERT, false);
    EXPECT_EQ(SavedTopicIDs(diary_),
              (std::vector<std::string>{"", "a", "x", "b", "c", "d", "e", "f", "travel"}));
    Select(ItemOf(diary_.Topic.Topics[1].get()));
    KeyUp(tree, VK_RIGHT, true);
    EXPECT_EQ(SavedTopicIDs(diary_),
              (std::vector<std::string>{"", "a", "b", "x", "c", "d", "e", "f", "travel"}));
    KeyUp(tree, VK_LEFT, true);
    EXPECT_EQ(SavedTopicIDs(diary_),
              (std::vector<std::string>{"", "a", "x", "b", "c", "d", "e", "f", "travel"}));
    Select(ItemOf(diary_.Topic.Topics[2].get()));
    asker_->Push(true);
    KeyUp(tree, VK_DELETE, false);
    EXPECT_EQ(asker_->Asked().size(), 1u);
    EXPECT_EQ(SavedTopicIDs(diary_), (std::vector<std::string>{"", "a", "x", "b", "travel"}));
}

TEST_F(DiaryScreenTest, DeletingAnEntryAsksAndYesRemovesItFromTableTreeAndFile) {
    diary_.Option.ByYear = true;
    AddEntry(Local(2024, 1, 15, 14, 5), "# Trip");
    AddEntry(Local(2024, 1, 16, 9, 0), "# Home");
    DiaryScreen& screen = Show();
    ASSERT_TRUE(screen.Entries().SetCurrentIndex(0));
    const HWND table = screen.Entries().NormalListView();
    asker_->Push(false);
    KeyUp(table, VK_DELETE, false);
    EXPECT_EQ(screen.EntryModel().RowCount(), 2);
    asker_->Push(true);
    KeyUp(table, VK_DELETE, false);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Delete this diaryEntry: 20240115140500",
                                        "Confirm: Delete this diaryEntry: 20240115140500"}));
    ASSERT_EQ(screen.EntryModel().RowCount(), 1);
    EXPECT_EQ(Cell(0, 2), "Home");
    EXPECT_EQ(screen.Current().entry, nullptr);
    EXPECT_EQ(screen.Current().topic, &diary_.Topic);
    EXPECT_EQ(screen.TreeModel().RootAt(1)->ChildCount(), 1);
    SaveDiary(&diary_, *asker_);
    const std::string json = testing_support::DiaryText(diary_.Path());
    EXPECT_EQ(json.find("Trip"), std::string::npos) << json;
    EXPECT_NE(json.find("Home"), std::string::npos) << json;
}

TEST_F(DiaryScreenTest, InsertThenCancelAddsNoEntryAndOkFilesItUnderItsPeriod) {
    diary_.Option.ByYear = true;
    DiaryScreen& screen = Show();
    WhenFormRuns("DiaryEntryDialog", [](gui::FormBase& form) { ClickButton(form, "Cancel"); });
    KeyUp(screen.Entries().NormalListView(), VK_INSERT, false);
    EXPECT_TRUE(diary_.Entries.empty());
    AnswerEntryDialog("# New");
    KeyUp(screen.Entries().NormalListView(), VK_INSERT, false);
    EXPECT_TRUE(testing::AllStepsRan());
    ASSERT_EQ(diary_.Entries.size(), 1u);
    EXPECT_EQ(diary_.Entries[0]->topic.What, "# New");
    EXPECT_EQ(screen.EntryModel().RowCount(), 1);
    EXPECT_EQ(screen.TreeModel().RootAt(1)->Text(), "2024");
    EXPECT_EQ(screen.Tree().CurrentItem(), ItemOf(diary_.Entries[0].get()));
}

// The years the tree lists under the catalogue.
std::vector<std::string> PeriodRoots(const DiaryTreeModel& model) {
    std::vector<std::string> roots;
    for (int i = 1; i < model.RootCount(); ++i)
        roots.push_back(model.RootAt(i)->Text());
    return roots;
}

// An entry made on one Diary screen shows on another over the same diary at once, and one made,
// edited or removed by the diary's own verbs (as any other command does) shows at once in the
// tree and the table, the current entry selected again; the entry dialog's OK used to leave the
// old text and period shown until the tab was built again.
TEST_F(DiaryScreenTest, EntriesMadeEditedOrRemovedShowAtOnceWhereverTheDiaryIsShown) {
    diary_.Option.ByYear = true;
    DiaryEntry* trip = AddEntry(Local(2024, 1, 15, 14, 5), "# Trip");
    DiaryScreen& screen = Show();
    gui::FormBase otherForm;
    ASSERT_TRUE(otherForm.Create());
    ASSERT_TRUE(otherForm.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    DiaryScreen& other =
        DiaryScreen::BuildInto(*otherForm.ClientComposite(), area_.Context(), &diary_);

    // Inserted on the first screen: listed on the other.
    AnswerEntryDialog("# New");
    KeyUp(screen.Entries().NormalListView(), VK_INSERT, false);
    EXPECT_TRUE(testing::AllStepsRan());
    ASSERT_EQ(diary_.Entries.size(), 2u);
    DiaryEntry* made = diary_.Entries[1].get();
    EXPECT_EQ(other.EntryModel().RowCount(), 2);
    EXPECT_EQ(other.EntryModel().RowOf(made), 1);
    EXPECT_EQ(other.TreeModel().RootAt(1)->ChildCount(), 2);

    // Edited in its dialog: the row reads the new text and stays selected.
    ASSERT_TRUE(screen.Entries().SetCurrentIndex(screen.EntryModel().RowOf(trip)));
    ASSERT_TRUE(PumpUntil([&] { return screen.Current().entry == trip; }, 2000));
    AnswerEntryDialog("# Tour");
    screen.EditEntry();
    EXPECT_TRUE(testing::AllStepsRan());
    EXPECT_EQ(Cell(screen.EntryModel().RowOf(trip), 2), "Tour");
    const data::Value otherCell = other.EntryModel().Value(other.EntryModel().RowOf(trip), 2);
    EXPECT_EQ(otherCell.If<std::string>() ? *otherCell.If<std::string>() : "", "Tour");
    EXPECT_EQ(screen.Current().entry, trip);
    EXPECT_EQ(screen.Entries().CurrentIndex(), screen.EntryModel().RowOf(trip));
    EXPECT_EQ(screen.Tree().CurrentItem(), ItemOf(trip));

    // Moved to another year elsewhere: filed under it on both screens.
    trip->When = Local(2022, 7, 1, 10);
    diary_.EntryEdited(*trip);
    EXPECT_EQ(PeriodRoots(screen.TreeModel()), (std::vector<std::string>{"2022", "2024"}));
    EXPECT_EQ(PeriodRoots(other.TreeModel()), (std::vector<std::string>{"2022", "2024"}));
    EXPECT_EQ(screen.Tree().CurrentItem(), ItemOf(trip));

    // Made and removed elsewhere: listed, then gone, and the removed current entry is no more
    // current.
    DiaryEntry* note = AddEntry(Local(2023, 2, 2, 9), "# Note");
    EXPECT_EQ(screen.EntryModel().RowCount(), 3);
    EXPECT_GE(screen.EntryModel().RowOf(note), 0);
    ASSERT_TRUE(diary_.RemoveEntry(trip));
    EXPECT_EQ(screen.EntryModel().RowCount(), 2);
    EXPECT_EQ(screen.EntryModel().RowOf(trip), -1);
    EXPECT_EQ(other.EntryModel().RowOf(trip), -1);
    EXPECT_EQ(PeriodRoots(screen.TreeModel()), (std::vector<std::string>{"2023", "2024"}));
    EXPECT_EQ(screen.Current().entry, nullptr);
    EXPECT_EQ(screen.Current().topic, &diary_.Topic);
    otherForm.Dispose();
}

TEST_F(DiaryScreenTest, TypingPreviewsOnceASecondAfterTheLastKeyAndClosingFirstKeepsThePage) {
    AddEntry(Local(2024, 1, 15, 14, 5), "# Trip");
    DiaryScreen& screen = Show();
    ASSERT_TRUE(screen.Entries().SetCurrentIndex(0));
    ASSERT_TRUE(PumpUntil([&] { return Navigations().size() == 1; }, 2000));
    const std::string shown = testing_support::FileBytes(diary_.DisplayPath());
    std::size_t previewed = 0;
    WhenFormRuns("DiaryEntryDialog", [&](gui::FormBase& form) {
        gui::TextEdit* what = gui::testing::All<gui::TextEdit>(form).at(0);
        for (char c : std::string("abcde")) {
            ::SendMessageW(what->Handle(), WM_CHAR, static_cast<WPARAM>(c), 1);
            PumpFor(80);
        }
        // Nothing within the second after the last key; the page once after it.
        PumpFor(600);
        EXPECT_EQ(Navigations().size(), 1u);
        EXPECT_TRUE(PumpUntil([&] { return Navigations().size() == 2; }, 3000));
        PumpFor(1500);
        previewed = Navigations().size();
        ClickButton(form, "Cancel");
    });
    screen.EditEntry();
    EXPECT_EQ(previewed, 2u);
    EXPECT_NE(testing_support::FileBytes(diary_.DisplayPath()).find("abcde"), std::string::npos);
    EXPECT_EQ(diary_.Entries[0]->topic.What, "# Trip");

    // Closed within the second: the page stays as it was.
    ASSERT_TRUE(testing_support::FileBytes(diary_.DisplayPath()) != shown);
    const std::string before = testing_support::FileBytes(diary_.DisplayPath());
    WhenFormRuns("DiaryEntryDialog", [](gui::FormBase& form) {
        gui::TextEdit* what = gui::testing::All<gui::TextEdit>(form).at(0);
        ::SendMessageW(what->Handle(), WM_CHAR, 'z', 1);
        ClickButton(form, "Cancel");
    });
    screen.EditEntry();
    PumpFor(2000);
    EXPECT_EQ(Navigations().size(), 2u);
    EXPECT_EQ(testing_support::FileBytes(diary_.DisplayPath()), before);
}

TEST_F(DiaryScreenTest, GroupByWeekFollowsItsCheckMarkAndRebuildsTheTree) {
    diary_.Option.ByYear = true;
    DiaryScreen& screen = Show();
    gui::ActionPtr week;
    for (const gui::ActionPtr& entry : screen.Tree().ContextMenu()->Actions()->Items()) {
        if (entry->Text() != "Group By") continue;
        for (const gui::ActionPtr& sub : entry->Menu()->Actions()->Items())
            if (sub->Text() == "Week") week = sub;
    }
    ASSERT_TRUE(week);
    EXPECT_FALSE(week->Checked());
    week->raiseTriggered();
    EXPECT_TRUE(diary_.Option.ByWeek);
    EXPECT_TRUE(week->Checked());
    EXPECT_EQ(screen.TreeModel().RootAt(1)->ChildAt(0)->Text(), "W24");
    week->raiseTriggered();
    EXPECT_FALSE(diary_.Option.ByWeek);
    EXPECT_EQ(screen.TreeModel().RootAt(1)->ChildCount(), 0);
}

// A selection of an entry of 20 KB of markdown: the tree's item made current and opened, the
// text rendered, the page written and the view sent to it; the goal is under 50 ms. Run with
// --gtest_also_run_disabled_tests.
TEST_F(DiaryScreenTest, DISABLED_BenchSelectingAnEntryOf20KBOfMarkdown) {
    std::string text = "# Ten days at the sea\n\n";
    for (int day = 1; text.size() < 20'000; ++day) {
        text +=
            "## Day " + std::to_string(day) + "\n\nWe walked along the *dunes* to the **pier**, ";
        text += "then back by the [tram](https://example.com/tram) before the rain.\n\n";
        text += "- sand in the shoes\n- wind from the west\n- `4.5 km` on foot\n\n";
        text += "> The tide came in at five.\n\n";
    }
    diary_.Option.ByYear = true;
    DiaryEntry* first = AddEntry(Local(2024, 6, 1, 9), text);
    DiaryEntry* second = AddEntry(Local(2024, 6, 2, 9), text);
    DiaryScreen& screen = Show();
    std::vector<long long> took;
    for (int run = 0; run < 11; ++run) {
        const auto start = std::chrono::steady_clock::now();
        screen.SetDiaryEntry(run % 2 ? second : first);
        took.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count());
        PumpFor(20);
    }
    std::sort(took.begin(), took.end());
    std::printf("selecting an entry of %zu bytes of markdown: median %lld us (%lld to %lld)\n",
                text.size(), took[took.size() / 2], took.front(), took.back());
}

// The looks: a diary of a few entries, the tree open down to one of them.
class DiaryLookTest : public DiaryScreenTest {
  protected:
    void SetUp() override {
        DiaryScreenTest::SetUp();
        if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
        diary_.Topic.ID = "Diary";
        auto work = Topic("work", "# Work\nWhat the days at work bring.");
        work->Topics.push_back(Topic("meetings"));
        diary_.Topic.Topics.push_back(std::move(work));
        diary_.Topic.Topics.push_back(Topic("travel"));
        diary_.Option = {
            .ByYear = true, .ByMonth = true, .ShowMonthName = true, .ShowDayName = true};
        AddEntry(Local(2024, 5, 28, 18, 30), "# Walk\nAlong the river.", "Gent");
        DiaryEntry* trip =
            AddEntry(Local(2024, 6, 4, 9, 15),
                     "# Trip\nTo the sea with the children.\n\n- sand\n- wind", "Oostende");
        trip->topic.Topics.push_back(Topic("beach"));
        AddEntry(Local(2024, 6, 7, 20, 0), "# Concert\nIn the old church.", "Brugge");
        Show();
        ASSERT_TRUE(form_.SetBoundsPixels({0, 0, 1100, 700}));
        ASSERT_TRUE(screen_->Entries().SetCurrentIndex(1));
        PumpUntil([this] { return screen_->Current().entry != nullptr; }, 2000);
    }
};

TEST_F(DiaryLookTest, DiaryTabShot) {
    gui::testing::KeepUpForLooking();
}

// The tree's menu opened with its "Group By" entries shown: keys queued for the menu's own loop.
TEST_F(DiaryLookTest, GroupByMenuShot) {
    const HWND tree = screen_->Tree().Handle();
    for (WPARAM key : {VK_UP, VK_UP, VK_RIGHT})
        ::PostMessageW(tree, WM_KEYDOWN, key, 1);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1000 * gui::testing::ShowSeconds(),
                                      [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    RECT bounds{};
    ::GetWindowRect(tree, &bounds);
    ::SendMessageW(tree, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree),
                   MAKELPARAM(bounds.left + 40, bounds.top + 60));
    ::KillTimer(nullptr, timer);
}

TEST_F(DiaryLookTest, EntryDialogShot) {
    WhenFormRuns("DiaryEntryDialog", [](gui::FormBase& form) {
        gui::testing::KeepUpForLooking();
        ClickButton(form, "Cancel");
    });
    screen_->EditEntry();
}

TEST_F(DiaryLookTest, TopicDialogShot) {
    Select(ItemOf(diary_.Topic.Topics[0].get()));
    WhenFormRuns("DiaryTopicDialog", [](gui::FormBase& form) {
        gui::testing::KeepUpForLooking();
        ClickButton(form, "Cancel");
    });
    screen_->EditTopic();
}

}  // namespace
}  // namespace kestrel
