#pragma once
// Menus of values: a menu declared with a fixed number of entries that start hidden and are later
// given titles, values and check marks (the recent files and folders, the played titles, the
// player's track menus). This is the menu's state; the toolkit's actions follow it through the
// entry-changed hook. Everything here runs on the GUI thread: other threads go through GUA.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class GuiHandOver;

// One entry as the menu shows it.
struct MenuEntry {
    std::string Text = "-";
    bool Visible = false;
    bool Checked = false;
    bool operator==(const MenuEntry&) const = default;
};

class MenuActions;
// Called when an entry is chosen (checked true), or unchecked by another entry's choice.
using MenuFunction = std::function<void(MenuActions& menu, const std::string& value, bool checked)>;

class MenuActions {
  public:
    // Tells the toolkit's action of an entry to show the entry's new state.
    using EntryChanged = std::function<void(int index, const MenuEntry& entry)>;

    // A menu of `count` entries, all hidden until values are declared.
    MenuActions(int count, bool checked, bool multiple, MenuFunction callback);

    // The toolkit has built the menu: `changed` mirrors every later change of an entry.
    void Bind(EntryChanged changed);

    // Replaces the live entries (no titles: the values are the titles), cut at the entry count.
    void Declares(const std::vector<std::string>& values,
                  const std::vector<std::string>& titles = {});
    // Adds one live entry; on a full menu logs "MenuActions.DeclareAction max count exceeded".
    void Declare(std::string_view value, std::string_view title = {});
    // Removes every live entry.
    void Undeclares();
    // The reaction to choosing entry i; the toolkit has already toggled its own check mark
    // (SetChecked).
    void DoAction(int index);
    // Check marks by value: without Multiple the first live entry with one of the values is the
    // one checked; with Multiple each live entry with one of the values gets `selected`.
    void Set(bool selected, const std::vector<std::string>& values);
    // The toolkit toggled the check mark of a chosen entry.
    void SetChecked(int index, bool checked);

    int CountActions() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::string>& Values() const { return values_; }
    const std::vector<std::string>& Titles() const { return titles_; }
    const std::vector<MenuEntry>& Entries() const { return entries_; }

  private:
    void Change(int index, MenuEntry entry);
    void ShowLive(int index);

    std::vector<MenuEntry> entries_;
    std::vector<std::string> values_;
    std::vector<std::string> titles_;
    bool checked_;
    bool multiple_;
    MenuFunction callback_;
    EntryChanged changed_;
};

// The recent-item menus' length.
inline constexpr int kRecentCount = 20;

// The recent list with `path` put at the top: the path, then the values without it, at most
// `count`. None for a path that is never recorded (blank, or holding "xxx" in any letter case).
std::optional<std::vector<std::string>> RecentList(const std::vector<std::string>& values,
                                                   std::string_view path, int count);

// The recent-files and recent-folders menus of the main window, changed through the GUI
// hand-over `gui` (which outlives them); none in the edit-only mode.
void SetRecentMenus(GuiHandOver& gui, std::shared_ptr<MenuActions> files,
                    std::shared_ptr<MenuActions> dirs);
// Put a full path at the top of its recent menu; callable from any thread (the menu changes on
// the GUI thread, one whole update at a time).
void SetRecentFile(std::string_view path);
void SetRecentDir(std::string_view path);

// The songs of a played title for the album-cover lookup: the title's "|"-separated parts of the
// form artist " - " song, each split at its first " - " and trimmed, in order.
struct PlayedSong {
    std::string Artist;
    std::string Title;
    bool operator==(const PlayedSong&) const = default;
};
std::vector<PlayedSong> PlayedSongs(std::string_view playedTitle);

// The favourite at `index` of a favourites list, none when missing or blank.
std::optional<std::string> Favourite(const std::vector<std::string>& favourites, int index);

}  // namespace kestrel
