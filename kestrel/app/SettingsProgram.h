#pragma once
// The groups of the Settings tab as the areas hand them, in the order of the page: the books',
// the mail's, the weather's, the display font, the files', the editor, the sound, the units, the
// run-time errors, the media player's, the program shortcuts and the help. GUI thread.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

class CurrentPaths;
class SpeechServices;
class WeatherService;
struct AreaContext;
namespace mail {
class MailModel;
}  // namespace mail

// What the groups take of the running program, handed to the page when it is built: the speech's
// sound IDs and sound folder, the weather's place lookup and forecast reset, and the waits and
// background tasks of the weather check and the error list (the program's: a plain sleep and its
// tasks that are joined at its end). The speech and the weather outlive the page and the tasks it
// starts, as does the program's area context.
struct SettingsPageServices {
    const AreaContext& area;
    SpeechServices& speech;
    WeatherService& weather;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<void(std::function<void()>)> spawn;
    // The current folder and file, which the favourites' "set" buttons take.
    const CurrentPaths& current;
    // The mail engine's accounts, which the account list edits; none: the settings' own.
    mail::MailModel* mail = nullptr;
};

// Each area's groups for one page, in the order of the page.
std::vector<std::shared_ptr<SettingsGroups>> ProgramSettingsGroups(
    const SettingsPageServices& services);

}  // namespace kestrel
