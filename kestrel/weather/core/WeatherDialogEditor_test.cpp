/*
 * Drives the editor through a cache and client over a fake transport, so that the service's reply
 * is a text chosen by the test. Each test builds its own DialogWorld, opens an editor on it and
 * compares what the editor gives. The world has to outlive the editor, which points into the
 * world's cache. Where a test goes on to use the editor, it stops at once if Open gave nothing.
 */
#include "kestrel/weather/core/WeatherDialogEditor.h"

#include <gtest/gtest.h>

#include "weather/FakeTransport.h"
#include "weather/TestData.h"

namespace kestrel {
namespace {

// A refusal that carries a message and no forecast, so the note has a text while the alerts stay
// empty.
constexpr std::string_view kBlocked =
    R"({"cod":"429", "message": "Your account is temporary blocked"})";

// The service, cache and settings of one test. Members are built in the order written, so the
// service exists before the cache's client takes a share of it; the test keeps its own share to
// count the requests afterwards. The answer is set in the constructor, ahead of any Open. An empty
// reply stands for the recorded forecast, so a test that wants no data passes the text "{}"
// instead.
struct DialogWorld {
    std::shared_ptr<weather::FakeTransport> service = std::make_shared<weather::FakeTransport>();
    // The clock gives the same noon at every call, so no time passes for the cache during a test.
    weather::ForecastCache cache{
        std::make_shared<weather::Client>(weather::TestServiceSettings(), service),
        [] { return data::Time::Date(2026, 12, 15, 12, 0); }};
    WeatherSettings settings{.Country = "BE", .Location = "Brussels", .coordinates = {4.35, 50.85}};

    explicit DialogWorld(std::string_view reply = {}) {
        service->Answer("/data/2.5/onecall", 200,
                        reply.empty() ? weather::RecordedForecast() : std::string(reply));
    }
};

TEST(WeatherDialogEditor, APlaceNeedsBothCoordinates) {
    struct Case {
        double lon, lat;
        bool opens;
    };
    for (const Case& c : {Case{4.35, 0, false}, Case{0, 50.85, false}, Case{0, 0, false},
                          Case{4.35, 0.000001, true}, Case{-0.000001, 50.85, true}}) {
        // A new world for each case starts the request count at 0 and keeps an earlier case's
        // forecast out of the cache.
        DialogWorld world;
        world.settings.coordinates = {c.lon, c.lat};
        EXPECT_EQ(WeatherDialogEditor::Open(world.cache, world.settings).has_value(), c.opens)
            << c.lon << " " << c.lat;
        EXPECT_EQ(world.service->Requests().size(), c.opens ? 1u : 0u);
    }
}

TEST(WeatherDialogEditor, TheRecordedForecastIsSpokenAndItsAlertsAnnounced) {
    DialogWorld world;
    auto editor = WeatherDialogEditor::Open(world.cache, world.settings);
    ASSERT_TRUE(editor);
    // Compares addresses, not contents: the editor must read the cache's own record.
    EXPECT_EQ(&editor->Forecast(), &world.cache.Record());
    EXPECT_TRUE(editor->Summary().has_value());
    EXPECT_FALSE(editor->Note().has_value());
    const std::vector<std::string> said = editor->Announcements();
    ASSERT_EQ(said.size(), 3u);
    for (std::size_t i = 0; i < said.size(); ++i) {
        const weather::Alert& alert = editor->Forecast().Alert[i];
        EXPECT_EQ(said[i], alert.Event + " " + alert.Description);
    }
    EXPECT_EQ(editor->Tabs().back(), (WeatherTab{"Alerts", "Alerts", "alert"}));
    EXPECT_EQ(editor->FirstAlert(), 0);
}

// A refusal is shown, not spoken, and the dialog still opens on what the record holds.
TEST(WeatherDialogEditor, AMessageOfTheServiceIsShownInsteadOfTheSummary) {
    struct Case {
        std::string_view reply;
        std::optional<std::string> summary, note;
    };
    // In order: a refusal; a message of blanks alone, which counts as none; a temperature without
    // conditions, where the tie 17.5 goes to the even 18; and an empty object, whose temperature
    // stays 0.
    const Case cases[] = {
        {kBlocked, std::nullopt, "Your account is temporary blocked"},
        {R"({"message": " \t ", "current": {"temp": -0.3, "weather": [{"description": "mist"}]}})",
         "mist -0 °C", std::nullopt},
        {R"({"current": {"temp": 17.5}})", "18 °C", std::nullopt},
        {"{}", "0 °C", std::nullopt},
    };
    for (const Case& c : cases) {
        DialogWorld world(c.reply);
        auto editor = WeatherDialogEditor::Open(world.cache, world.settings);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->Summary(), c.summary) << c.reply;
        EXPECT_EQ(editor->Note(), c.note) << c.reply;
        EXPECT_TRUE(editor->Announcements().empty());
        EXPECT_EQ(editor->FirstAlert(), std::nullopt);
    }
}

TEST(WeatherDialogEditor, TabsInOrderWithTheirIcons) {
    // An empty object leaves the record without alerts, hence the "ok" icon on the last tab.
    DialogWorld world("{}");
    auto editor = WeatherDialogEditor::Open(world.cache, world.settings);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Tabs(), (std::vector<WeatherTab>{{"Current", "Current", "weather"},
                                                       {"Minutely", "Per Minute", "weather"},
                                                       {"Hourly", "Per Hour", "weather"},
                                                       {"Daily", "Per Day", "weather"},
                                                       {"MinutelyGraph", "Per Minute", "bar chart"},
                                                       {"HourlyGraph", "Per Hour", "bar chart"},
                                                       {"DailyGraph", "Per Day", "bar chart"},
                                                       {"Alerts", "Alerts", "ok"}}));
}

TEST(WeatherDialogEditor, TheWebsitesAndTheForecastOfThePlace) {
    DialogWorld world;
    auto editor = WeatherDialogEditor::Open(world.cache, world.settings);
    ASSERT_TRUE(editor);
    const std::vector<WeatherSite> sites = editor->Sites();
    std::vector<std::string_view> texts;
    for (const WeatherSite& site : sites) {
        texts.push_back(site.text);
        EXPECT_TRUE(site.address.starts_with("https://")) << site.address;
    }
    EXPECT_EQ(texts, (std::vector<std::string_view>{"Google", "Weather", "AccuWeather", "MeteoBlue",
                                                    "WorldWeather", "WeatherBug", "Sat24",
                                                    "TimeAndDate"}));
    EXPECT_TRUE(sites[0].address.ends_with("/search?q=weather"));
    // The latitude stands first here, although the settings hold the longitude first.
    EXPECT_TRUE(sites[1].address.ends_with("/weather/today/l/50.850000,4.350000"));
    EXPECT_TRUE(sites[7].address.ends_with("/weather/"));
}

TEST(WeatherDialogEditor, TheAlertBoxFollowsTheCurrentAlert) {
    DialogWorld world;
    auto editor = WeatherDialogEditor::Open(world.cache, world.settings);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->AlertText(), kNoAlertText);
    EXPECT_FALSE(editor->AlertChosen());
    // One editor goes through all the steps, so their order matters. The number 99 marks the text
    // from before any choice. With three alerts, -1 and 3 are refused and leave that text; row 1
    // is taken; the second -1 leaves alert 1 showing; row 0 then replaces it.
    struct Step {
        int row;
        bool chosen;
        std::size_t shown;  // the alert whose description shows
    };
    for (const Step& step : {Step{-1, false, 99}, Step{3, false, 99}, Step{1, true, 1},
                             Step{-1, false, 1}, Step{0, true, 0}}) {
        EXPECT_EQ(editor->ChooseAlert(step.row), step.chosen) << step.row;
        if (step.shown == 99) {
            EXPECT_EQ(editor->AlertText(), kNoAlertText);
        } else {
            EXPECT_EQ(editor->AlertText(), editor->Forecast().Alert[step.shown].Description);
            // A refused row does not take back an earlier choice, so the flag is still true after
            // the second -1.
            EXPECT_TRUE(editor->AlertChosen());
        }
    }
}

}  // namespace
}  // namespace kestrel
