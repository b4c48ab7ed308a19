// The watcher of the engine's own window: it finds the window once something plays, follows its
// minimised and maximised states and the pause into the render area and the menus, and starts
// over when the window goes.

#include <string>

#include "data/Interval.h"
#include "data/Log.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayerWindow.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel::media {

// Polls in a loop until a stop is requested, the program state reaches Stopping or the engine is
// gone. The handle in the player's fields drives it: the search stores it, the follow loop rereads
// it on each pass, and clearing it sends the outer loop back to searching. A pause that reports
// false returns at once, so the handle then stays as it was and no closing message is spoken.
void MediaPlayer::CatchWindow(const data::StopToken& stop) {
    // The engine's window title begins so (its "title" option); the program's own windows too.
    const std::string prefix = std::string(kProductTitle) + " -";
    const bool debug = engine_->Debug();
    auto progress = [debug, &speech = Context().speech](const char* what) {
        if (debug) speech.SpeakAssist(what);
    };
    auto going = [&] {
        return !stop.StopRequested() && PsMain() < ProgramState::Stopping && HasEngine();
    };
    // The interval is read anew for each wait, so a changed one counts from the next pass.
    auto pause = [&] { return data::WaitForInterval(engine_->WatchInterval(), stop); };
    auto window = [&] { return Read([](const PlayerFields& s) { return s.hwnd; }); };
    auto aborted = [&] { return Read([](const PlayerFields& s) { return s.isPlaybackAbort; }); };

    progress("media window searching");
    while (going() && window() == 0) {
        Notify(PlayerNotice::RenderMethods);
        while (going() && window() == 0) {
            if (Read([](const PlayerFields& s) { return s.isLoaded; })) {
                const auto services = engine_->Services();
                // The program's windows are listed afresh on each try, since they share the title
                // prefix; without that service nothing is excluded.
                const std::uint64_t found =
                    FindProcessWindow(prefix, services.ownWindows ? services.ownWindows()
                                                                  : std::vector<std::uint64_t>{});
                if (found) {
                    Update([found](PlayerFields& s) { s.hwnd = found; });
                    data::Log("mpWindow", "found", found);
                    progress("media window opened");
                    break;
                }
            }
            if (!pause()) return;
        }
        if (!going()) break;

        Notify(PlayerNotice::RenderMethods);
        // The follow loop ends on an abort, so entering it with the flag still set would drop the
        // handle just found.
        while (going() && window() != 0 && aborted()) {
            if (!pause()) return;
        }
        Notify(PlayerNotice::RenderMethods);
        progress("media window started");
        // Taken before the loop as the baseline: a window already minimised here causes no wave
        // display reset on the first pass.
        WindowShow last = LookAtWindow(window());
        bool wasPaused = IsPaused();
        while (going() && window() != 0 && !aborted()) {
            const WindowShow now = LookAtWindow(window());
            if (!now.exists) break;
            if (now.minimized != last.minimized) {
                if (now.minimized) {
                    ResetWaveDisplay(true);
                } else {
                    UpdateSize(true);
                }
            } else if (!now.minimized) {
                // Runs on each pass while the window stays unminimised; a restore takes the branch
                // above once instead, and a window that stays minimised is not measured.
                UpdateSize(false);
            }
            const bool paused = IsPaused();
            // Both changes in one pass give a single notice.
            if (now.maximized != last.maximized || paused != wasPaused) {
                Notify(PlayerNotice::RenderMethods);
            }
            last = now;
            wasPaused = paused;
            if (!pause()) return;
        }
        progress("media window stopped");
        Update([](PlayerFields& s) { s.hwnd = 0; });
    }
    progress("media window closed");
}

}  // namespace kestrel::media
