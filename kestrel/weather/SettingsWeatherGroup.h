#pragma once
// The weather's group of the Settings tab: "Weather Forecast", the country and place of the
// forecast, the place looked up a moment after the last change (WeatherPlaceCheck). GUI thread.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "gui/core/databinder.h"
#include "kestrel/common/SettingsGroups.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/core/WeatherPlaceCheck.h"

namespace kestrel {

class WeatherService;
struct AreaContext;

// What the group takes of the running program: the settings, questions, speech and hand-over of
// the area, the forecast's place lookup and reset, and the checks' waits and background tasks (the
// program's: a plain sleep and its tasks that are joined at its end). All outlive the group.
struct SettingsWeatherLinks {
    const AreaContext& area;
    WeatherService& weather;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<void(std::function<void()>)> spawn;
};

// Shared with the checks it starts, which may outlive the page.
class SettingsWeatherGroup final : public SettingsGroups,
                                   public std::enable_shared_from_this<SettingsWeatherGroup> {
  public:
    static std::shared_ptr<SettingsWeatherGroup> New(SettingsWeatherLinks links);
    std::vector<gui::decl::Widget> Description() override;
    // The weather section as it was when the last place was found.
    const WeatherSettings& Previous() const { return *previous_; }

  private:
    explicit SettingsWeatherGroup(SettingsWeatherLinks links) : links_(std::move(links)) {}
    // The binder submitted a change: the place is looked up two seconds after the last one.
    void Changed();
    // "use defaults": after a confirmation, no place and no coordinates.
    void Restore();
    // Shows the record's weather section again; nothing is looked up for it.
    void ShowAgain();

    const SettingsWeatherLinks links_;
    std::shared_ptr<gui::DataBinder> binder_;
    // Kept by the checks too: they write it when they find a place.
    std::shared_ptr<WeatherSettings> previous_ = std::make_shared<WeatherSettings>();
    // The weather section as the group last wrote or showed it. The binder's reset writes what
    // the controls show back into the record; a write that changes nothing is no change of the
    // user's and starts no check.
    WeatherSettings shown_;
    std::shared_ptr<WeatherPlaceCheck> check_;
};

}  // namespace kestrel
