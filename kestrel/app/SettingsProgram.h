#pragma once
// The Settings tab's groups for mail, weather, display, files, editor, sound, units, run-time
// errors, program shortcuts and help: one description per group, the handlers behind them, and
// the widgets, binders and copies they keep while the page lives. Everything here belongs to the
// GUI thread, except where a handler says it starts a task.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/combobox.h"
#include "gui/core/databinder.h"
#include "gui/declarative/builder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/shell/core/WeatherPlaceCheck.h"
#include "kestrel/shell/core/WeatherService.h"
#include "kestrel/speech/SpeechServices.h"

namespace kestrel {

// Kept while the page is built and read by the handlers: the run-time error list, the binders of
// the weather and the display-font groups and the weather section as it was when the last place
// was found.
extern gui::ComboBox* settingsRTE;
extern std::shared_ptr<gui::DataBinder> weatherBinder;
extern std::shared_ptr<gui::DataBinder> displayFontBinder;
extern WeatherSettings previousWeatherSettings;

// What the groups take of the running program, handed to the page when it is built: the speech's
// sound IDs and sound folder, the weather's place lookup and forecast reset, and the waits and
// background tasks of the weather check, the sound preview and the error list (the program's: a
// plain sleep and its tasks that are joined at its end). The speech and the weather outlive the
// page.
struct SettingsPageServices {
    SpeechServices& speech;
    WeatherService& weather;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<void(std::function<void()>)> spawn;
};

// The groups, in the order of the page.
gui::decl::Widget EmailProvidersGroup();
gui::decl::Widget EmailOptionsGroup();
gui::decl::Widget WeatherForecastGroup(const SettingsPageServices& services);
gui::decl::Widget DisplayFontGroup();
gui::decl::Widget DisplayGroup();
gui::decl::Widget FilesGroup();
gui::decl::Widget EditorGroup();
gui::decl::Widget SoundGroup(const SettingsPageServices& services);
gui::decl::Widget UnitsGroup();
gui::decl::Widget RunTimeErrorsGroup(const SettingsPageServices& services);
gui::decl::Widget RunProgramsGroup();
gui::decl::Widget HelpGroup();

// The weather group's binder submitted a change: the place is looked up two seconds after the
// last one (see WeatherPlaceCheck).
void checkWeatherSetting();
// "use defaults" of the weather group: after a confirmation, no place and no coordinates.
void RestoreWeatherSettings();
// The "Display" binder submitted a change: the file mirror follows ShowHiddenFiles.
void visualSettingsChanged();
// The "Files" binder submitted a change: deletes follow PermanentDelete.
void filesSettingsChanged();
// A sound chooser's new choice is played, only while the program runs: on a task that waits a
// moment for the binder's write, then plays the field's sound.
void PreviewSound(const SettingsPageServices& services, const std::string* field);
// Shows the report chosen in settingsRTE as a note; from any thread.
void ShowRunTimeError();
// The help viewer on the topic "settings".
void SettingsShowHelp();

}  // namespace kestrel
