#include "kestrel/shell/core/MainTabs.h"

namespace kestrel {
namespace {

bool Suits(int tab, const TabPlace& place) {
    switch (tab) {
        case kTabEmail:
            return place.DirIsMail;
        case kTabContacts:
            return place.DirInMailProvider;
        case kTabPeriods:
            return place.DirIsPeriod;
        default:
            return true;
    }
}

}  // namespace

std::optional<int> GotoTabChoice(int current, std::span<const int> candidates,
                                 const TabPlace& place) {
    for (int candidate : candidates) {
        if (candidate == current && Suits(candidate, place)) {
            return std::nullopt;
        }
    }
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
