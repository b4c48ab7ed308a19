// The Diary tab's three views across the top: the tree with its menus and keys, the entry table
// and the value table.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>

#include "data/Must.h"
#include "gui/core/keyboard.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/diary/DiaryScreen.h"
#include "kestrel/shell/core/Dispatch.h"
#include "win/user32.h"

namespace kestrel {

namespace {

constexpr gui::Size kTreeMinSize{60, 100};
// The texts the tree's first width makes room for: its root and the longest day title (day name,
// year, month name and day).
constexpr std::array<const wchar_t*, 2> kTreeFirstTexts{L"Diary", L"Wed 2024 Sep 30"};
constexpr gui::Size kEntryTableMinSize{200, 200};
constexpr int kEntryTableStretch = 4;

// The option entries in the order of the diary's options: five to group by, four to show.
constexpr std::array<const char*, 9> kOptionTexts{"Year",       "Quarter",  "Month", "Week", "Day",
                                                  "Month Name", "Day Name", "Date",  "Time"};
constexpr std::size_t kGroupByOptions = 5;

struct ShareEntry {
    const char* text;
    const char* icon;
};
constexpr std::array<ShareEntry, 10> kShareEntries{{{"Email", "e-mail"},
                                                    {"WebSite", "www"},
                                                    {"Text", "List"},
                                                    {"Spreadsheet", "Tabel"},
                                                    {"Diary", "Notes"},
                                                    {"DataBase", "database"},
                                                    {"Graph", "pie chart"},
                                                    {"Print", "print"},
                                                    {"Import", "import"},
                                                    {"Export", "export"}}};

}  // namespace

void DiaryScreen::BuildTree(gui::ContainerBase& parent) {
    tree_ = data::Must(gui::TreeView::New(parent));
    tree_->SetName("DiaryTreeView");
    SetMinMax(*tree_, kTreeMinSize);
    data::Must(tree_->SetModel(treeModel_));
    tree_->CurrentItemChanged().Attach([this] { TreeSelected(); });
    // View shows nothing more than the selection does.
    tree_->ItemActivated().Attach([] {});
    tree_->KeyUp().Attach([this](std::uint16_t key) { TreeKeyUp(key); });
    tree_->SetContextMenu(TreeMenu());
}

int DiaryScreen::TreeFirstWidth() const {
    const HWND tree = tree_->Handle();
    HDC dc = ::GetDC(tree);
    if (!dc) return 0;
    const HGDIOBJ before =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(tree, WM_GETFONT, 0, 0)));
    int text = 0;
    for (const wchar_t* sample : kTreeFirstTexts) {
        SIZE extent{};
        if (::GetTextExtentPoint32W(dc, sample, static_cast<int>(std::wcslen(sample)), &extent))
            text = std::max(text, static_cast<int>(extent.cx));
    }
    ::SelectObject(dc, before);
    ::ReleaseDC(tree, dc);
    // A day's title lies one indent in, after the expander's column; the vertical scroll bar and
    // the frame take their share too.
    const int indent = static_cast<int>(::SendMessageW(tree, TVM_GETINDENT, 0, 0));
    const int scrollBar =
        win::GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(tree_->DPI()));
    return text + 3 * indent + scrollBar + tree_->IntFrom96DPI(8);
}

void DiaryScreen::GiveTreeFirstWidth(gui::Splitter& splitter) {
    if (treeWidthGiven_ || !tree_) return;
    gui::SplitterLayout* layout = splitter.Layout();
    const int wanted = TreeFirstWidth();
    const int space = layout->SpaceForPanes();
    // While the panes can't all have their room the tab is not at its width yet.
    if (wanted <= 0 || space < 2 * wanted + tree_->IntFrom96DPI(kEntryTableMinSize.Width)) return;
    treeWidthGiven_ = true;
    gui::SplitterItem& item = layout->EnsureItem(*tree_);
    if (tree_->WidthPixels() >= wanted) return;
    item.explicitSize = wanted;
    (void)layout->Update(true);
}

gui::MenuPtr DiaryScreen::TreeMenu() {
    using gui::ModControl;
    auto move = [this](std::optional<TopicGoto> (*command)(DiaryTopic*)) {
        return [this, command] { MoveTopic(command); };
    };
    gui::MenuPtr menu = NewContextMenu({
        {"&View", "display", {{}, VK_RETURN}, [] {}},
        {"&Edit", "modify", {{}, VK_SPACE}, [this] { EditTopic(); }},
        {"&Add", "create", {ModControl, VK_INSERT}, [this] { AddTopic(); }},
        {"&Insert", "create", {{}, VK_INSERT}, [this] { InsertTopic(); }},
        {"&Delete", "delete", {{}, VK_DELETE}, [this] { DeleteTopic(); }},
        {"-", "", {}, {}},
        {"Move Up", "up", {ModControl, VK_UP}, move(MoveTopicUp)},
        {"Move Down", "down", {ModControl, VK_DOWN}, move(MoveTopicDown)},
        {"Move Left", "left", {ModControl, VK_LEFT}, move(MoveTopicLeft)},
        {"Move Right", "right", {ModControl, VK_RIGHT}, move(MoveTopicRight)},
        {"-", "", {}, {}},
    });
    gui::MenuPtr share = AddSubMenu(*menu, "Share as", "share");
    for (const ShareEntry& entry : kShareEntries)
        AddMenuItem(
            *share, entry.text, [this] { NotImplementedYet(asker_); }, entry.icon);
    AddSeparator(*menu);
    gui::MenuPtr groupBy = AddSubMenu(*menu, "Group By", "sum");
    gui::MenuPtr show = AddSubMenu(*menu, "Show", "eye");
    for (std::size_t i = 0; i < options_.size(); ++i) {
        options_[i] = AddMenuItem(i < kGroupByOptions ? *groupBy : *show, kOptionTexts[i],
                                  [this, i] { OptionToggled(i); });
        data::Must(options_[i]->SetCheckable(true));
    }
    return menu;
}

// Only Ctrl is looked at; the arrows without it keep the tree's own moves.
void DiaryScreen::TreeKeyUp(std::uint16_t key) {
    const bool ctrl = (gui::ModifiersDown() & gui::ModControl) != 0;
    switch (key) {
        case VK_SPACE:
            EditTopic();
            break;
        case VK_INSERT:
            ctrl ? AddTopic() : InsertTopic();
            break;
        case VK_DELETE:
            DeleteTopic();
            break;
        case VK_LEFT:
            if (ctrl) MoveTopic(MoveTopicLeft);
            break;
        case VK_UP:
            if (ctrl) MoveTopic(MoveTopicUp);
            break;
        case VK_RIGHT:
            if (ctrl) MoveTopic(MoveTopicRight);
            break;
        case VK_DOWN:
            if (ctrl) MoveTopic(MoveTopicDown);
            break;
        default:
            break;
    }
}

void DiaryScreen::BuildEntryTable(gui::ContainerBase& parent) {
    entryTable_ = data::Must(gui::TableView::NewWithCfg(parent, {}));
    entryTable_->SetName("DiaryEntryTableView");
    data::Must(AddTableColumns(*entryTable_, {{"When", 100}, {"Where", 100}, {"What", 200}}));
    entryTable_->SetColumnsOrderable(false);
    data::Must(entryTable_->SetModel(entryModel_));
    data::Must(entryTable_->SetLastColumnStretched(true));
    SetMinMax(*entryTable_, kEntryTableMinSize);
    SetStretch(*entryTable_, kEntryTableStretch);
    entryTable_->SetContextMenu(NewContextMenu({
        {"Edit", "modify", {}, [this] { EditEntry(); }},
        {"Insert", "create", {}, [this] { InsertEntry(); }},
        {"Delete", "delete", {}, [this] { DeleteEntry(); }},
    }));
    entryTable_->ItemActivated().Attach([this] { EditEntry(); });
    entryTable_->CurrentIndexChanged().Attach(
        [this] { SetDiaryEntry(entryModel_->EntryAt(entryTable_->CurrentIndex())); });
    entryTable_->KeyUp().Attach([this](std::uint16_t key) {
        if (key == VK_INSERT) InsertEntry();
        if (key == VK_DELETE) DeleteEntry();
    });
}

// The value table lists nothing yet: its commands have nothing to act on.
void DiaryScreen::BuildValueTable(gui::ContainerBase& parent) {
    valueTable_ = data::Must(gui::TableView::NewWithCfg(parent, {}));
    valueTable_->SetName("DiaryValueTableView");
    data::Must(AddTableColumns(*valueTable_, {{"With", 0}, {"Value", 0}}));
    valueTable_->SetColumnsOrderable(false);
    data::Must(valueTable_->SetModel(valueModel_));
    // "Value" takes what "With" leaves of the pane's width, as "What" does in the entry table.
    data::Must(valueTable_->SetLastColumnStretched(true));
    auto none = [] {};
    valueTable_->SetContextMenu(NewContextMenu({
        {"Edit", "modify", {}, none},
        {"Insert", "create", {}, none},
        {"Delete", "delete", {}, none},
    }));
}

}  // namespace kestrel
