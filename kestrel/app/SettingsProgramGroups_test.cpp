#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/containers/groupbox.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/slider.h"
#include "gui/core/form.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/app/SettingsProgram.h"
#include "kestrel/app/TestProgram_test.h"
#include "kestrel/books/SettingsBooksGroups.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/media/SettingsMediaPlayerGroups.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/WeatherCheckFakes.h"
#include "kestrel/weather/SettingsWeatherGroup.h"

namespace kestrel {
namespace {

namespace decl = gui::decl;
using namespace std::chrono_literals;

// Hands posted actions to the toolkit's synchronise queue, which the test's pumps drain.
class SynchronizePoster : public Poster {
  public:
    bool Post(std::function<void()> action) override {
        gui::Synchronize(std::move(action));
        return true;
    }
};

using gui::testing::All;

bool Pump(const std::function<bool()>& done) {
    return gui::testing::PumpUntil(done, 10000);
}

// The groups of this file on a page of their own, as the Settings tab flows them, over a settings
// record set to known values, with a scripted asker, recorded speech, a fake place lookup, a clock
// that moves only when told and counted tasks. One page serves the tests that need no page built
// over a record of their own (building one costs a second or two under Wine): each such test
// finds it showing the record again, its place lookups, forecast resets and sound folder choices
// counted from its start.
class SettingsProgramGroupsTest : public ::testing::Test {
  protected:
    // What the pages take of the program, and the shared page, kept to the suite's end.
    struct Suite {
        std::shared_ptr<RecordingPlaceLookup> lookup = std::make_shared<RecordingPlaceLookup>();
        ManualSleepClock clock;
        CountedTasks tasks;
        TestSpeech speech;
        TestWeather weather;
        CurrentPaths current;
        TestAreaContext area{kestrelSettings()};
        SettingsPageServices services{.area = area.Context(),
                                      .speech = speech,
                                      .weather = weather,
                                      .sleep = clock.Sleeper(),
                                      .spawn = tasks.Spawner(),
                                      .current = current};
        std::vector<std::shared_ptr<SettingsGroups>> groups;
        std::unique_ptr<gui::MainWindow> window;
        Suite() {
            weather.places = lookup;
            speech.soundFileIDs =
                std::vector<std::string>{"", "axish", "blib", "boip", "note", "zap1"};
            lookup->Know("ByName: Gent,BE", {3.7174, 51.0543});
            lookup->Know("ByZipcode: 9000 BE", {3.7, 51.05});
        }
        ~Suite() {
            clock.Advance(std::chrono::hours(1));
            (void)Pump([&] { return tasks.Ended() == tasks.Spawned(); });
            if (window) window->Dispose();
            window.reset();
        }
    };

    static void TearDownTestSuite() {
        std::shared_ptr<Poster> previous = SetPoster(std::make_shared<SynchronizePoster>());
        suite_.reset();
        SetPoster(previous);
    }

    static Suite& TheSuite() {
        if (!suite_) suite_ = std::make_unique<Suite>();
        return *suite_;
    }

    void SetUp() override {
        InitGui();
        previousPoster_ = SetPoster(std::make_shared<SynchronizePoster>());

        KestrelSettings& settings = kestrelSettings();
        settings.Weather = {.Country = "BE: Belgium"};
        settings.Font = {.Family = "Segoe UI", .PointSize = 10};
        settings.Sound.Query = "note";
        settings.Sound.Announcement = "blib";
        settings.Visual.ShowHiddenFiles = false;
        settings.Visual.EXIF = true;
        settings.RTE.Items() = {"2024-03-21 10:00:00\r\nindex out of range\r\nstack",
                                "2024-03-22 11:00:00\r\nnull pointer\r\nstack"};
        // The page is built while the program starts, as the main window is.
        SetPsMain(ProgramState::Starting);
    }
    void TearDown() override {
        // Every check and preview still waiting ends; what they hand to the GUI thread runs.
        clock_.Advance(std::chrono::hours(1));
        EXPECT_TRUE(Pump([&] { return tasks_.Ended() == tasks_.Spawned(); }));
        // What the last of them handed over runs now, not in the next test over the shared page.
        gui::detail::RunSynchronized();
        EXPECT_EQ(tasks_.Ended(), tasks_.Spawned());
        if (fresh_) fresh_->Dispose();
        fresh_.reset();
        SetPoster(previousPoster_);
        SetPsMain(ProgramState::Starting);
        kestrelSettings().RTE.Items().clear();
    }

    // The shared page, shown again over the record as the test set it.
    void Build() {
        if (!suite_->window) {
            suite_->groups = PagesGroups(services_);
            ASSERT_NO_FATAL_FAILURE(suite_->window = Made(suite_->groups, {1100, 900}));
        } else {
            ASSERT_NO_FATAL_FAILURE(
                gui::testing::ResetBindersOf(All<gui::GroupBox>(*suite_->window)));
            gui::testing::PumpQueued();
        }
        window_ = suite_->window.get();
        groups_ = &suite_->groups;
        Started();
    }
    // A page of the test's own, built over the record as the test set it: for what a page
    // keeps from its build (the font it puts back, the place it found, whether there were
    // reports), and for a look.
    void BuildFresh(gui::Size size = {1100, 900}) {
        freshGroups_ = PagesGroups(services_);
        ASSERT_NO_FATAL_FAILURE(fresh_ = Made(freshGroups_, size));
        window_ = fresh_.get();
        groups_ = &freshGroups_;
        Started();
    }
    // The program's groups between the books' and the media player's, and the last ones.
    static std::vector<std::shared_ptr<SettingsGroups>> PagesGroups(
        const SettingsPageServices& services) {
        std::vector<std::shared_ptr<SettingsGroups>> groups = ProgramSettingsGroups(services);
        std::erase_if(groups, [](const std::shared_ptr<SettingsGroups>& each) {
            return dynamic_cast<SettingsBooksGroups*>(each.get()) ||
                   dynamic_cast<SettingsMediaPlayerGroups*>(each.get());
        });
        return groups;
    }
    std::unique_ptr<gui::MainWindow> Made(std::vector<std::shared_ptr<SettingsGroups>>& page,
                                          gui::Size size) {
        std::vector<decl::Widget> groups;
        for (const std::shared_ptr<SettingsGroups>& part : page)
            for (decl::Widget& group : part->Description())
                groups.push_back(std::move(group));
        auto built =
            decl::MainWindow{
                .Children = {decl::ScrollView{.Layout = decl::Flow{}, .Children = groups}},
                .Layout = decl::VBox{},
                .Size = {size.Width, size.Height},
                .Title = "Settings groups"}
                .Create();
        EXPECT_TRUE(built) << built.error().Text();
        if (!built) return nullptr;
        gui::testing::PumpQueued();
        return std::move(*built);
    }
    // The page stands: what its build started (the error list's first choice) has ended, the
    // program runs, and the counts start.
    void Started() {
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(Pump([&] { return tasks_.Ended() == tasks_.Spawned(); }));
        SetPsMain(ProgramState::Running);
        builtTasks_ = tasks_.Spawned();
        lookupsBefore_ = lookup_->Calls().size();
        weather_.forgets = 0;
        speech_.selects = 0;
    }
    // Tasks started since the page was built.
    int Spawned() { return tasks_.Spawned() - builtTasks_; }
    // The places looked up since the page was built.
    std::vector<std::string> Lookups() const {
        std::vector<std::string> calls = lookup_->Calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(lookupsBefore_));
        return calls;
    }
    // The weather group of the page the test looks at.
    const SettingsWeatherGroup* Weather() const {
        for (const std::shared_ptr<SettingsGroups>& each : *groups_)
            if (auto* weather = dynamic_cast<SettingsWeatherGroup*>(each.get())) return weather;
        return nullptr;
    }
    gui::GroupBox& Group(const std::string& title) {
        for (gui::GroupBox* group : All<gui::GroupBox>(*window_))
            if (group->Title() == title) return *group;
        ADD_FAILURE() << "no group " << title;
        return *All<gui::GroupBox>(*window_).front();
    }
    template <class W>
    W& In(const std::string& title, size_t index = 0) {
        std::vector<W*> found = All<W>(Group(title));
        EXPECT_LT(index, found.size()) << title;
        return *found.at(index);
    }
    void Click(gui::PushButton& button) { button.SendMessage(BM_CLICK, 0, 0); }

    static inline std::unique_ptr<Suite> suite_;
    // The suite's, under the names the tests use.
    Suite& suiteRef_ = TheSuite();
    std::shared_ptr<RecordingPlaceLookup>& lookup_ = suiteRef_.lookup;
    ManualSleepClock& clock_ = suiteRef_.clock;
    CountedTasks& tasks_ = suiteRef_.tasks;
    TestSpeech& speech_ = suiteRef_.speech;
    TestWeather& weather_ = suiteRef_.weather;
    const SettingsPageServices& services_ = suiteRef_.services;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
    std::shared_ptr<Poster> previousPoster_;
    std::unique_ptr<gui::MainWindow> fresh_;
    std::vector<std::shared_ptr<SettingsGroups>> freshGroups_;
    gui::MainWindow* window_ = nullptr;                               // the page the test looks at
    std::vector<std::shared_ptr<SettingsGroups>>* groups_ = nullptr;  // its groups
    int builtTasks_ = 0;
    std::size_t lookupsBefore_ = 0;
};

TEST_F(SettingsProgramGroupsTest, TheGroupsComeInTheirOrderWithTheirSizes) {
    ASSERT_NO_FATAL_FAILURE(Build());
    std::vector<std::string> titles;
    for (gui::GroupBox* group : All<gui::GroupBox>(*window_))
        titles.push_back(group->Title());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Email providers", "Email options", "Weather Forecast",
                                        "Display Font", "Display", "Files", "Editor", "Sound",
                                        "Units", "Run Time Errors", "Run Programs", "Help"}));
    EXPECT_EQ(Group("Weather Forecast").MaxSize(), (gui::Size{800, 0}));
    EXPECT_EQ(Group("Run Time Errors").MinSize(), (gui::Size{400, 100}));
    EXPECT_EQ(Group("Help").MaxSize(), (gui::Size{200, 200}));
    // The weather group ends with its "use defaults" button; the country list is the full one.
    EXPECT_EQ(All<gui::PushButton>(Group("Weather Forecast")).back()->Text(), "use defaults");
    EXPECT_EQ(In<gui::ComboBox>("Weather Forecast").Text(), "BE: Belgium");
    EXPECT_EQ(In<gui::PushButton>("Help").Text(), " help");
}

TEST_F(SettingsProgramGroupsTest, ABurstOfEditsLooksThePlaceUpOnceTwoSecondsAfterTheLast) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& location = In<gui::LineEdit>("Weather Forecast");
    int checks = 0;
    for (const char* typed : {"G", "e", "n", "t"}) {
        testing::TypeInto(location.Handle(), typed);
        ASSERT_TRUE(clock_.WaitForSleepers(++checks));
        clock_.Advance(500ms);
    }
    // The last edit came at 1.5 s; at 3.499 s the three before it have ended, none looked up.
    clock_.Advance(1499ms);
    ASSERT_TRUE(tasks_.WaitForEnded(builtTasks_ + 3));
    // What the ended checks handed to the GUI thread has run.
    gui::testing::PumpQueued();
    EXPECT_TRUE(Lookups().empty());
    clock_.Advance(1ms);
    ASSERT_TRUE(
        Pump([&] { return tasks_.Ended() == builtTasks_ + 4 && !assist_->Recorded().empty(); }));
    EXPECT_EQ(Lookups(), std::vector<std::string>{"ByName: Gent,BE"});
    EXPECT_EQ(kestrelSettings().Weather.coordinates.lat, 51.0543);
    ASSERT_NE(Weather(), nullptr);
    EXPECT_EQ(Weather()->Previous().Location, "Gent");
    // The program's forecast is forgotten, so the weather dialog fetches the new place's.
    EXPECT_EQ(weather_.forgets, 1);
    // The binder was reset: the number edits show the place found.
    EXPECT_EQ(In<gui::NumberEdit>("Weather Forecast", 0).Value(), 51.0543);
    EXPECT_EQ(In<gui::NumberEdit>("Weather Forecast", 1).Value(), 3.7174);
    EXPECT_EQ(assist_->Recorded(),
              std::vector<std::string>{"SpeakAssist: New Weather location selected"});
}

TEST_F(SettingsProgramGroupsTest, APostalCodeGoesWithTheCountryCodeAndABlankMakesItAName) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& location = In<gui::LineEdit>("Weather Forecast");
    for (const char* text : {"9000", " 9000"}) {
        ASSERT_TRUE(location.SetText(text));
        ASSERT_TRUE(clock_.WaitForSleepers(1));
        clock_.Advance(2s);
        ASSERT_TRUE(Pump([&] { return tasks_.Ended() == tasks_.Spawned(); }));
        gui::testing::PumpQueued();
    }
    EXPECT_EQ(Lookups(), (std::vector<std::string>{"ByZipcode: 9000 BE", "ByName: 9000,BE"}));
    EXPECT_EQ(kestrelSettings().Weather.coordinates.lon, 0);
    EXPECT_EQ(assist_->Recorded().back(), "SpeakAssist: Unknown location");
}

TEST_F(SettingsProgramGroupsTest, UseDefaultsForgetsThePlaceAndLooksNothingUp) {
    kestrelSettings().Weather = {
        .Country = "BE: Belgium", .Location = "Gent", .coordinates = {3.7, 51.0}};
    ASSERT_NO_FATAL_FAILURE(BuildFresh());
    asker_->Push(true);
    Click(*All<gui::PushButton>(Group("Weather Forecast")).back());
    ASSERT_TRUE(Pump([&] { return !asker_->Asked().empty(); }));
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Restore default weather location"});
    EXPECT_EQ(kestrelSettings().Weather.Location, "");
    EXPECT_EQ(kestrelSettings().Weather.coordinates.lat, 0);
    EXPECT_EQ(In<gui::LineEdit>("Weather Forecast").Text(), "");
    gui::testing::PumpQueued();
    EXPECT_EQ(Spawned(), 0);
}

TEST_F(SettingsProgramGroupsTest, CancellingTheFontQuestionPutsTheOldSizeBack) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& size = In<gui::Slider>("Display Font");
    EXPECT_EQ(size.Value(), 10);
    asker_->Push(std::string());  // Cancel gives the empty default answer
    size.SetValue(14);
    ASSERT_TRUE(Pump([&] { return !asker_->Asked().empty() && size.Value() == 10; }));
    EXPECT_EQ(asker_->Asked().front().rfind("Question: This will be the new display fontstyle", 0),
              0u);
    EXPECT_EQ(kestrelSettings().Font.PointSize, 10);
    // The whole group was written: the family, which is no font of this system, stays.
    EXPECT_EQ(In<gui::ComboBox>("Display Font").Text(), "Segoe UI");
    // The group writes a moment after a change: one the reset made has been written by now.
    ASSERT_TRUE(Pump([&] { return gui::testing::BindersSettled(All<gui::GroupBox>(*window_)); }));
    gui::testing::PumpQueued();
    EXPECT_EQ(asker_->Asked().size(), 1u);  // the reset asks nothing
}

TEST_F(SettingsProgramGroupsTest, UseDefaultsForTheFontAsksNoQuestion) {
    kestrelSettings().Font = {.Family = "Segoe UI", .PointSize = 14, .Bold = true};
    ASSERT_NO_FATAL_FAILURE(BuildFresh());
    asker_->Push(true);
    Click(*All<gui::PushButton>(Group("Display Font")).back());
    ASSERT_TRUE(Pump([&] { return In<gui::Slider>("Display Font").Value() == 10; }));
    ASSERT_TRUE(Pump([&] { return gui::testing::BindersSettled(All<gui::GroupBox>(*window_)); }));
    gui::testing::PumpQueued();
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Confirm: Restore default display font settings"});
    EXPECT_FALSE(kestrelSettings().Font.Bold);
}

TEST_F(SettingsProgramGroupsTest, ASoundChosenWhileStartingPlaysNothing) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& query = In<gui::ComboBox>("Sound", 0);
    EXPECT_EQ(query.Text(), "note");
    SetPsMain(ProgramState::Starting);
    ASSERT_TRUE(query.SetCurrentIndex(1));  // "axish"
    ASSERT_TRUE(Pump([] { return kestrelSettings().Sound.Query == "axish"; }));
    gui::testing::PumpQueued();
    EXPECT_EQ(Spawned(), 0);

    // Regression: the preview waited 100 ms on a task for the binder's write, then played what
    // the record held; it plays the chooser's choice at once, with no task.
    SetPsMain(ProgramState::Running);
    ASSERT_TRUE(query.SetCurrentIndex(5));  // "zap1"
    EXPECT_EQ(assist_->Recorded(), std::vector<std::string>{"SoundAssist: zap1"});
    EXPECT_EQ(Spawned(), 0);
}

TEST_F(SettingsProgramGroupsTest, TheErrorListShowsAReportAndIsCleared) {
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& list = In<gui::ComboBox>("Run Time Errors");
    EXPECT_EQ(list.Text(), "");
    ASSERT_TRUE(list.SetCurrentIndex(1));
    ASSERT_TRUE(Pump([&] { return !asker_->Asked().empty(); }));
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Note: 2024-03-22 11:00:00\r\nnull pointer\r\nstack"});

    auto& clear = In<gui::PushButton>("Run Time Errors", 0);
    EXPECT_EQ(clear.Text(), "Clear list");
    EXPECT_TRUE(clear.Enabled());
    Click(clear);
    ASSERT_TRUE(Pump([&] { return kestrelSettings().RTE.Items().empty(); }));
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST_F(SettingsProgramGroupsTest, WithoutReportsTheErrorButtonsStayDisabled) {
    kestrelSettings().RTE.Items().clear();
    ASSERT_NO_FATAL_FAILURE(BuildFresh());
    for (gui::PushButton* button : All<gui::PushButton>(Group("Run Time Errors")))
        EXPECT_FALSE(button->Enabled()) << button->Text();
}

TEST_F(SettingsProgramGroupsTest, HiddenFilesReachTheMirrorAndGeoTagsFollowExif) {
    ASSERT_NO_FATAL_FAILURE(Build());
    std::vector<gui::CheckBox*> boxes = All<gui::CheckBox>(Group("Display"));
    ASSERT_EQ(boxes.size(), 10u);
    boxes[7]->SetChecked(true);  // "Show hidden files"
    ASSERT_TRUE(Pump([] { return FileRules().showHidden.load(); }));
    EXPECT_TRUE(kestrelSettings().Visual.ShowHiddenFiles);
    EXPECT_TRUE(boxes[9]->Enabled());
    boxes[8]->SetChecked(false);  // EXIF off
    ASSERT_TRUE(Pump([&] { return !boxes[9]->Enabled(); }));
    EXPECT_FALSE(kestrelSettings().Visual.EXIF);
    // Both back as they were: the program's record outlives this test, and the tests after it
    // read the EXIF of their pictures.
    boxes[8]->SetChecked(true);
    ASSERT_TRUE(Pump([] { return kestrelSettings().Visual.EXIF; }));
    boxes[7]->SetChecked(false);
    ASSERT_TRUE(Pump([] { return !FileRules().showHidden.load(); }));
}

TEST_F(SettingsProgramGroupsTest, TheButtonsOpenTheFontsTheRegionalSettingsAndTheSoundFolder) {
    std::vector<std::string> started;
    ViewTabStarter previous = SetViewTabStarter(
        [&](const ViewCommand& command, std::string_view title, std::string_view) {
            started.push_back(std::string(title) + ": " + command.program);
        });
    ASSERT_NO_FATAL_FAILURE(Build());
    Click(In<gui::PushButton>("Display Font", 0));
    Click(In<gui::PushButton>("Units", 0));
    Click(In<gui::PushButton>("Sound", 0));
    const bool done = Pump([&] { return started.size() == 2 && speech_.selects == 1; });
    SetViewTabStarter(previous);
    ASSERT_TRUE(done);
    EXPECT_EQ(started[0], "Fonts: explorer.exe");
    EXPECT_EQ(started[1].rfind("Config: ", 0), 0u);
}

// For a look at both sizes of the screen (scripts/look, at 96 and 144 DPI).
TEST_F(SettingsProgramGroupsTest, Look) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    ASSERT_NO_FATAL_FAILURE(BuildFresh({1270, 1000}));
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
