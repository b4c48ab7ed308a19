#pragma once
// The main tabs: their indexes, the choice of tab that GotoTab makes, and whether the five
// settings tabs are to be appended or removed.

#include <initializer_list>
#include <optional>
#include <span>

#include "kestrel/common/core/ProgramState.h"

namespace kestrel {

// The first of the five settings tabs, which are present only while the settings view is on.
inline constexpr int kFirstSettingsTab = kTabPostTypes;
inline constexpr int kSettingsTabCount = 5;

// Where the current folder stands, as far as the choice of tab asks.
struct TabPlace {
    bool DirIsMail = false;          // the current folder is a mail folder
    bool DirInMailProvider = false;  // it lies directly in a mail account's folder
    bool DirIsPeriod = false;        // it is the folder of a period of the current books
};

// GotoTab: the tab to show, or none when the current tab stays. The current tab stays when it is
// one of the candidates and suits the folder (Email a mail folder, Contacts a folder in a mail
// account's folder, Periods a period folder, any other tab always); otherwise the first
// candidate is shown. At least one candidate.
std::optional<int> GotoTabChoice(int current, std::span<const int> candidates,
                                 const TabPlace& place);
inline std::optional<int> GotoTabChoice(int current, std::initializer_list<int> candidates,
                                        const TabPlace& place) {
    return GotoTabChoice(current, std::span<const int>(candidates.begin(), candidates.size()),
                         place);
}

enum class SettingsTabsChange { None, Append, Remove };
// Whether the settings tabs are judged present by the first of them alone.
SettingsTabsChange SettingsTabsChangeFor(bool viewSettings, bool postTypesPresent);

}  // namespace kestrel
