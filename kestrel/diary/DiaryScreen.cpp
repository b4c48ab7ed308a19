#include "kestrel/diary/DiaryScreen.h"

#include <utility>

#include "data/FileOps.h"
#include "data/Must.h"
#include "data/ScopeExit.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The view pane's least size (1/96 inch) and margin.
constexpr gui::Size kViewMinSize{200, 50};
constexpr int kViewMargin = 5;

}  // namespace

DiaryScreen::DiaryScreen(const AreaContext& context, Diary* diary)
    : diary_(diary),
      now_(context.clock),
      asker_(context.asker),
      settings_(context.settings),
      current_{.topic = diary ? &diary->Topic : nullptr, .entry = nullptr},
      treeModel_(std::make_shared<DiaryTreeModel>(diary, now_)),
      entryModel_(std::make_shared<DiaryEntryTableModel>(diary)),
      valueModel_(std::make_shared<DiaryValueTableModel>()) {}

DiaryScreen& DiaryScreen::BuildInto(gui::ContainerBase& page, const AreaContext& context,
                                    Diary* diary) {
    auto screen = std::make_shared<DiaryScreen>(context, diary);
    data::Must(decl::BuildInto(page, screen->Description()));
    screen->Built();
    page.AddDisposable(screen);
    return *screen;
}

std::vector<decl::Widget> DiaryScreen::Description() {
    const decl::SolidColorBrush cyan{.Color = gui::Color{palette::lcyan}};
    return {decl::VSplitter{
        .Window = {.Background = cyan, .Name = "Vsplitter"},
        .Children = {decl::HSplitter{.Window = {.Background = cyan,
                                                .Name = "Hsplitter",
                                                // The first pass may come before the tab has its
                                                // width, and the tree keeps what it got then.
                                                .OnSizeChanged = [this] { GiveTreeFirstWidth(); }},
                                     .Children = {TreeDescription(), EntryTableDescription(),
                                                  ValueTableDescription()},
                                     .AssignTo = &horizontal_,
                                     // The tree and the value table keep their widths: the entry
                                     // table takes the rest. Fixed from the first pass, which
                                     // comes as the build ends, before the tree gets its width.
                                     .FirstFixed = 1,
                                     .LastFixed = 1},
                     ViewDescription()},
        .AssignTo = &vertical_}};
}

decl::Widget DiaryScreen::ViewDescription() {
    return decl::Composite{
        .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{palette::lcyan}},
                   .MinSize = {kViewMinSize.Width, kViewMinSize.Height},
                   .Name = "View"},
        .Layout = decl::VBox{.Margins = {kViewMargin, kViewMargin, kViewMargin, kViewMargin},
                             .SpacingZero = true},
        .AssignTo = &viewPane_};
}

void DiaryScreen::Built() {
    // The web view hosts the program's browser under its navigation policy, which a description
    // cannot hand it.
    view_ = data::Must(NewProgramWebView(*viewPane_));
    view_->SetName("DiaryView");
    view_->SetShortcutsEnabled(true);
    view_->SetNativeContextMenuEnabled(true);
    PoliceWebView(*view_, {settings_, asker_});
    // The top row keeps its height: the text takes the rest. Fixed once the row has its first
    // height, which a mark for the first pass would set instead to the splitter's first guess.
    FixSplitterItems(*vertical_, 1, 0);
    entryModel_->Show(nullptr);
    CheckDiarySettings();
    if (diary_) {
        diaryFollowed_ = diary_->Changed().Subscribe(
            [this](DiaryChange change, DiaryEntry* entry) { EntriesChanged(change, entry); });
    }
}

void DiaryScreen::CheckDiarySettings() {
    if (!diary_) return;
    const DiaryOption& option = diary_->Option;
    const std::array<bool, 9> marks{option.ByYear,      option.ByQuarter, option.ByMonth,
                                    option.ByWeek,      option.ByDay,     option.ShowMonthName,
                                    option.ShowDayName, option.ShowDate,  option.ShowTime};
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (options_[i]) (void)options_[i]->SetChecked(marks[i]);
    }
}

void DiaryScreen::OptionToggled(std::size_t option) {
    if (!diary_ || !options_[option]) return;
    DiaryOption& o = diary_->Option;
    const std::array<bool*, 9> fields{&o.ByYear,      &o.ByQuarter, &o.ByMonth,
                                      &o.ByWeek,      &o.ByDay,     &o.ShowMonthName,
                                      &o.ShowDayName, &o.ShowDate,  &o.ShowTime};
    *fields[option] = options_[option]->Checked();
    TreeReload();
}

void DiaryScreen::TreeSelected() {
    const DiaryNode node = treeModel_->NodeOf(tree_->CurrentItem());
    if (auto* period = std::get_if<DiaryFilter*>(&node)) {
        entryModel_->Show(*period);
    } else if (auto* entry = std::get_if<DiaryEntry*>(&node)) {
        SetDiaryEntry(*entry);
    } else if (auto* topic = std::get_if<DiaryTopic*>(&node)) {
        SetDiaryTopic(*topic);
    }
}

void DiaryScreen::SetDiaryEntry(DiaryEntry* entry) {
    if (settingEntry_ || !entry) return;
    settingEntry_ = true;
    const data::ScopeExit cleared([this] { settingEntry_ = false; });
    current_ = {.topic = &entry->topic, .entry = entry};
    gui::TreeItem* item = treeModel_->ItemOf(entry);
    if (gui::TreeItem* shown = tree_->CurrentItem(); shown && shown != item) {
        (void)tree_->SetExpanded(shown, false);
    }
    (void)tree_->SetCurrentItem(item);
    (void)tree_->SetExpanded(item, true);
    SetDiaryText(entry->topic.What);
}

void DiaryScreen::SetDiaryTopic(DiaryTopic* topic) {
    if (!topic) return;
    current_.topic = topic;
    if (diary_ && topic == &diary_->Topic) entryModel_->Show(nullptr);
    SetDiaryText(topic->What);
}

void DiaryScreen::SetDiaryText(std::string_view text) {
    if (!diary_ || diary_->DisplayPath().empty()) return;
    const std::string page = NewMarkDown().ToHTML(text);
    // A page that can't be written leaves the former one, which the view shows again.
    (void)data::SetFileContent(diary_->DisplayPath(), page);
    if (view_) Web(*view_, diary_->DisplayPath(), true);
}

void DiaryScreen::ReloadTree() {
    // The table's period goes with the former nodes: its like among the new ones takes its place.
    const DiaryFilter* shown = entryModel_->Filter();
    const std::optional<std::pair<data::TimeRangeType, data::Time>> period =
        shown ? std::optional(std::pair(shown->Type, shown->Period.Start)) : std::nullopt;
    treeModel_->Reload();
    entryModel_->Show(period ? treeModel_->FindPeriod(period->first, period->second) : nullptr);
}

void DiaryScreen::EntriesChanged(DiaryChange change, DiaryEntry* entry) {
    if (change == DiaryChange::EntryRemoved) LeaveEntry(*diary_, entry, current_);
    ReloadTree();
    DiaryEntry* current = current_.entry;
    if (!current) return;
    // Selected again in the table where it is listed (which selects its node and shows its text),
    // else in the tree alone.
    if (const int row = entryModel_->RowOf(current); row >= 0) {
        (void)entryTable_->SetCurrentIndex(row);
    }
    if (tree_->CurrentItem() != treeModel_->ItemOf(current)) {
        (void)tree_->SetCurrentItem(treeModel_->ItemOf(current));
    }
}

void DiaryScreen::TreeReload() {
    ReloadTree();
    if (current_.entry) (void)tree_->SetCurrentItem(treeModel_->ItemOf(current_.entry));
}

void DiaryScreen::Goto(const TopicGoto& place) {
    ReloadTree();
    (void)tree_->SetCurrentItem(treeModel_->ItemOf(NodeOfTopic(GotoTarget(place))));
}

}  // namespace kestrel
