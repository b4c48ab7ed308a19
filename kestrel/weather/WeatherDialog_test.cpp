// The weather dialog over real windows, its forecast fetched by the program's HTTP client from the
// local test server (scripts/test-http-server.py, named in KESTREL_TEST_HTTP_PORT), whose weather
// routes answer recorded replies and write down every request line. Speech and sound are recorded,
// notes scripted; the tasks the dialog starts run when the test says so.

#include "kestrel/weather/WeatherDialog.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "gui/containers/scrollview.h"
#include "gui/containers/tabwidget.h"
#include "gui/controls/imageview.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/weather/core/WeatherCells.h"
#include "weather/Client.h"
#include "weather/TimeText.h"
#include "win/win.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using gui::testing::All;

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

std::string Server() {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    return port ? std::string("http://127.0.0.1:") + port : std::string();
}

// What the server saw of the weather routes so far.
std::string ServerLog() {
    return data::HTTP_get(Server() + "/weather/log").Body;
}

// The dialog as a user meets it.
struct Shown {
    explicit Shown(gui::Dialog& dialog) : dialog(dialog) {
        auto found = All<gui::TabWidget>(dialog);
        tabs = found.empty() ? nullptr : found.front();
        if (!tabs || tabs->PageCount() != 8) return;
        // The pages are no children of the tab widget's: the walk starts at each.
        auto boxes = All<gui::TextEdit>(Page(7));
        alertBox = boxes.empty() ? nullptr : boxes.front();
    }
    gui::TabPage& Page(int index) const { return tabs->Pages()->At(index); }
    void Click(std::string_view text) const {
        for (gui::PushButton* button : All<gui::PushButton>(dialog)) {
            if (button->Text() == text) {
                ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
                return;
            }
        }
        ADD_FAILURE() << "no button " << text;
    }
    bool Open() const { return ::IsWindowVisible(dialog.Handle()) && dialog.Result() == 0; }

    gui::Dialog& dialog;
    gui::TabWidget* tabs = nullptr;
    gui::TextEdit* alertBox = nullptr;
};

class WeatherDialogTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The icons the build puts in the resource folder beside the test program.
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        SetProgramDir(win::Narrow(path));
        if (Server().empty()) GTEST_SKIP() << "no local test server";
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            saved_ = settings.Weather;
            savedSound_ = settings.Sound.Announcement;
            settings.Weather = {
                .Country = "BE", .Location = "Brussels", .coordinates = {4.35, 50.85}};
            settings.Sound.Announcement = "boip";
        });
        Serve("ok");
    }
    void TearDown() override {
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.Weather = saved_;
            settings.Sound.Announcement = savedSound_;
        });
        GuiTest::TearDown();
    }

    // The service of a case of the test server's weather routes.
    void Serve(const std::string& testCase) {
        cache_ = std::make_unique<weather::ForecastCache>(
            std::make_shared<weather::Client>(
                weather::ServiceSettings{Server() + "/weather/" + testCase, std::string(kKey)},
                std::make_shared<weather::NetTransport>()),
            [] { return data::Now(); });
        services_.cache = cache_.get();
    }

    // Runs the dialog and, once it runs, the steps inside its loop; a dialog the steps leave open
    // is closed.
    data::Result<int> Run(const std::function<void(const Shown&)>& steps) {
        data::Result<int> result = -2;
        testing::RunInsideForm([&] {
            result = RunWeatherDialog(area_.Context(), services_, [&](gui::Dialog& dialog) {
                dialog.Synchronize([&] {
                    ran_ = true;
                    const Shown shown(dialog);
                    EXPECT_NE(shown.tabs, nullptr);
                    if (shown.tabs) steps(shown);
                    if (shown.Open()) dialog.Cancel();
                });
            });
        });
        return result;
    }
    // Runs the dialog with its Alerts tab shown and the steps on the alert table.
    void OnAlertTable(const std::function<void(gui::TableView&)>& steps) {
        const data::Result<int> result = Run([&steps](const Shown& shown) {
            (void)shown.tabs->SetCurrentIndex(7);
            auto tables = All<gui::TableView>(shown.Page(7));
            ASSERT_EQ(tables.size(), 1u);
            steps(*tables[0]);
        });
        ASSERT_TRUE(ran_);
        ASSERT_TRUE(result.has_value());
    }
    // The tasks the dialog started, run now.
    void RunTasks() {
        for (auto& task : tasks_)
            task();
        tasks_.clear();
    }

    TemporaryFolder folder_{"kestrel-weather-dialog"};
    std::unique_ptr<weather::ForecastCache> cache_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::string> opened_;
    WeatherDialogServices services_{
        .spawn = [this](std::function<void()> task) { tasks_.push_back(std::move(task)); },
        .openWebsite = [this](std::string_view address) { opened_.emplace_back(address); },
        .chartFolder = folder_.Path().string(),
        .chartFont = KESTREL_CHART_FONT};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
    TestAreaContext area_{kestrelSettings(), *asker_, *assist_};
    WeatherSettings saved_;
    std::string savedSound_;
    bool ran_ = false;
};

TEST_F(WeatherDialogTest, TheRecordedForecastInEightTabsWithItsAlertsInRed) {
    const data::Result<int> result = Run([](const Shown& shown) {
        EXPECT_EQ(shown.dialog.Text(), "About Weather");
        ASSERT_EQ(shown.tabs->PageCount(), 8);
        const std::vector<std::string> titles{"Current",    "Per Minute", "Per Hour", "Per Day",
                                              "Per Minute", "Per Hour",   "Per Day",  "Alerts"};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(shown.Page(i).Title(), titles[i]) << i;
            EXPECT_NE(shown.Page(i).Image(), nullptr) << i;
        }
        EXPECT_EQ(shown.Page(0).Image(), ResourceIcon("weather"));
        EXPECT_EQ(shown.Page(4).Image(), ResourceIcon("bar chart"));
        EXPECT_EQ(shown.Page(7).Image(), ResourceIcon("alert"));
        // The tables: 15 labelled rows, then a row a minute, an hour and a day.
        for (const auto& [page, rows] : {std::pair{0, 15}, {1, 61}, {2, 48}, {3, 8}}) {
            auto tables = All<gui::TableView>(shown.Page(page));
            ASSERT_EQ(tables.size(), 1u) << page;
            EXPECT_EQ(tables[0]->ItemCount(), rows) << page;
        }
        // The graph pages: one picture a minute, four an hour and a day.
        for (const auto& [page, pictures] : {std::pair{4, 1u}, {5, 4u}, {6, 4u}})
            EXPECT_EQ(All<gui::ImageView>(shown.Page(page)).size(), pictures) << page;
        // The first alert is current at once: its description in red.
        ASSERT_NE(shown.alertBox, nullptr);
        EXPECT_EQ(shown.alertBox->TextColor(), gui::RGB(200, 0, 0));
        EXPECT_NE(shown.alertBox->Text(), kNoAlertText);
        auto tables = All<gui::TableView>(shown.Page(7));
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->CurrentIndex(), 0);
        EXPECT_EQ(tables[0]->ItemCount(), 3);
    });
    ASSERT_TRUE(ran_);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_TRUE(asker_->Asked().empty());
    for (const char* file :
         {"PrecipitationPerMinuteGraph.png", "PrecipitationPerHourGraph.png",
          "TemperaturePerHourGraph.png", "WindPerHourGraph.png", "SkyPerHourGraph.png",
          "PrecipitationPerDayGraph.png", "TemperaturePerDayGraph.png", "WindPerDayGraph.png",
          "SkyPerDayGraph.png"})
        EXPECT_TRUE(fs::exists(folder_.Path() / file)) << file;

    // The summary before the window; the alerts, each after its sound, once their task runs.
    const weather::Data& forecast = cache_->Record();
    ASSERT_EQ(forecast.Alert.size(), 3u);
    std::vector<std::string> expected{"SpeakAssist: " + SpokenSummary(forecast.Current)};
    EXPECT_EQ(assist_->Recorded(), expected);
    ASSERT_EQ(tasks_.size(), 1u);
    RunTasks();
    for (const weather::Alert& alert : forecast.Alert) {
        expected.push_back("SoundAssist: boip");
        expected.push_back("SpeakAssist: " + alert.Event + " " + alert.Description);
    }
    EXPECT_EQ(assist_->Recorded(), expected);
    EXPECT_NE(ServerLog().find("&lat=50.850000&lon=4.350000&"), std::string::npos);
}

// Regression: "Start", the alert table's first column, was indented by the room the list view
// keeps for an image at the start of its first column, though only "Event" cells have one. The
// columns show in their order, each text at its cell's edge, the icons in "Event".
TEST_F(WeatherDialogTest, TheAlertColumnsShowInOrderWithStartAtItsCellsEdge) {
    OnAlertTable([this](gui::TableView& table) {
        HWND part = table.NormalListView();
        HWND header = ListView_GetHeader(part);
        const int count = Header_GetItemCount(header);
        ASSERT_EQ(count, 5);
        std::vector<int> order(count);
        ASSERT_TRUE(ListView_GetColumnOrderArray(part, count, order.data()));
        const weather::Alert& first = cache_->Record().Alert.at(0);
        const std::vector<std::string> titles{"Start", "End", "Event", "Sender", "Tags"};
        const std::vector<std::string> texts{weather::YMDHM(first.Start), weather::YMDHM(first.End),
                                             first.Event, first.Sender,
                                             data::JoinWords(first.Tags)};
        for (int position = 0; position < count; ++position) {
            const int subItem = order[position];
            wchar_t title[64] = {};
            HDITEMW item{.mask = HDI_TEXT, .pszText = title, .cchTextMax = 64};
            ASSERT_TRUE(Header_GetItem(header, subItem, &item));
            EXPECT_EQ(win::Narrow(title), titles[position]) << position;
            wchar_t text[256] = {};
            ListView_GetItemText(part, 0, subItem, text, 256);
            EXPECT_EQ(win::Narrow(text), texts[position]) << position;
        }
        // The text of "Start" begins within a few pixels of its column's edge, well short of the
        // width of an image.
        RECT column{}, label{};
        ASSERT_TRUE(Header_GetItemRect(header, order[0], &column));
        ASSERT_TRUE(ListView_GetSubItemRect(part, 0, order[0], LVIR_LABEL, &label));
        EXPECT_LT(label.left - column.left, table.IntFrom96DPI(16))
            << "label at " << label.left << ", column at " << column.left;
    });
}

// Regression: the site buttons were held to 100 pixels, too narrow for "AccuWeather" and
// "WorldWeather", and in one row they made the dialog wider than a screen of 1280 pixels at 144
// dots per inch, so it opened partly off the screen. Each button is as wide as its text wants and
// the dialog lies within the work area; run under the 144-DPI prefix too.
TEST_F(WeatherDialogTest, TheDialogOpensWithinTheWorkAreaWithEverySiteButtonWhole) {
    const data::Result<int> result = Run([](const Shown& shown) {
        RECT window{};
        ASSERT_TRUE(::GetWindowRect(shown.dialog.Handle(), &window));
        MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
        ASSERT_TRUE(::GetMonitorInfoW(
            ::MonitorFromWindow(shown.dialog.Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor));
        const RECT& work = monitor.rcWork;
        EXPECT_GE(window.left, work.left);
        EXPECT_GE(window.top, work.top);
        EXPECT_LE(window.right, work.right);
        EXPECT_LE(window.bottom, work.bottom);
        int sites = 0;
        for (gui::PushButton* button : All<gui::PushButton>(shown.dialog)) {
            if (button->Text() == "OK" || button->Text() == " help") continue;
            ++sites;
            SIZE ideal{};
            ASSERT_TRUE(::SendMessageW(button->Handle(), BCM_GETIDEALSIZE, 0,
                                       reinterpret_cast<LPARAM>(&ideal)));
            RECT bounds{};
            ASSERT_TRUE(::GetWindowRect(button->Handle(), &bounds));
            EXPECT_GE(bounds.right - bounds.left, ideal.cx) << button->Text();
            // Within the dialog: no button hangs past its edge.
            EXPECT_LE(bounds.right, window.right) << button->Text();
        }
        EXPECT_EQ(sites, 8);
        // The eight tabs side by side, none behind the strip's arrows.
        HWND strip = ::FindWindowExW(shown.tabs->Handle(), nullptr, WC_TABCONTROLW, nullptr);
        ASSERT_TRUE(strip);
        RECT last{}, client{};
        ASSERT_TRUE(TabCtrl_GetItemRect(strip, 7, &last));
        ASSERT_TRUE(::GetClientRect(strip, &client));
        EXPECT_LE(last.right, client.right);
    });
    ASSERT_TRUE(ran_);
    ASSERT_TRUE(result.has_value());
}

// Regression: at the dialog's least size a graph page showed only the top of its first chart.
TEST_F(WeatherDialogTest, AGraphPageShowsAWholeChartFromTopToBottom) {
    const data::Result<int> result = Run([](const Shown& shown) {
        for (int page : {4, 5, 6}) {
            (void)shown.tabs->SetCurrentIndex(page);
            auto scrolls = All<gui::ScrollView>(shown.Page(page));
            auto charts = All<gui::ImageView>(shown.Page(page));
            ASSERT_EQ(scrolls.size(), 1u) << page;
            ASSERT_FALSE(charts.empty()) << page;
            RECT view{}, chart{};
            ASSERT_TRUE(::GetClientRect(scrolls[0]->Handle(), &view));
            ASSERT_TRUE(::GetClientRect(charts[0]->Handle(), &chart));
            EXPECT_GE(view.bottom, chart.bottom) << page;
            // Regression: the charts' right-hand scale (the % of the precipitation chart) lay
            // beyond the page's right edge, behind a horizontal scroll bar.
            for (gui::ImageView* each : charts) {
                RECT bounds{};
                ASSERT_TRUE(::GetWindowRect(each->Handle(), &bounds));
                ::MapWindowPoints(nullptr, scrolls[0]->Handle(), reinterpret_cast<POINT*>(&bounds),
                                  2);
                EXPECT_LE(bounds.right, view.right) << page;
            }
        }
    });
    ASSERT_TRUE(ran_);
    ASSERT_TRUE(result.has_value());
}

// Regression: "Start" and "End" were 100 pixels, too narrow for a date with its weekday and
// time. Every alert's times show whole, at whatever DPI the test runs.
TEST_F(WeatherDialogTest, TheAlertTimesShowWhole) {
    OnAlertTable([](gui::TableView& table) {
        HWND part = table.NormalListView();
        HWND header = ListView_GetHeader(part);
        const int count = Header_GetItemCount(header);
        std::vector<int> order(count);
        ASSERT_TRUE(ListView_GetColumnOrderArray(part, count, order.data()));
        for (int row = 0; row < ListView_GetItemCount(part); ++row) {
            for (int position : {0, 1}) {
                wchar_t text[256] = {};
                ListView_GetItemText(part, row, order[position], text, 256);
                const int needed = ListView_GetStringWidth(part, text);
                RECT label{};
                ASSERT_TRUE(
                    ListView_GetSubItemRect(part, row, order[position], LVIR_LABEL, &label));
                // The list view keeps a few pixels of padding on each side of a cell's text.
                EXPECT_GE(label.right - label.left, needed + table.IntFrom96DPI(12))
                    << row << " " << win::Narrow(text);
            }
        }
    });
}

// Regression: the list view drew the image of the selected row blended with the selection's
// blue, so the current "Yellow wind warning" showed a grey-green mark. The mark keeps its yellow.
TEST_F(WeatherDialogTest, TheCurrentAlertsMarkKeepsItsColour) {
    OnAlertTable([](gui::TableView& table) {
        HWND part = table.NormalListView();
        ASSERT_EQ(table.CurrentIndex(), 0);
        ::SetFocus(part);
        ::RedrawWindow(part, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        // "Event" is the view's first column: its icon stands at the start of the row.
        RECT icon{};
        ASSERT_TRUE(ListView_GetSubItemRect(part, 0, 0, LVIR_ICON, &icon));
        HDC dc = ::GetDC(part);
        const COLORREF seen =
            ::GetPixel(dc, icon.left + (icon.right - icon.left) / 5, (icon.top + icon.bottom) / 2);
        ::ReleaseDC(part, dc);
        // The mark's tile: (220, 190, 0).
        EXPECT_NEAR(GetRValue(seen), 220, 12);
        EXPECT_NEAR(GetGValue(seen), 190, 12);
        EXPECT_NEAR(GetBValue(seen), 0, 12);
    });
}

TEST_F(WeatherDialogTest, TheWeatherButtonClosesTheDialogAndOpensTheForecastOfThePlace) {
    const data::Result<int> result = Run([](const Shown& shown) {
        shown.Click("Weather");
        EXPECT_FALSE(shown.Open());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, gui::DlgCmdCancel);
    EXPECT_TRUE(opened_.empty()) << "opened on a task of its own";
    RunTasks();  // the alerts' speech, then the website
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(opened_[0].starts_with("https://"));
    EXPECT_TRUE(opened_[0].ends_with("/weather/today/l/50.850000,4.350000")) << opened_[0];
}

// The service refused with its code as text: the message is shown, nothing is spoken, and the
// dialog opens on the empty record without alerts.
TEST_F(WeatherDialogTest, ARefusalIsShownAndTheDialogOpensWithoutAlerts) {
    Serve("blocked");
    const data::Result<int> result = Run([](const Shown& shown) {
        ASSERT_EQ(shown.tabs->PageCount(), 8);
        EXPECT_EQ(shown.Page(7).Image(), ResourceIcon("ok"));
        ASSERT_NE(shown.alertBox, nullptr);
        EXPECT_EQ(shown.alertBox->Text(), kNoAlertText);
        auto tables = All<gui::TableView>(shown.Page(7));
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->ItemCount(), 0);
        EXPECT_EQ(tables[0]->CurrentIndex(), -1);
        // Nothing to draw a minute, an hour or a day: those pages stay empty.
        for (int page : {4, 5, 6})
            EXPECT_TRUE(All<gui::ImageView>(shown.Page(page)).empty()) << page;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Note: Your account is temporary blocked due to exceeding "
                                       "of requests limitation of your subscription type."});
    EXPECT_TRUE(assist_->Recorded().empty());
    EXPECT_TRUE(tasks_.empty());
}

// Without a place the user is told, and why no place could be found where the service's settings
// file is missing (regression: it said only that the coordinates were not set).
TEST_F(WeatherDialogTest, WithoutBothCoordinatesAWarningAndNoRequest) {
    const std::string warning =
        "Note: !Unknown weather forecast location\n(Latitude and Longitude not specified in "
        "settings)";
    const struct {
        std::string unavailable, note;
    } cases[] = {
        {"", warning},
        {R"(weather service key not configured (in "C:\k\WeatherService.ini"))",
         warning + "\nThe place cannot be looked up: weather service key not configured (in "
                   R"("C:\k\WeatherService.ini"))"},
    };
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] { settings.Weather.coordinates = {4.35, 0}; });
    for (const auto& c : cases) {
        const std::size_t asked = asker_->Asked().size();
        WeatherDialogServices services = services_;
        services.unavailable = c.unavailable;
        const std::string before = ServerLog();
        data::Result<int> result = 0;
        testing::RunInsideForm([&] { result = RunWeatherDialog(area_.Context(), services); });
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, -1);
        ASSERT_EQ(asker_->Asked().size(), asked + 1);
        EXPECT_EQ(asker_->Asked().back(), c.note);
        EXPECT_EQ(ServerLog(), before);
        EXPECT_TRUE(assist_->Recorded().empty());
    }
}

// About ▸ "Weather" to the shown dialog with a fresh fetch of the recorded forecast, the nine
// charts written and the tables built; the goal is under 1.5 s. Run with
// --gtest_also_run_disabled_tests.
TEST_F(WeatherDialogTest, DISABLED_BenchOpeningToTheShownDialog) {
    for (int run = 0; run < 5; ++run) {
        Serve("ok");
        std::chrono::steady_clock::duration took{};
        testing::RunInsideForm([&] {
            const auto start = std::chrono::steady_clock::now();
            (void)RunWeatherDialog(area_.Context(), services_, [&](gui::Dialog& dialog) {
                dialog.Synchronize([&] {
                    took = std::chrono::steady_clock::now() - start;
                    dialog.Cancel();
                });
            });
        });
        tasks_.clear();
        std::printf("opening to the shown dialog: %lld ms\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    }
}

// Each tab in turn, for a look at 96 and 144 dots per inch.
TEST_F(WeatherDialogTest, WeatherDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    (void)Run([](const Shown& shown) {
        for (int i = 0; i < shown.tabs->PageCount(); ++i) {
            (void)shown.tabs->SetCurrentIndex(i);
            gui::testing::KeepUpForLooking();
        }
    });
}

}  // namespace
}  // namespace kestrel
