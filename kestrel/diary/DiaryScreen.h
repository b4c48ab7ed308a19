#pragma once
// The Diary tab: the period tree, the entry table and the value table across the top, the web
// view showing the current topic's or entry's text below. The screen holds the current topic and
// entry, runs the tree's topic commands and the entry table's commands, and writes the text shown
// into the diary's display page. It follows the diary's entries wherever they change: an entry
// added, removed or edited, by this screen or elsewhere, shows in the tree and the table at once.
// It is described with gui::decl, built into its page on the page's first show and lives as long
// as the page. GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "data/Time.h"
#include "gui/containers/splitter.h"
#include "gui/core/action.h"
#include "gui/core/container.h"
#include "gui/core/dialog.h"
#include "gui/core/menu.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "gui/itemviews/treeview.h"
#include "gui/webview/webview.h"
#include "kestrel/diary/DiaryTableModels.h"
#include "kestrel/diary/DiaryTreeModel.h"
#include "kestrel/diary/core/DiaryEntryCommands.h"
#include "kestrel/diary/core/DiaryTopicCommands.h"

namespace kestrel {

struct AreaContext;
class Asker;

class DiaryScreen {
  public:
    // `diary` may be null (none loaded: empty views); the context's clock dates new entries and
    // the periods of today, its asker asks before a delete.
    DiaryScreen(const AreaContext& context, Diary* diary);
    DiaryScreen(const DiaryScreen&) = delete;
    DiaryScreen& operator=(const DiaryScreen&) = delete;

    // Builds the tab's widgets into the container (the page), which then owns the screen.
    static DiaryScreen& BuildInto(gui::ContainerBase& page, const AreaContext& context,
                                  Diary* diary);

    // The page lets go of the screen: it follows the diary no more.
    void Dispose() { diaryFollowed_.Reset(); }

    // The nine option check marks from the diary's options.
    void CheckDiarySettings();

    // Makes the entry current, selects and expands its node and shows its text.
    void SetDiaryEntry(DiaryEntry* entry);
    // Makes the topic current and shows its text; the catalogue root shows every entry.
    void SetDiaryTopic(DiaryTopic* topic);
    // Renders the markdown text into the display page and shows it.
    void SetDiaryText(std::string_view text);

    // The tree's commands, on the current topic.
    void EditTopic();
    void InsertTopic();
    void AddTopic();
    void DeleteTopic();
    void MoveTopic(std::optional<TopicGoto> (*move)(DiaryTopic*));
    // Rebuilds the tree and selects the place's topic.
    void Goto(const TopicGoto& place);
    // Rebuilds the period tree and selects the current entry again.
    void TreeReload();

    // The entry table's commands, on its current row.
    void EditEntry();
    void InsertEntry();
    void DeleteEntry();

    const DiaryCurrent& Current() const { return current_; }
    gui::TreeView& Tree() const { return *tree_; }
    gui::TableView& Entries() const { return *entryTable_; }
    gui::TableView& Values() const { return *valueTable_; }
    gui::WebView& View() const { return *view_; }
    DiaryTreeModel& TreeModel() const { return *treeModel_; }
    DiaryEntryTableModel& EntryModel() const { return *entryModel_; }
    // Runs once each dialog of the screen runs (tests answer them from here).
    std::function<void(gui::Dialog&)> DialogStarted;

  private:
    // The tab's description: the vertical splitter with the three views across the top and the
    // text pane below; Built adds the web view and shows the first state.
    std::vector<gui::decl::Widget> Description();
    gui::decl::Widget TreeDescription();
    gui::decl::Widget EntryTableDescription();
    gui::decl::Widget ValueTableDescription();
    gui::decl::Widget ViewDescription();
    void Built();
    // Once the tab has its width: a tree narrower than its first width is given that width.
    void GiveTreeFirstWidth();
    // Room for the root "Diary" and the longest day title beside its expander, in the tree's font.
    int TreeFirstWidth() const;
    std::vector<gui::decl::MenuItem> TreeMenu();
    void TreeSelected();
    void TreeKeyUp(std::uint16_t key);
    void OptionToggled(std::size_t option);
    // Tree reset, then the entry table shown again over the new period nodes.
    void ReloadTree();
    // An entry of the diary changed: the tree and the table list the entries as they are now,
    // with the current entry selected again (none when it was removed).
    void EntriesChanged(DiaryChange change, DiaryEntry* entry);
    int RunTopicDialog(DiaryTopic& topic);

    Diary* diary_;
    std::function<data::Time()> now_;
    Asker& asker_;
    KestrelSettings& settings_;
    DiaryCurrent current_;
    bool settingEntry_ = false;
    bool treeWidthGiven_ = false;
    std::shared_ptr<DiaryTreeModel> treeModel_;
    std::shared_ptr<DiaryEntryTableModel> entryModel_;
    std::shared_ptr<DiaryValueTableModel> valueModel_;
    gui::Splitter* vertical_ = nullptr;
    gui::Splitter* horizontal_ = nullptr;
    gui::Composite* viewPane_ = nullptr;
    gui::TreeView* tree_ = nullptr;
    gui::TableView* entryTable_ = nullptr;
    gui::TableView* valueTable_ = nullptr;
    gui::WebView* view_ = nullptr;
    std::array<gui::ActionPtr, 9> options_;
    data::Subscription diaryFollowed_;
};

}  // namespace kestrel
