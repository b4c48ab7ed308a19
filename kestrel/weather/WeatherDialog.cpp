/*
 * Opens the weather dialog on the cached forecast and runs it until it is closed. RunWeatherDialog
 * copies the settings it needs, opens the editor, speaks the summary and hands the alerts to a
 * background task before the dialog blocks. WeatherDialog::Run then loads the chart font, which
 * must come first because Description writes the chart images while it describes the pages.
 * Creating the form from that description fills the control pointers that the handlers use.
 */
#include "kestrel/weather/WeatherDialog.h"

#include <algorithm>
#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/core/form.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/weather/WeatherTables.h"
#include "kestrel/weather/core/WeatherCells.h"
#include "win/assert.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr decl::Size kSiteMin{50, 40};
constexpr std::size_t kSitesInARow = 4;
// Wide enough for the eight tabs side by side, and still within a screen 1280 pixels wide at 144
// dots per inch.
constexpr decl::Size kDialogMin{840, 400};
// A graph page shows at least one whole chart's height with room for its scroll bar: the dialog's
// least size then still shows a chart from top to bottom.
constexpr decl::Size kGraphPageMin{400, kWeatherGraphHeight + 20};
constexpr gui::Color kAlertRed = gui::RGB(200, 0, 0);

// A name without an icon gives an empty property, not an error, so a missing icon does not stop
// the dialog.
decl::Property Icon(std::string_view name) {
    if (auto icon = ResourceIcon(name)) return decl::Property(std::move(icon));
    return {};
}

// The alert box's font: the display font, bold.
decl::Font BoldFont(KestrelSettings& settings) {
    // A copy, so that bold does not spread to the rest of the dialog.
    decl::Font font = ProgramFont(settings);
    font.Bold = true;
    return font;
}

// Plays the announcement before each alert and reads it out, on the task that owns the copy.
void SpeakAlerts(Assist& speech, const std::string& sound, const std::vector<std::string>& alerts) {
    for (const std::string& alert : alerts) {
        speech.SoundAssist(sound);
        speech.SpeakAssist(alert);
    }
}

}  // namespace

WeatherDialog::WeatherDialog(const WeatherDialogServices& services, WeatherDialogEditor editor,
                             WindowServices windows)
    : services_(services), editor_(std::move(editor)), windows_(windows) {}

// Writes the charts as image files and shows them by path. Without a font, or when no chart was
// written, the page is empty but its tab stays.
std::vector<decl::Widget> WeatherDialog::GraphPage(const std::vector<WeatherChart>& charts) {
    if (!font_) return {};
    std::vector<decl::Widget> images;
    for (const std::string& path : WriteWeatherCharts(charts, services_.chartFolder, *font_))
        images.push_back(decl::ImageView{.Image = path});
    if (images.empty()) return {};
    // Scrolled up and down only: the page is as wide as a chart, whose pixels do not grow with the
    // DPI, so the scale on a chart's right always shows.
    return {decl::ScrollView{.Window = {.MinSize = kGraphPageMin},
                             .Layout = decl::Flow{},
                             .Children = std::move(images),
                             .HorizontalFixed = true}};
}

// The handler keeps its own copy of the address, because the list of sites is local to Description
// and has gone by the time of a click.
decl::Widget WeatherDialog::SiteButton(const WeatherSite& site) {
    return decl::PushButton{
        .Window = {.MinSize = kSiteMin},
        .Image = Icon("www"),
        .OnClicked =
            [this, address = site.address] {
                // The dialog is told to close first. The task takes copies of the function and the
                // address, so it needs nothing from the dialog, which may be destroyed before the
                // website opens.
                dialog_->Cancel();
                services_.spawn([open = services_.openWebsite, address] { open(address); });
            },
        .Text = std::string(site.text)};
}

decl::Dialog WeatherDialog::Description() {
    const weather::Data& forecast = editor_.Forecast();
    // The contents in the order they are made: the charts are written here.
    std::vector<std::vector<decl::Widget>> contents{
        {WeatherCurrentTableView(windows_.asker, forecast, editor_.Settings())},
        {WeatherPerMinuteTableView(windows_.asker, forecast)},
        {WeatherPerHourTableView(windows_.asker, forecast)},
        {WeatherPerDayTableView(windows_.asker, forecast)},
        GraphPage(PerMinuteCharts(forecast)),
        GraphPage(PerHourCharts(forecast, kTemperatureUnit)),
        GraphPage(PerDayCharts(forecast, kTemperatureUnit)),
        {WeatherAlertTableView(
             windows_.asker, forecast, &alerts_, [this] { AlertChosen(); },
             [this] { AlertsStarted(); }),
         decl::TextEdit{.Window = {.Font = BoldFont(windows_.settings)},
                        .Place = {.StretchFactor = 2},
                        .AssignTo = &alertBox_,
                        .Text = std::string(kNoAlertText),
                        .VScroll = true}}};
    std::vector<decl::TabPage> pages;
    const std::vector<WeatherTab> tabs = editor_.Tabs();
    // Tabs and contents are matched by position alone: the first tab gets the current table, the
    // eighth the alerts. A tab added or moved in the editor needs the same change in the list
    // above.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        pages.push_back({.Window = {.Name = std::string(tabs[i].name)},
                         .Layout = decl::VBox{},
                         .Children = std::move(contents[i]),
                         .Image = Icon(tabs[i].icon),
                         .Title = std::string(tabs[i].title)});
    }
    // Each site button as wide as its text, in two rows of four: in one row they would make the
    // dialog wider than a screen of 1280 pixels at 144 dots per inch.
    std::vector<decl::Widget> rows;
    const std::vector<WeatherSite> sites = editor_.Sites();
    // The inner loop's bound cuts the last row short: with six sites the rows hold sites 0 to 3
    // and 4 to 5.
    for (std::size_t first = 0; first < sites.size(); first += kSitesInARow) {
        std::vector<decl::Widget> row;
        for (std::size_t i = first; i < std::min(first + kSitesInARow, sites.size()); ++i)
            row.push_back(SiteButton(sites[i]));
        rows.push_back(
            decl::Composite{.Layout = decl::HBox{.MarginsZero = true}, .Children = std::move(row)});
    }
    std::vector<decl::Widget> buttons;
    buttons.push_back(decl::Composite{.Window = {.Name = "Sites"},
                                      .Layout = decl::VBox{.MarginsZero = true},
                                      .Children = std::move(rows)});
    buttons.push_back(decl::PushButton{
        .OnClicked = [this] { dialog_->Cancel(); }, .Text = "OK", .AssignTo = &ok_});
    return decl::Dialog{
        .Window = {.Font = ProgramFont(windows_.settings),
                   .MinSize = kDialogMin,
                   .Name = "Weather"},
        .Layout = decl::VBox{},
        .Children = {decl::TabWidget{.Window = {.Name = "Tabs"}, .Pages = std::move(pages)},
                     HelpRow(windows_, {"Weather"}, std::move(buttons))},
        .Icon = ProgramIcon(),
        .Title = "About Weather",
        .AssignTo = &dialog_,
        .CancelButton = &ok_};
}

// When the editor does not accept the index, the box keeps its text and colour. Red is set only
// here, so the text shown before a choice stays in the normal colour.
void WeatherDialog::AlertChosen() {
    if (!editor_.ChooseAlert(alerts_->CurrentIndex())) return;
    (void)alertBox_->SetText(editor_.AlertText());
    alertBox_->SetTextColor(kAlertRed);
    (void)alertBox_->Invalidate();
}

// Without alerts nothing is selected, and the box keeps the kNoAlertText it was made with.
void WeatherDialog::AlertsStarted() {
    if (auto first = editor_.FirstAlert()) (void)alerts_->SetCurrentIndex(*first);
}

data::Result<int> WeatherDialog::Run(std::function<void(gui::Dialog&)> started) {
    win::CheckMessageThread();
    // A font that cannot be loaded is only logged: font_ stays empty, the three graph pages come
    // out empty and the tables still work.
    if (auto font = ChartFont::Load(services_.chartFont)) {
        font_ = *font;
    } else {
        data::Log(services_.chartFont, font.error());
    }
    auto made = Description().Create(gui::CurrentForm());
    if (!made) return std::unexpected(made.error());
    // Owns the form until this method returns; dialog_ only points to it and must not be used
    // afterwards.
    const std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    // Attached before Run, which blocks until the dialog closes, so a later attachment would come
    // too late.
    if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
    return dialog->Run();
}

// Returns -1 after a note when no editor can be opened for the place, and otherwise the dialog's
// own result. An error is logged here and still returned, so a caller may ignore it.
data::Result<int> RunWeatherDialog(const AreaContext& context,
                                   const WeatherDialogServices& services,
                                   std::function<void(gui::Dialog&)> started) {
    KestrelSettings& settings = context.settings;
    // Both values are copied in one exclusive section, so they belong together and can be used
    // afterwards without holding the settings.
    const auto [place, sound] = settings.Exclusive([&settings] {
        return std::pair{settings.Weather, settings.Sound.Announcement};
    });
    std::optional<WeatherDialogEditor> editor = WeatherDialogEditor::Open(*services.cache, place);
    if (!editor) {
        std::string note(kNoPlaceWarning);
        if (!services.unavailable.empty())
            note += "\nThe place cannot be looked up: " + services.unavailable;
        context.asker.Note(note);
        return -1;
    }
    if (auto summary = editor->Summary()) {
        context.speech.SpeakAssist(*summary);
    } else {
        context.asker.Note(editor->Note().value_or(""));
    }
    // Taken while the editor is still here, as it is moved into the dialog below. The task owns
    // the alerts and the sound's name but only refers to the speech, which must outlive it. It
    // starts before the dialog runs, so the alerts are not held back until the dialog closes.
    if (std::vector<std::string> alerts = editor->Announcements(); !alerts.empty()) {
        services.spawn([&speech = context.speech, sound, alerts = std::move(alerts)] {
            SpeakAlerts(speech, sound, alerts);
        });
    }
    WeatherDialog dialog(services, std::move(*editor), context);
    data::Result<int> result = dialog.Run(std::move(started));
    if (!result) data::Log("RunWeatherDialog", result.error());
    return result;
}

}  // namespace kestrel
