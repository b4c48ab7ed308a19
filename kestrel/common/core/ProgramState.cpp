/*
 * Holds the program state in one process-wide atomic.
 */
#include "kestrel/common/core/ProgramState.h"

#include <atomic>

namespace kestrel {
namespace {

std::atomic<ProgramState> psMain{ProgramState::Starting};
// Stops the build on a platform where reading the state would take a hidden lock.
static_assert(std::atomic<ProgramState>::is_always_lock_free);

}  // namespace

ProgramState PsMain() {
    return psMain.load();
}

void SetPsMain(ProgramState state) {
    psMain.store(state);
}

}  // namespace kestrel
