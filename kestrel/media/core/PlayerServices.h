#pragma once
// What the players ask of the program around them: menus and controls to refresh, the played
// titles, the progress dialog of a web-stream load and the program's own windows. The program sets
// them once before the first player is made; an empty one is skipped (the tests, or a program
// without that part).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::media {

class MediaPlayer;

// What the GUI is to refresh for a player.
enum class PlayerNotice {
    TrackMenus,     // the track menus, after a burst of track changes
    CropMark,       // the crop menu's mark, before the crop is shown
    RenderMethods,  // the render-method menu, as the engine window comes and goes
    Controls,       // the play controls, after a load or an unload
    Created,        // the player was made anew: which player is selected is chosen again
    ShowList,       // the Play List page shows the list the player now plays
    PathChanged,    // the engine plays another path: its list entry is followed and chosen
};

struct PlayerServices {
    // Runs on the GUI thread (the program posts it there and waits); the player is the one it
    // concerns.
    std::function<void(PlayerNotice, const std::shared_ptr<MediaPlayer>&)> notice;
    // A new, non-blank media title was played.
    std::function<void(const std::string& title)> playedTitle;
    // A web-stream link that played still bears its proposed name: the program gives it the path
    // `to`, named after the stream's title (the file views follow). Any thread.
    std::function<void(const std::string& from, const std::string& to)> renameLink;
    // Runs `load` under the progress dialog `title` with the action text `action`, expected to
    // take `expected`; returns once the load has ended and the dialog has closed.
    std::function<void(std::string_view title, std::string_view action,
                       std::chrono::seconds expected, std::function<void()> load)>
        underProgress;
    // Moves on from `file` when neither the engine's playlist nor a list leads on: for the internal
    // player the viewer steps to its next file (and plays it) and the answer is empty; for the
    // external player the answer is the next file of the viewer's current file with the same
    // extension, wrapping round, which the player loads.
    std::function<std::string(const std::shared_ptr<MediaPlayer>&, const std::string& file)>
        nextFile;
    // The internal player's next list entry is a file: the program shows it (made the current file
    // in the main window, opened by the viewer in the edit window), and the viewer plays it.
    std::function<void(const std::shared_ptr<MediaPlayer>&, const std::string& path)> showListEntry;
    // The internal player loaded a file or a stream: the viewer follows its position while it
    // plays.
    std::function<void(const std::shared_ptr<MediaPlayer>&)> track;
    // The program's own top-level windows (main, edit, the current dialog), which bear the same
    // title start as the engine's window and are never taken for it.
    std::function<std::vector<std::uint64_t>()> ownWindows;
    // The status line is brought up to date (the player read its figures anew); any thread.
    std::function<void()> updateStatus;
    // The program is stopping: the window watcher ends.
    std::function<bool()> stopping;
    // The internal player starts a stream whose list gives it a logo: the viewer shows that
    // picture (fetched on a task of the program's) fitted to its view.
    std::function<void(const std::string& logoAddress)> showStreamLogo;
};

}  // namespace kestrel::media
