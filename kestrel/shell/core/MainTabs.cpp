#include "kestrel/shell/core/MainTabs.h"

#include <atomic>

namespace kestrel {
namespace {

std::atomic<int> mainTab{kTabNone};
std::atomic<int> viewTab{0};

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
