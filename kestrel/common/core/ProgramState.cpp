#include "kestrel/common/core/ProgramState.h"

#include <atomic>

namespace kestrel {
namespace {

std::atomic<ProgramState> psMain{ProgramState::Starting};
static_assert(std::atomic<ProgramState>::is_always_lock_free);
std::atomic<int> mainTab{kTabNone};
std::atomic<int> viewTab{kViewTabExplorer};

}  // namespace

ProgramState PsMain() {
    return psMain.load();
}

void SetPsMain(ProgramState state) {
    psMain.store(state);
}

int CurrentMainTab() {
    return mainTab.load();
}

void SetCurrentMainTab(int tab) {
    mainTab.store(tab);
}

int CurrentViewTab() {
    return viewTab.load();
}

void SetCurrentViewTab(int tab) {
    viewTab.store(tab);
}

}  // namespace kestrel
