#include "kestrel/diary/DiaryScreen.h"

#include <utility>

#include "data/FileOps.h"
#include "data/Must.h"
#include "data/ScopeExit.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WebViewPolicy.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace {

using gui::Orientation;

// The view pane's least size (1/96 inch) and margin.
constexpr gui::Size kViewMinSize{200, 50};
constexpr int kViewMargin = 5;

}  // namespace

DiaryScreen::DiaryScreen(const AreaContext& context, Diary* diary)
    : diary_(diary),
      now_(context.clock),
      asker_(context.asker),
      current_{.topic = diary ? &diary->Topic : nullptr, .entry = nullptr},
      treeModel_(std::make_shared<DiaryTreeModel>(diary, now_)),
      entryModel_(std::make_shared<DiaryEntryTableModel>(diary)),
      valueModel_(std::make_shared<DiaryValueTableModel>()) {}

DiaryScreen& DiaryScreen::BuildInto(gui::ContainerBase& page, const AreaContext& context,
                                    Diary* diary) {
    auto screen = std::make_shared<DiaryScreen>(context, diary);
    screen->Build(page);
    page.AddDisposable(screen);
    return *screen;
}

void DiaryScreen::Build(gui::ContainerBase& page) {
    gui::Splitter* vertical = NewSplitter(page, "Vsplitter", Orientation::Vertical);
    SetBackground(*vertical, palette::lcyan);
    gui::Splitter* horizontal = NewSplitter(*vertical, "Hsplitter", Orientation::Horizontal);
    SetBackground(*horizontal, palette::lcyan);
    BuildTree(*horizontal);
    BuildEntryTable(*horizontal);
    BuildValueTable(*horizontal);
    // The tree and the value table keep their widths: the entry table takes the rest.
    FixSplitterItems(*horizontal, 1, 1);
    // The first pass may come before the tab has its width, and the tree keeps what it got then.
    horizontal->SizeChanged().Attach([this, horizontal] { GiveTreeFirstWidth(*horizontal); });
    BuildView(*vertical);
    FixSplitterItems(*vertical, 1, 0);
    entryModel_->Show(nullptr);
    CheckDiarySettings();
    if (diary_) {
        diaryFollowed_ = diary_->Changed().Subscribe(
            [this](DiaryChange change, DiaryEntry* entry) { EntriesChanged(change, entry); });
    }
}

void DiaryScreen::BuildView(gui::ContainerBase& parent) {
    gui::Composite* pane = data::Must(gui::Composite::New(parent));
    pane->SetName("View");
    data::Must(SetVBox(*pane, Box::Tight)
                   .SetMargins({kViewMargin, kViewMargin, kViewMargin, kViewMargin}));
    SetMinMax(*pane, kViewMinSize);
    SetBackground(*pane, palette::lcyan);
    view_ = data::Must(NewProgramWebView(*pane));
    view_->SetName("DiaryView");
    view_->SetShortcutsEnabled(true);
    view_->SetNativeContextMenuEnabled(true);
    PoliceWebView(*view_);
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
