/*
 * Keeps a fixed row of menu entries in step with a shorter list of values and titles, and runs the
 * recent-file and recent-folder menus on top of that. After construction an entry is written only
 * in Change, which tells the bound hook when something differs. The live entries are the leading
 * ones, one per value, so a value and its entry share an index; the rest hold the default hidden
 * entry. A recent path picks up its menu under a lock and is then applied as one action posted to
 * the GUI hand-over.
 */
#include "kestrel/shell/core/MenuActions.h"

#include <algorithm>
#include <mutex>

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/WildCard.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

// A negative count gives a menu without entries.
MenuActions::MenuActions(int count, bool checked, bool multiple, MenuFunction callback)
    : entries_(std::max(count, 0)),
      checked_(checked),
      multiple_(multiple),
      callback_(std::move(callback)) {}

// Replays the state of every entry at once, so values declared before the toolkit built its menu
// reach it too. From then on the hook hears of differences alone.
void MenuActions::Bind(EntryChanged changed) {
    changed_ = std::move(changed);
    for (int i = 0; i < Count(); ++i) {
        if (changed_) {
            changed_(i, entries_[i]);
        }
    }
}

void MenuActions::Change(int index, MenuEntry entry) {
    // Text, visibility and check mark all count here, so redeclaring a list reports just the
    // entries that really differ.
    if (entries_[index] == entry) {
        return;
    }
    entries_[index] = std::move(entry);
    if (changed_) {
        changed_(index, entries_[index]);
    }
}

void MenuActions::ShowLive(int index) {
    const std::string& title = titles_[index];
    // A live entry starts unchecked, so declaring values again drops earlier marks. A blank title
    // hides the entry, but its value still takes a place and counts as live.
    Change(index, {title, !data::IsBlank(title), false});
}

void MenuActions::Declares(const std::vector<std::string>& values,
                           const std::vector<std::string>& titles) {
    const std::vector<std::string>& shown = titles.empty() ? values : titles;
    // The shortest of the three sets the live count: 25 values without titles on a 20-entry menu
    // keep the first 20, and 3 values with 2 titles keep 2.
    const std::size_t live = std::min({values.size(), shown.size(), entries_.size()});
    values_.assign(values.begin(), values.begin() + live);
    titles_.assign(shown.begin(), shown.begin() + live);
    for (int i = 0; i < Count(); ++i) {
        if (static_cast<std::size_t>(i) < live) {
            ShowLive(i);
        } else {
            Change(i, {});
        }
    }
}

void MenuActions::Declare(std::string_view value, std::string_view title) {
    // Counts values, not visible entries, so a value hidden by its blank title also fills a place.
    if (values_.size() >= entries_.size()) {
        data::Log("MenuActions.DeclareAction", "max count exceeded");
        return;
    }
    values_.emplace_back(value);
    titles_.emplace_back(title.empty() ? value : title);
    ShowLive(static_cast<int>(values_.size()) - 1);
}

// The lists are emptied before the entries change, so a hook that asks for CountActions already
// gets 0.
void MenuActions::Undeclares() {
    values_.clear();
    titles_.clear();
    for (int i = 0; i < Count(); ++i) {
        Change(i, {});
    }
}

void MenuActions::DoAction(int index) {
    // Checked against the values, not the entries: choosing an entry that has no value does
    // nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
        return;
    }
    // In a single-choice menu the old choice is reported before the new one: with b marked and c
    // chosen, the callback gets b with false, then c with true. The mark of b is still set while
    // its own callback runs.
    if (checked_ && !multiple_) {
        for (int i = 0; i < CountActions(); ++i) {
            if (i != index && entries_[i].Checked) {
                if (callback_) {
                    callback_(*this, values_[i], false);
                }
                SetChecked(i, false);
            }
        }
    }
    if (callback_) {
        callback_(*this, values_[index], true);
    }
}

void MenuActions::Set(bool selected, const std::vector<std::string>& values) {
    const int live = CountActions();
    for (int i = 0; i < live; ++i) {
        if (std::find(values.begin(), values.end(), values_[i]) == values.end()) {
            continue;
        }
        // The first match in menu order wins, whatever the order of `values`: entries a, b, c with
        // values c, a mark a. All other marks are cleared and `selected` plays no part. Without a
        // match the marks stay as they are.
        if (!multiple_) {
            for (int j = 0; j < live; ++j) {
                SetChecked(j, j == i);
            }
            return;
        }
        SetChecked(i, selected);
    }
}

void MenuActions::SetChecked(int index, bool checked) {
    if (index < 0 || index >= Count()) {
        return;
    }
    // Edits a copy, because Change compares the new entry with the stored one. The menu's callback
    // is not called from here, so marks can be set without triggering the action.
    MenuEntry entry = entries_[index];
    entry.Checked = checked;
    Change(index, std::move(entry));
}

int MenuActions::CountActions() const {
    return static_cast<int>(std::min(values_.size(), entries_.size()));
}

std::optional<std::vector<std::string>> RecentList(const std::vector<std::string>& values,
                                                   std::string_view path, int count) {
    if (data::IsBlank(path) || data::IsWildcardIC(path, "*xxx*")) {
        return std::nullopt;
    }
    // The path is in place before the loop fills the rest: with count 3, path d and values a, b, c
    // the result is d, a, b.
    std::vector<std::string> list = {std::string(path)};
    for (const auto& value : values) {
        if (static_cast<int>(list.size()) >= count) {
            break;
        }
        // Compares exactly, so a path that differs in letter case stays as an item of its own.
        if (value != path) {
            list.push_back(value);
        }
    }
    return list;
}

namespace {

// Guards the three pointers below, which are set and read together.
std::mutex recentLock;
GuiHandOver* recentGui = nullptr;
std::shared_ptr<MenuActions> recentFiles;
std::shared_ptr<MenuActions> recentDirs;

// The posted action holds the menu and its own copy of the path, so neither the caller's text nor
// the registration has to last until it runs.
void SetRecent(GuiHandOver* gui, const std::shared_ptr<MenuActions>& menu, std::string_view path) {
    // The trial run with an empty list just asks whether the path may be recorded; a refused path
    // posts nothing.
    if (!gui || !menu || !RecentList({}, path, kRecentCount)) {
        return;
    }
    // Reading the list, moving the item to the top and installing the result form one action,
    // so that updates from several tasks apply one after the other.
    gui->Post([menu, path = std::string(path)] {
        if (auto list = RecentList(menu->Values(), path, menu->Count())) {
            menu->Declares(*list);
        }
    });
}

}  // namespace

void SetRecentMenus(GuiHandOver& gui, std::shared_ptr<MenuActions> files,
                    std::shared_ptr<MenuActions> dirs) {
    std::lock_guard lock(recentLock);
    // With neither menu registered the hand-over is forgotten too, so it may be destroyed
    // afterwards.
    recentGui = files || dirs ? &gui : nullptr;
    recentFiles = std::move(files);
    recentDirs = std::move(dirs);
}

void SetRecentFile(std::string_view path) {
    std::shared_ptr<MenuActions> menu;
    GuiHandOver* gui = nullptr;
    {
        // Menu and hand-over are copied as a matching pair, and the lock is released before
        // anything is posted.
        std::lock_guard lock(recentLock);
        menu = recentFiles;
        gui = recentGui;
    }
    SetRecent(gui, menu, path);
}

void SetRecentDir(std::string_view path) {
    std::shared_ptr<MenuActions> menu;
    GuiHandOver* gui = nullptr;
    {
        std::lock_guard lock(recentLock);
        menu = recentDirs;
        gui = recentGui;
    }
    SetRecent(gui, menu, path);
}

std::vector<PlayedSong> PlayedSongs(std::string_view playedTitle) {
    std::vector<PlayedSong> songs;
    std::string_view rest = playedTitle;
    for (;;) {
        const auto bar = rest.find('|');
        // Without a further bar the length is npos, which takes all the remaining text as the last
        // part.
        const std::string_view part = rest.substr(0, bar);
        const auto dash = part.find(" - ");
        if (dash != std::string_view::npos) {
            // The 3 skips the separator " - ". Parts without it are left out, so "Radio 1|News -
            // 20:00" gives one song.
            songs.push_back({std::string(data::TrimSpace(part.substr(0, dash))),
                             std::string(data::TrimSpace(part.substr(dash + 3)))});
        }
        if (bar == std::string_view::npos) {
            return songs;
        }
        rest.remove_prefix(bar + 1);
    }
}

std::optional<std::string> Favourite(const std::vector<std::string>& favourites, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= favourites.size() ||
        data::IsBlank(favourites[index])) {
        return std::nullopt;
    }
    return favourites[index];
}

}  // namespace kestrel
