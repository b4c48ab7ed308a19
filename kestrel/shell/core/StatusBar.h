#pragma once
// The main window's status line: one text that says what the current main tab shows. The texts
// are computed on the calling thread from the program-wide current values, which the caller
// gathers into the records below (the mail's tabs hand their own: kestrel/mail/core/MailStatus.h);
// StatusBar hands them to the GUI thread coalesced, so that a burst of updates costs one label
// change per distinct text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/shell/core/MainTabs.h"

namespace kestrel {

struct StatusFile {
    std::string Extension{};  // lower case, without the dot
    std::int64_t Size = 0;
    std::vector<std::string> Photo{};   // photograph parts, when its EXIF data loads
    std::vector<std::string> Player{};  // the internal player's parts, when the viewer plays it
};

struct StatusDir {
    std::string ID{};
    int Dirs = 0;
    int Files = 0;
    std::int64_t Size = 0;  // of its files
};

// The View tab: the current file, else a playing web stream, else the current folder.
struct ViewStatus {
    std::optional<StatusFile> File{};
    std::optional<std::vector<std::string>> Stream{};  // the player's parts while a stream plays
    std::optional<StatusDir> Dir{};
};

// The Balance and Bills tabs.
struct BalanceStatus {
    std::optional<std::string> CompanyID{};  // none without current books
    std::string BalanceID{};                 // the balance model's period
    std::string PeriodID{};                  // the bookings model's period
    std::optional<StatusDir> Dir{};
};

// Everything the tab texts read.
struct StatusValues {
    int MainTab = kTabNone;
    int ViewTab = 0;
    std::optional<std::string> CompanyID{};  // the current books' company, none without books
    ViewStatus View{};
    BalanceStatus Balance{};
    std::optional<std::string> DiaryPath{};  // none without a diary
    std::string ToolID{};
    std::vector<std::string> OpenCompanyIDs{};  // of every open books
};

std::string ViewStatusText(const ViewStatus& view);
std::string BalanceStatusText(const BalanceStatus& balance);
// The play-status loop's text while the play list is shown: "Playing #" and the external
// player's parts, or "~" when it has no address (none).
std::string PlayStatusText(const std::optional<std::vector<std::string>>& externalPlayer);
// The text of the current main tab; none when nothing is to be set (the play list is shown, or
// a contacts sub-tab without a text).
std::optional<std::string> UpdateStatusText(const StatusValues& values);

// The status label's text, handed to the GUI thread once per distinct text; the last text given
// wins when several arrive while the GUI thread is busy.
class StatusBar {
  public:
    // Changes the label; runs on the GUI thread.
    using Show = std::function<void(const std::string& text)>;

    StatusBar();

    // The label of the main window; empty before it is built and in the edit-only mode, when
    // nothing is shown or posted.
    void SetLabel(Show show);
    // SetStatusBarText: callable from any thread, never waits.
    void SetText(std::string_view text);
    // The last text handed to the bar.
    std::string Text() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// What the play-status loop reads each pass.
struct PlayStatusSource {
    // True while the View tab shows its play list; by default read from the current tabs.
    std::function<bool()> PlayListShown;
    // The external player's parts when it has an address, else none.
    std::function<std::optional<std::vector<std::string>>()> ExternalPlayer;
    // Waits for the next pass; by default until the next full second.
    std::function<void()> Wait;
    // True when the loop is to end before the program does (its owner goes); by default never.
    std::function<bool()> Stopped;
};

// UpdatePlayStatus: while the program state is below Stopping (and the source is not stopped),
// every pass shows the external player's state on the bar while the play list is shown. Returns at
// once when a loop runs already.
void UpdatePlayStatus(StatusBar& bar, const PlayStatusSource& source);

// The main window's status bar.
StatusBar& ProgramStatusBar();
void SetStatusBarText(std::string_view text);

}  // namespace kestrel
