#pragma once
// The Settings tab's groups for mail, weather, display, files, editor, sound, units, run-time
// errors, program shortcuts and help: one description per group, the handlers behind them, and
// the objects that keep their widgets, binders and copies while the page lives. Everything here
// belongs to the GUI thread, except where a handler says it starts a task.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/combobox.h"
#include "gui/core/databinder.h"
#include "gui/declarative/builder.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/DisplayFontEditor.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/shell/core/WeatherPlaceCheck.h"
#include "kestrel/shell/core/WeatherService.h"
#include "kestrel/speech/SpeechServices.h"

namespace kestrel {

struct AreaContext;

// What the groups take of the running program, handed to the page when it is built: the speech's
// sound IDs and sound folder, the weather's place lookup and forecast reset, and the waits and
// background tasks of the weather check, the sound preview and the error list (the program's: a
// plain sleep and its tasks that are joined at its end). The speech and the weather outlive the
// page and the tasks it starts, as does the program's area context.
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

// The weather group: the place typed is looked up a moment after the last change
// (WeatherPlaceCheck). Shared with the checks it starts, which may outlive the page.
class SettingsWeatherGroup : public std::enable_shared_from_this<SettingsWeatherGroup> {
  public:
    static std::shared_ptr<SettingsWeatherGroup> New(const SettingsPageServices& services);
    gui::decl::Widget Description();
    // The weather section as it was when the last place was found.
    const WeatherSettings& Previous() const { return *previous_; }

  private:
    explicit SettingsWeatherGroup(const SettingsPageServices& services) : services_(services) {}
    // The binder submitted a change: the place is looked up two seconds after the last one.
    void Changed();
    // "use defaults": after a confirmation, no place and no coordinates.
    void Restore();
    // Shows the record's weather section again; nothing is looked up for it.
    void ShowAgain();

    // The place lookup, the forecast's reset and the checks' waits and tasks.
    const SettingsPageServices services_;
    std::shared_ptr<gui::DataBinder> binder_;
    // Kept by the checks too: they write it when they find a place.
    std::shared_ptr<WeatherSettings> previous_ = std::make_shared<WeatherSettings>();
    // The weather section as the group last wrote or showed it. The binder's reset writes what
    // the controls show back into the record; a write that changes nothing is no change of the
    // user's and starts no check.
    WeatherSettings shown_;
    std::shared_ptr<WeatherPlaceCheck> check_;
};

// The groups from "Email providers" to "Run Time Errors" for one built page, with what their
// handlers keep: the weather group, the display font's binder and editor, the run-time error
// list. The settings screen owns it; GUI thread.
class SettingsProgramGroups : public std::enable_shared_from_this<SettingsProgramGroups> {
  public:
    explicit SettingsProgramGroups(const SettingsPageServices& services)
        : services_(services), weather_(SettingsWeatherGroup::New(services)) {}
    SettingsProgramGroups(const SettingsProgramGroups&) = delete;
    SettingsProgramGroups& operator=(const SettingsProgramGroups&) = delete;

    // The groups, in the order of the page; their handlers reach this object while it lives.
    // Made shared.
    std::vector<gui::decl::Widget> Description();
    const SettingsWeatherGroup& Weather() const { return *weather_; }

  private:
    gui::decl::Widget DisplayFontGroup();
    gui::decl::Widget RunTimeErrorsGroup();
    // Shows the record's font again, without a question.
    void ShowFontAgain();
    void ShowRunTimeErrorEntries();
    // The list's chosen report as a note, from a task, when the list still exists.
    void ShowRunTimeError();

    // The sound group's and the error list's share of the running program.
    const SettingsPageServices services_;
    std::shared_ptr<SettingsWeatherGroup> weather_;
    std::shared_ptr<gui::DataBinder> displayFontBinder_;
    std::unique_ptr<DisplayFontEditor> displayFont_;
    gui::ComboBox* builtRunTimeErrors_ = nullptr;  // filled by the build, read while it lives
};

// The groups without state of their own, in the order of the page.
gui::decl::Widget EmailProvidersGroup(const SettingsPageServices& services);
gui::decl::Widget EmailOptionsGroup();
gui::decl::Widget DisplayGroup();
gui::decl::Widget FilesGroup();
gui::decl::Widget EditorGroup();
gui::decl::Widget SoundGroup(const SettingsPageServices& services);
gui::decl::Widget UnitsGroup();
gui::decl::Widget RunProgramsGroup(Asker& asker);
gui::decl::Widget HelpGroup(Asker& asker);

// A sound chooser's new choice is played, only while the program runs. GUI thread.
void PreviewSound(std::string_view soundID);
// The help viewer on the topic "settings", asking through `asker`.
void SettingsShowHelp(Asker& asker);

}  // namespace kestrel
