#pragma once
// The order of the program's start and end that does not depend on windows: which mode the
// command line asks for, and the shutdown steps that save every kind of data in a fixed order
// while the program state goes to stopping and then stopped.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// RunCommand's rule: the edit window alone opens when there is exactly one argument (the words
// after the program path) and it names an existing file; in debug mode the arguments count as
// none. The file, or none for the main window.
std::optional<std::string> EditOnlyFile(const std::vector<std::string>& arguments, bool debug,
                                        const std::function<bool(std::string_view)>& fileExists);

// RestorePrevSelection: the remembered file (a trailing "!" opens it outside again), else the
// remembered folder, is selected once; the one selected is cleared.
void RestorePrevSelection(std::string& prevDataFileName, std::string& prevDataDirName,
                          const std::function<void(std::string_view path)>& gotoFile,
                          const std::function<void(std::string_view path)>& gotoDir);

// The saves of the shutdown, each given by the feature that owns the data; each reports its own
// errors, and the shutdown goes on after it. The books and the settings are saved by every run of
// the program: RunShutdown refuses steps without them (a fault of the program). Any other step
// left empty is passed over (its feature is not in this build).
struct ShutdownSteps {
    std::function<void(std::string_view text)> SpeakAssist;
    std::function<void()> SaveBooks;        // every open books that changed; required
    std::function<void()> ExitMediaPlayer;  // keeps the player's file, position and mute
    std::function<void()> ExitMediaGuide;   // the channel guides when the guide is shown
    std::function<void()> SaveSettings;     // recent lists, GUI settings file, settings file;
                                            // required
    std::function<void()> SaveMails;        // every account's cache, when mail is enabled
    std::function<void()> SaveDiary;        // when it changed
    std::function<void()> PrintMemUsage;    // debug mode only
    std::function<void()> StartPendingUpdate;
    std::function<void()> StopLog;
};

// After the main window has closed: state Stopping, "Stopping", the saves in order, state
// Stopped, "...Stopped", then the pending update and the end of the log.
void RunShutdown(const ShutdownSteps& steps);

}  // namespace kestrel
