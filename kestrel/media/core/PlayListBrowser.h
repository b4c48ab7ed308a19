#pragma once
// The rules of the Play List tab: which list the table shows and the back stack of the lists
// loaded for browsing, the rows' texts and looks, and what opening, browsing, going to and
// playing an entry does, with the entries edited in memory. The screen gives it the windows'
// side as hooks; GUI thread only.
//
// Only web addresses ever reach the web browser: any other entry, whatever the way entries were
// last opened, is gone to as a file or a list, so that no listed or edited address can start a
// program through the shell.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {

// The table's columns, in their order.
enum class PlayListColumn { Number, Title, Duration, By, URL };
inline constexpr int kPlayListColumnCount = 5;

// "-" for no (or a negative) length; otherwise the whole seconds as "hh:mm:ss", the hours
// modulo 24.
std::string PlayListDurationText(double seconds);

// How a cell is drawn: its text colour (the palette's, 0x00BBGGRR) and icon, when it has them.
struct PlayListCellLook {
    std::optional<std::uint32_t> text;
    std::string icon;
    bool operator==(const PlayListCellLook&) const = default;
};

// Which of the row's context-menu entries "Browse", "Goto" and "Play" are shown.
struct PlayListRowActions {
    bool browse = false, go = false, play = false;
    bool operator==(const PlayListRowActions&) const = default;
};

// The windows' side of the tab, and the program's services it reaches.
struct PlayListBrowserHooks {
    // The list shown changed: the Title and By fields, the current row, every row.
    std::function<void()> resetRows;
    // One row appended at the end, or removed.
    std::function<void(int row)> rowInserted, rowRemoved;
    // The table's current row.
    std::function<void(int row)> setCurrentRow;
    // Enables (or disables) the shortcut buttons; the screen asks ShortcutEnabled for each.
    std::function<void(bool enabled)> setButtonsEnabled;
    // The program's current file cleared.
    std::function<void()> clearDataFile;
    // Whether a file exists; the file made current in the file manager.
    std::function<bool(std::string_view path)> fileExists;
    std::function<void(std::string_view path)> gotoFile;
    // The address opened in the user's web browser.
    std::function<void(std::string_view url)> openWebsite;
    // A web entry opened in the viewer, a web stream played in the external player, a file
    // loaded into it, each with the list to follow; whether it started.
    std::function<bool(const MediaPlayList& entry, MediaPlayList* list)> openInViewer;
    std::function<bool(const MediaPlayList& entry, MediaPlayList* list)> playWebStream;
    std::function<bool(std::string_view path, MediaPlayList* list)> playFile;
    // Whether a channel's guide rows were built (the calendar icon of the By column).
    std::function<bool(std::string_view channelID)> hasProgramGuide;
    // The entry dialog on an entry; whether it was left with OK.
    std::function<bool(MediaPlayList& entry)> runEntryDialog;
};

class PlayListBrowser {
  public:
    // The settings, the questions and the speech come from `context`, which outlives the browser.
    PlayListBrowser(PlayListCatalog& catalog, const AreaContext& context,
                    PlayListBrowserHooks hooks);

    // ---- Rows ----
    MediaPlayList* List() const { return list_; }
    int RowCount() const;
    // The entry of a row; null outside the rows.
    MediaPlayList* Entry(int row) const;
    std::string CellText(int row, PlayListColumn column) const;
    PlayListCellLook CellLook(int row, PlayListColumn column) const;
    PlayListRowActions RowActions(int row) const;
    int CurrentIndex() const { return currentIndex_; }
    const std::vector<std::string>& Stack() const { return stack_; }

    // ---- The table's gestures ----
    // A row became current: remembered; which actions it offers.
    PlayListRowActions Select(int row);
    // Double click, Enter or Space: a sub-list is gone into, an entry without address is
    // refused aloud, any other entry opened as entries were last opened.
    void OpenSelected();
    // The current entry in the web browser when it is a web address, else gone to.
    void BrowseSelected();
    void GotoSelected();
    void PlaySelected();

    // ---- Lists ----
    // Goes into a group, selects a file in the file manager, or loads a web sub-list or opens a
    // web entry in the viewer.
    void Goto(MediaPlayList& entry);
    // Loads the list of the address (once a run) and shows it; the address goes on the stack.
    void Load(std::string_view title, std::string_view url);
    // Shows a list the player plays; nothing goes on the stack.
    void Set(MediaPlayList* list);
    // Shows the list under the last address taken off the stack.
    void Goback();
    // A shortcut button's click: its list shown, loaded the first time.
    void GotoShortcut(std::string_view name, std::string_view url);
    // Whether the button of that address is enabled: not while the buttons are off, nor the
    // button of the list shown.
    bool ShortcutEnabled(std::string_view buttonURL, bool enabled) const;

    // ---- Edits in memory ----
    void EditSelected();
    void Insert();
    void DeleteSelected();

  private:
    void SetButtons(bool enabled);
    void ResetRows();
    // Goto without changing the way entries are opened.
    void GotoSteps(MediaPlayList& entry);
    void SetMethod(std::string_view method);
    std::string Method() const;
    // Every entry takes the list's Title and By as its list values.
    void SpreadListValues(const MediaPlayList& from);

    PlayListCatalog& catalog_;
    KestrelSettings& settings_;
    Asker& asker_;
    Assist& speech_;
    PlayListBrowserHooks hooks_;
    MediaPlayList* list_;
    int currentIndex_ = -1;
    std::vector<std::string> stack_;
};

}  // namespace kestrel::media
