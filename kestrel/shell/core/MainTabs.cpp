/*
 * Makes two decisions about the main tabs from plain values and returns them, leaving the change
 * itself to the caller.
 */
#include "kestrel/shell/core/MainTabs.h"

namespace kestrel {

std::optional<int> GotoTabChoice(int current, std::span<const int> candidates,
                                 const std::function<bool(int tab)>& suits) {
    for (int candidate : candidates) {
        if (candidate == current && suits(candidate)) {
            return std::nullopt;
        }
    }
    // An empty list would make front() undefined, hence the need for at least one candidate.
    return candidates.front();
}

SettingsTabsChange SettingsTabsChangeFor(bool viewSettings, bool postTypesPresent) {
    if (viewSettings && !postTypesPresent) {
        return SettingsTabsChange::Append;
    }
    if (!viewSettings && postTypesPresent) {
        return SettingsTabsChange::Remove;
    }
    return SettingsTabsChange::None;
}

}  // namespace kestrel
