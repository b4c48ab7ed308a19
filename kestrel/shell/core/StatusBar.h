#pragma once
// The main window's status line: one text that says what the current main tab shows. Each area's
// tab row hands its own text (kestrel/common/TabRow.h; the books' in
// kestrel/books/core/BooksStatus.h, the mail's in kestrel/mail/core/MailStatus.h; the play list's
// loop in kestrel/media/core/PlayStatus.h); here are the View tab's text and the parts the areas'
// texts share. StatusBar hands the texts to the GUI thread coalesced, so that a burst of updates
// costs one label change per distinct text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Parts joined by three blanks; blank parts vanish.
std::string JoinStatusParts(const std::vector<std::string>& parts);
// "Dirs:%d" with the subfolders, "Files:%d" with the files and their size, each when there are.
void AppendDirCounts(std::vector<std::string>& parts, const StatusDir& dir);
// "<title> # <owner>", or "<title> # <otherwise>" without an owner (the tabs of the current
// books' or the system's records).
std::string TitledStatusText(std::string_view title, const std::optional<std::string>& owner,
                             std::string_view otherwise);

// The View tab's text, also while no tab widget exists yet.
std::string ViewStatusText(const ViewStatus& view);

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

// The main window's status bar.
StatusBar& ProgramStatusBar();
void SetStatusBarText(std::string_view text);

}  // namespace kestrel
