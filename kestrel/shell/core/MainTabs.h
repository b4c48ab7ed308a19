#pragma once
// The main tabs: the choice of tab that GotoTab makes, and whether the settings tabs are to be
// appended or removed. The tabs are the main window's numbers; which tab suits the current folder
// is the program's to say.

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

namespace kestrel {

// GotoTab: the tab to show, or none when the current tab stays. The current tab stays when it is
// one of the candidates and suits the current folder (`suits`); otherwise the first candidate is
// shown. At least one candidate.
std::optional<int> GotoTabChoice(int current, std::span<const int> candidates,
                                 const std::function<bool(int tab)>& suits);
inline std::optional<int> GotoTabChoice(int current, std::initializer_list<int> candidates,
                                        const std::function<bool(int tab)>& suits) {
    return GotoTabChoice(current, std::span<const int>(candidates.begin(), candidates.size()),
                         suits);
}

enum class SettingsTabsChange { None, Append, Remove };
// Whether the settings tabs are judged present by the first of them alone.
SettingsTabsChange SettingsTabsChangeFor(bool viewSettings, bool postTypesPresent);

}  // namespace kestrel
