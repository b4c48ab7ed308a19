/*
 * Decides at the start whether a single file is edited or an earlier selection is restored, and at
 * the end runs the shutdown steps in a fixed order. The work itself is done by the functions
 * passed in, so this code holds only the rules and the order, and moves the program state around
 * the steps.
 */
#include "kestrel/shell/core/Startup.h"

#include <utility>

#include "data/Error.h"
#include "kestrel/common/core/ProgramState.h"

namespace kestrel {
namespace {

void Run(const std::function<void()>& step) {
    if (step) {
        step();
    }
}

void SpeakStep(const ShutdownSteps& steps, std::string_view text) {
    if (steps.SpeakAssist) {
        steps.SpeakAssist(text);
    }
}

}  // namespace

std::optional<std::string> EditOnlyFile(const std::vector<std::string>& arguments, bool debug,
                                        const std::function<bool(std::string_view)>& fileExists) {
    // The count is tested before front() is called, which is undefined on an empty list.
    if (debug || arguments.size() != 1 || !fileExists(arguments.front())) {
        return std::nullopt;
    }
    return arguments.front();
}

void RestorePrevSelection(std::string& prevDataFileName, std::string& prevDataDirName,
                          const std::function<void(std::string_view path)>& gotoFile,
                          const std::function<void(std::string_view path)>& gotoDir) {
    if (!prevDataFileName.empty()) {
        // The name is cleared before the call, so whatever gotoFile itself stores there is not
        // wiped afterwards.
        std::string file = std::exchange(prevDataFileName, {});
        gotoFile(file);
    } else if (!prevDataDirName.empty()) {
        std::string dir = std::exchange(prevDataDirName, {});
        gotoDir(dir);
    }
}

void RunShutdown(const ShutdownSteps& steps) {
    // Checked before the state changes: a program that would lose the user's books at its end
    // is stopped where the fault lies.
    if (!steps.SaveBooks || !steps.SaveSettings) {
        data::Panic("shutdown without the books' or the settings' save");
    }
    SetPsMain(ProgramState::Stopping);
    SpeakStep(steps, "Stopping");
    Run(steps.SaveBooks);
    Run(steps.ExitMediaPlayer);
    Run(steps.ExitMediaGuide);
    Run(steps.SaveSettings);
    Run(steps.SaveMails);
    Run(steps.SaveDiary);
    SetPsMain(ProgramState::Stopped);
    SpeakStep(steps, "...Stopped");
    Run(steps.PrintMemUsage);
    Run(steps.StartPendingUpdate);
    // The log closes last, so that the steps before it can still write to it.
    Run(steps.StopLog);
}

}  // namespace kestrel
