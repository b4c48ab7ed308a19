#pragma once
// The shell's group of the Settings tab: "Run Time Errors", the reports of the faults the
// program recovered from, to read, clear or send. GUI thread.

#include <functional>
#include <memory>

#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

struct AreaContext;

// A chosen report is read on a task of `spawn` (the program's: joined at its end) and shown on
// the GUI thread. The area outlives the page and its tasks.
std::shared_ptr<SettingsGroups> RunTimeErrorsSettingsGroup(
    const AreaContext& area, std::function<void(std::function<void()>)> spawn);

}  // namespace kestrel
