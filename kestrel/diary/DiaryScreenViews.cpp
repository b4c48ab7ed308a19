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
#include "gui/declarative/actions.h"
#include "gui/declarative/itemviews.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/diary/DiaryScreen.h"
#include "kestrel/shell/core/Dispatch.h"
#include "win/user32.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr gui::Size kTreeMinSize{60, 100};
constexpr int kValueColumnWidth = 50;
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

// A menu entry with the program's icon and the shortcut shown beside it (the keys act through the
// view's own key handling).
decl::Action DiaryEntryAction(std::string text, std::string_view icon, gui::Shortcut shortcut,
                              std::function<void()> command) {
    return decl::Action{.Text = std::move(text),
                        .Image = ResourceIconValue(icon),
                        .Shortcut = shortcut,
                        .OnTriggered = std::move(command)};
}

// A column titled with its name, the given width wide (pixels at 96 DPI).
decl::TableViewColumn DiaryColumn(std::string name, int width) {
    return decl::TableViewColumn{.Name = name, .Title = name, .Width = width};
}

}  // namespace

decl::Widget DiaryScreen::TreeDescription() {
    return decl::TreeView{.Window = {.ContextMenuItems = TreeMenu(),
                                     .MinSize = {kTreeMinSize.Width, kTreeMinSize.Height},
                                     .Name = "DiaryTreeView",
                                     .OnKeyUp = [this](std::uint16_t key) { TreeKeyUp(key); }},
                          .AssignTo = &tree_,
                          .Model = treeModel_,
                          .OnCurrentItemChanged = [this] { TreeSelected(); },
                          // View shows nothing more than the selection does.
                          .OnItemActivated = [] {}};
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

void DiaryScreen::GiveTreeFirstWidth() {
    if (treeWidthGiven_ || !tree_ || !horizontal_) return;
    gui::SplitterLayout* layout = horizontal_->Layout();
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

std::vector<decl::MenuItem> DiaryScreen::TreeMenu() {
    using gui::ModControl;
    auto move = [this](std::optional<TopicGoto> (*command)(DiaryTopic*)) {
        return [this, command] { MoveTopic(command); };
    };
    std::vector<decl::MenuItem> share;
    for (const ShareEntry& entry : kShareEntries)
        share.push_back(
            DiaryEntryAction(entry.text, entry.icon, {}, [this] { NotImplementedYet(asker_); }));
    std::vector<decl::MenuItem> groupBy, show;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        decl::Action option{.AssignTo = &options_[i],
                            .Text = kOptionTexts[i],
                            .OnTriggered = [this, i] { OptionToggled(i); },
                            .Checkable = true};
        (i < kGroupByOptions ? groupBy : show).push_back(std::move(option));
    }
    return {
        DiaryEntryAction("&View", "display", {{}, VK_RETURN}, [] {}),
        DiaryEntryAction("&Edit", "modify", {{}, VK_SPACE}, [this] { EditTopic(); }),
        DiaryEntryAction("&Add", "create", {ModControl, VK_INSERT}, [this] { AddTopic(); }),
        DiaryEntryAction("&Insert", "create", {{}, VK_INSERT}, [this] { InsertTopic(); }),
        DiaryEntryAction("&Delete", "delete", {{}, VK_DELETE}, [this] { DeleteTopic(); }),
        decl::Separator{},
        DiaryEntryAction("Move Up", "up", {ModControl, VK_UP}, move(MoveTopicUp)),
        DiaryEntryAction("Move Down", "down", {ModControl, VK_DOWN}, move(MoveTopicDown)),
        DiaryEntryAction("Move Left", "left", {ModControl, VK_LEFT}, move(MoveTopicLeft)),
        DiaryEntryAction("Move Right", "right", {ModControl, VK_RIGHT}, move(MoveTopicRight)),
        decl::Separator{},
        decl::Menu{.Text = "Share as", .Image = ResourceIconValue("share"), .Items = share},
        decl::Separator{},
        decl::Menu{.Text = "Group By", .Image = ResourceIconValue("sum"), .Items = groupBy},
        decl::Menu{.Text = "Show", .Image = ResourceIconValue("eye"), .Items = show},
    };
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

decl::Widget DiaryScreen::EntryTableDescription() {
    return decl::TableView{
        .Window = {.ContextMenuItems =
                       {DiaryEntryAction("Edit", "modify", {}, [this] { EditEntry(); }),
                        DiaryEntryAction("Insert", "create", {}, [this] { InsertEntry(); }),
                        DiaryEntryAction("Delete", "delete", {}, [this] { DeleteEntry(); })},
                   .MinSize = {kEntryTableMinSize.Width, kEntryTableMinSize.Height},
                   .Name = "DiaryEntryTableView",
                   .OnKeyUp =
                       [this](std::uint16_t key) {
                           if (key == VK_INSERT) InsertEntry();
                           if (key == VK_DELETE) DeleteEntry();
                       }},
        .Place = {.StretchFactor = kEntryTableStretch},
        .AssignTo = &entryTable_,
        .Columns = {DiaryColumn("When", 100), DiaryColumn("Where", 100), DiaryColumn("What", 200)},
        .ColumnsOrderable = false,
        .LastColumnStretched = true,
        .Model = entryModel_,
        // The selection as a list view has it: several rows, marked while the table has the focus.
        .MultiSelection = true,
        .OnCurrentIndexChanged =
            [this] { SetDiaryEntry(entryModel_->EntryAt(entryTable_->CurrentIndex())); },
        .OnItemActivated = [this] { EditEntry(); },
        .SelectionHiddenWithoutFocus = true};
}

// The value table lists nothing yet: its commands have nothing to act on.
decl::Widget DiaryScreen::ValueTableDescription() {
    auto none = [] {};
    return decl::TableView{
        .Window = {.ContextMenuItems = {DiaryEntryAction("Edit", "modify", {}, none),
                                        DiaryEntryAction("Insert", "create", {}, none),
                                        DiaryEntryAction("Delete", "delete", {}, none)},
                   .Name = "DiaryValueTableView"},
        .AssignTo = &valueTable_,
        // Both start at a list column's usual 50 pixels.
        .Columns = {DiaryColumn("With", kValueColumnWidth),
                    DiaryColumn("Value", kValueColumnWidth)},
        .ColumnsOrderable = false,
        // "Value" takes what "With" leaves of the pane's width, as "What" does in the entry
        // table.
        .LastColumnStretched = true,
        .Model = valueModel_,
        // The selection as in the entry table.
        .MultiSelection = true,
        .SelectionHiddenWithoutFocus = true};
}

}  // namespace kestrel
