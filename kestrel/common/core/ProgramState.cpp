#include "kestrel/common/core/ProgramState.h"

#include <atomic>

namespace kestrel {

namespace {

std::atomic<int> programState{static_cast<int>(ProgramState::Starting)};
std::atomic<int> mainTab{kTabView};
std::atomic<int> viewTab{kViewTabExplorer};

}  // namespace

ProgramState CurrentProgramState() {
    return static_cast<ProgramState>(programState.load());
}

void SetProgramState(ProgramState state) {
    programState.store(static_cast<int>(state));
}

bool IsProgramShowing() {
    const ProgramState state = CurrentProgramState();
    return state == ProgramState::Started || state == ProgramState::Active;
}

bool IsProgramRunning() {
    return CurrentProgramState() < ProgramState::Stopping;
}

int MainTab() {
    return mainTab.load();
}

void SetMainTab(int index) {
    mainTab.store(index);
}

int ViewTab() {
    return viewTab.load();
}

void SetViewTab(int index) {
    viewTab.store(index);
}

bool IsExplorerShown() {
    return MainTab() == kTabView && ViewTab() == kViewTabExplorer;
}

}  // namespace kestrel
