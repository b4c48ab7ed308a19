#pragma once
// The weather dialog: the cached forecast of the settings' place in eight tabs (the current
// conditions, tables a minute, an hour and a day, their charts, the alerts), a summary said aloud
// as it opens and every alert read out on a task of its own, and a row of buttons for help, eight
// weather websites and OK. The rules are the WeatherDialogEditor's; the dialog shows them. GUI
// thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "gui/controls/textedit.h"
#include "gui/core/dialog.h"
#include "gui/declarative/forms.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/WindowServices.h"
#include "kestrel/weather/core/WeatherDialogEditor.h"
#include "kestrel/weather/core/WeatherGraphs.h"
#include "weather/ForecastCache.h"

namespace kestrel {

struct AreaContext;

// What the dialog uses of the program beside its context.
struct WeatherDialogServices {
    // The program's forecast, of the GUI thread.
    weather::ForecastCache* cache = nullptr;
    // Runs work on a background task that the owner joins: the alerts' speech, a website opened.
    std::function<void(std::function<void()>)> spawn;
    // Opens an address in the user's browser.
    std::function<void(std::string_view address)> openWebsite;
    // The folder the charts are written into ("Kestrel" in the Downloads folder) and the font
    // file they are drawn with.
    std::string chartFolder;
    std::string chartFont;
    // Why the service cannot be asked at all (its settings file missing or incomplete), told
    // beside the missing place; empty when it can.
    std::string unavailable;
};

class WeatherDialog {
  public:
    // In the settings' font; the tables' and the help's questions go through the asker.
    WeatherDialog(const WeatherDialogServices& services, WeatherDialogEditor editor,
                  WindowServices windows);

    // Builds and runs the dialog over the current form; an error only when it could not be
    // built. `started` (for tests) runs once the dialog runs.
    data::Result<int> Run(std::function<void(gui::Dialog&)> started = {});

  private:
    gui::decl::Dialog Description();
    std::vector<gui::decl::Widget> GraphPage(const std::vector<WeatherChart>& charts);
    gui::decl::Widget SiteButton(const WeatherSite& site);
    void AlertChosen();
    void AlertsStarted();

    const WeatherDialogServices& services_;
    WeatherDialogEditor editor_;
    WindowServices windows_;
    std::shared_ptr<ChartFont> font_;
    // The widgets while the dialog runs.
    gui::Dialog* dialog_ = nullptr;
    gui::TableView* alerts_ = nullptr;
    gui::TextEdit* alertBox_ = nullptr;
    gui::PushButton* ok_ = nullptr;
};

// About ▸ "Weather": the dialog of the settings' place; with no place set, the warning and -1
// without asking the service. Says the summary (or shows the service's message) and starts the
// alerts' speech before the dialog shows. A dialog that fails is logged "RunWeatherDialog".
data::Result<int> RunWeatherDialog(const AreaContext& context,
                                   const WeatherDialogServices& services,
                                   std::function<void(gui::Dialog&)> started = {});

}  // namespace kestrel
