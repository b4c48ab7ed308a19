/*
 * Changes the settings record for one View menu choice and names the sub-tab that goes with it.
 * The two functions share no state and neither takes a lock, so the caller must hold the record's
 * lock around the change.
 */
#include "kestrel/shell/core/Toggles.h"

namespace kestrel {
namespace {

// Writes all three flags on each call, so the previous choice is cleared without being looked up:
// Editor after Explorer stores false, false, true.
void ShowFileBy(SettingsFields& settings, bool selected, bool explorer, bool editor) {
    settings.ViewSelectedFiles = selected;
    settings.ViewFileInExplorer = explorer;
    settings.ViewFileInEditor = editor;
}

}  // namespace

void ApplyViewToggle(SettingsFields& settings, ViewToggle toggle) {
    switch (toggle) {
        case ViewToggle::Settings:
            settings.ViewSettings = !settings.ViewSettings;
            break;
        case ViewToggle::Selected:
            ShowFileBy(settings, true, false, false);
            break;
        case ViewToggle::Explorer:
            ShowFileBy(settings, false, true, false);
            break;
        case ViewToggle::Editor:
            ShowFileBy(settings, false, false, true);
            break;
        case ViewToggle::ShowNav:
            settings.ViewNav = !settings.ViewNav;
            break;
        case ViewToggle::ShowDeleted:
            settings.ViewDeleted = !settings.ViewDeleted;
            break;
    }
}

std::optional<int> ViewTabAfter(ViewToggle toggle) {
    switch (toggle) {
        case ViewToggle::Selected:
        case ViewToggle::Explorer:
            return 0;
        case ViewToggle::Editor:
            return 1;
        // An empty result means no tab is named, which differs from 0, the Explorer tab.
        default:
            return std::nullopt;
    }
}

}  // namespace kestrel
