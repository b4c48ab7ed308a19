/*
 * Tests the Settings tab's four media player groups by working the real controls and then checking
 * the settings record, the questions asked and the looks pushed to a recording player. SetUp
 * resets the two appearance records and installs a recording view starter, and TearDown puts the
 * process-wide state back. A test changes the record first and then calls Build, which reuses one
 * page for the suite, or BuildFresh, which makes its own. Group, Beside, Button and Sliders then
 * find controls by title, caption or creation order.
 */
#include "kestrel/media/SettingsMediaPlayerGroups.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/containers/groupbox.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/label.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/slider.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgettree_test.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/MediaAppearance.h"
#include "kestrel/common/core/RecordingAppearancePlayer.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using testing::Press;
using testing::WindowDriver;

// The controls of the system colour dialog.
constexpr int kDefineCustomColors = 719, kRed = 706, kGreen = 707, kBlue = 708;

// The widgets below a container, in the order they were made.
void CollectWidgets(gui::WindowBase& window, std::vector<gui::WindowBase*>& found) {
    // The recursion ends at widgets that are no containers. A parent is added before its children
    // and siblings keep their order, and Beside and the indices into Sliders depend on that order.
    gui::ContainerBase* container = gui::decl::ContainerOf(window);
    if (!container) return;
    for (gui::WidgetBase* child : container->Children()->Items()) {
        found.push_back(child);
        CollectWidgets(*child, found);
    }
}

// Filters by dynamic_cast, so classes derived from W match too, and keeps the order of
// CollectWidgets. No match gives an empty list.
template <class W>
std::vector<W*> WidgetsOf(gui::WindowBase& window) {
    std::vector<gui::WindowBase*> all;
    CollectWidgets(window, all);
    std::vector<W*> found;
    for (gui::WindowBase* w : all)
        if (auto* typed = dynamic_cast<W*>(w)) found.push_back(typed);
    return found;
}

std::string ItemText(gui::ComboBox& box, int index) {
    // CB_GETLBTEXT is not told the buffer's length, so an entry may have at most 255 characters
    // before its terminating zero.
    wchar_t text[256] = {};
    box.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return win::Narrow(text);
}

void Click(gui::WindowBase& button) {
    // The message is sent, not posted: the handler, including a modal dialog it opens, has
    // finished when Click returns. Tests can therefore check the effects on the next line, but
    // must prepare answers and dialog drivers beforehand.
    button.SendMessage(BM_CLICK, 0, 0);
}

class SettingsMediaPlayerGroupsTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        KestrelSettings& settings = kestrelSettings();
        // The record is shared by the whole process, so the parts these tests change are copied
        // here and written back in TearDown. A test that changes another part has to add it in
        // both places.
        savedSubtitle_ = settings.MediaPlayer.Subtitle;
        savedOSD_ = settings.MediaPlayer.OSD;
        savedAllow_ = settings.MediaPlayer.Allow;
        savedButtons_ = settings.Play.ListButtons;
        // Each test starts from the default looks, which expected numbers such as the OSD size 30
        // and margin 8 rely on. Allow and ListButtons are saved but not reset.
        settings.MediaPlayer.Subtitle.Reset();
        settings.MediaPlayer.OSD.Reset();
        // Records the command in place of starting a program. The lambda holds this fixture's
        // address, so TearDown must put the previous starter back before the fixture is destroyed.
        previousStarter_ = SetViewTabStarter(
            [this](const ViewCommand& command, std::string_view title, std::string_view file) {
                started_.push_back({command, std::string(title), std::string(file)});
            });
    }
    static void TearDownTestSuite() {
        // The page goes before the groups object whose controls it shows. Both are null when no
        // test of the run called Build.
        if (shared_) shared_->Dispose();
        shared_.reset();
        sharedGroups_.reset();
    }
    void TearDown() override {
        // Null in tests that used the shared page, which stays up for the next test.
        if (fresh_) fresh_->Dispose();
        fresh_.reset();
        SetViewTabStarter(std::move(previousStarter_));
        KestrelSettings& settings = kestrelSettings();
        settings.MediaPlayer.Subtitle = savedSubtitle_;
        settings.MediaPlayer.OSD = savedOSD_;
        settings.MediaPlayer.Allow = savedAllow_;
        settings.Play.ListButtons = savedButtons_;
        GuiTest::TearDown();
    }

    // The groups on a page as the Settings tab has them: a scroll view whose flow wraps them. One
    // page serves the suite (building one costs a second under Wine): each test finds it showing
    // the record again.
    void Build() {
        // Both branches end with the page showing the current record, so a test sets the record
        // before calling Build. A value written to the record afterwards does not go through the
        // controls.
        if (!shared_) {
            sharedGroups_ = std::make_shared<SettingsMediaPlayerGroups>(Area());
            ASSERT_NO_FATAL_FAILURE(shared_ = Made(*sharedGroups_, 1250));
        } else {
            // The binders hang on the group boxes. Resetting them reads the record into the
            // controls again, which removes what the previous test left there.
            ASSERT_NO_FATAL_FAILURE(
                gui::testing::ResetBindersOf(WidgetsOf<gui::GroupBox>(*shared_)));
            // Lets work queued by the reset run now, so that it cannot fall into the middle of the
            // test.
            gui::testing::PumpQueued();
        }
        window_ = shared_.get();
        groups_ = sharedGroups_;
    }
    // A page of the test's own: for what its build does, and for a look.
    void BuildFresh(int width = 1250) {
        // Replaces only this test's groups; the suite's shared page and its groups stay untouched.
        groups_ = std::make_shared<SettingsMediaPlayerGroups>(Area());
        ASSERT_NO_FATAL_FAILURE(fresh_ = Made(*groups_, width));
        window_ = fresh_.get();
    }
    static std::unique_ptr<gui::MainWindow> Made(SettingsMediaPlayerGroups& groups, int width) {
        namespace decl = gui::decl;
        auto made = decl::MainWindow{.Children = {decl::ScrollView{
                                         .Layout = decl::Flow{}, .Children = groups.Description()}},
                                     .Layout = decl::VBox{.MarginsZero = true},
                                     .Size = {width, 900},
                                     .Title = "Media player settings"}
                        .Create();
        EXPECT_TRUE(made) << made.error().Text();
        if (!made) return nullptr;
        // Work queued while the window was created is done before a test looks at the page or
        // counts pushes.
        gui::testing::PumpQueued();
        return std::move(*made);
    }

    gui::GroupBox& Group(std::string_view title) {
        for (gui::GroupBox* box : WidgetsOf<gui::GroupBox>(*window_))
            if (box->Title() == title) return *box;
        // A reference cannot stand for "not found", so after naming the missing title the helper
        // throws, which ends the test. Beside and Button do the same.
        ADD_FAILURE() << "no group " << title;
        throw std::runtime_error("no group");
    }
    // The widget after the caption of that text in the group.
    template <class W>
    W& Beside(gui::GroupBox& group, std::string_view caption) {
        std::vector<gui::WindowBase*> all;
        CollectWidgets(group, all);
        // Takes the first W made after the label, not necessarily its direct neighbour: widgets of
        // other types in between are skipped. Writing i + 1 < size, not i < size - 1, keeps an
        // empty list from wrapping the unsigned size round.
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            auto* label = dynamic_cast<gui::Label*>(all[i]);
            if (label && label->Text() == caption)
                for (std::size_t j = i + 1; j < all.size(); ++j)
                    if (auto* w = dynamic_cast<W*>(all[j])) return *w;
        }
        ADD_FAILURE() << "nothing beside " << caption;
        throw std::runtime_error("nothing beside");
    }
    gui::PushButton& Button(gui::GroupBox& group, std::string_view text) {
        for (gui::PushButton* button : WidgetsOf<gui::PushButton>(group))
            if (button->Text() == text) return *button;
        ADD_FAILURE() << "no button " << text;
        throw std::runtime_error("no button");
    }
    // The sliders of an appearance group: size, border, shadow, margin, then the four
    // visibilities.
    std::vector<gui::Slider*> Sliders(gui::GroupBox& group) {
        return WidgetsOf<gui::Slider>(group);
    }

    // The suite's page outlives each test's asker: it asks the one installed.
    static AreaContext& Area() {
        // Static because the groups keep a reference to the context, and those of the shared page
        // live on from test to test.
        static TestAreaContext area{kestrelSettings()};
        return area.Context();
    }

    static inline std::unique_ptr<gui::MainWindow> shared_;
    // A record loaded again asks the one installed too.
    static inline InstalledAsker installedAsker_;
    static inline std::shared_ptr<SettingsMediaPlayerGroups> sharedGroups_;
    std::unique_ptr<gui::MainWindow> fresh_;
    gui::MainWindow* window_ = nullptr;  // the page the test looks at
    std::shared_ptr<SettingsMediaPlayerGroups> groups_;
    // Declared before scopedAsker_, which is initialised from it; members are destroyed in reverse
    // order, so the scope ends first.
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scopedAsker_{asker_};
    // Its lists subtitles and osd grow by one look for each push, which is how the tests tell a
    // push from a mere change of the record.
    std::shared_ptr<RecordingAppearancePlayer> player_ =
        std::make_shared<RecordingAppearancePlayer>();
    std::shared_ptr<void> joined_ = JoinAppearancePlayer(player_);
    struct Started {
        ViewCommand command;
        std::string title, file;
    };
    std::vector<Started> started_;

  private:
    SubtitleAppearance savedSubtitle_, savedOSD_;
    MediaPermissions savedAllow_;
    data::List<std::shared_ptr<MediaPlayListButton>> savedButtons_;
    ViewTabStarter previousStarter_;
};

TEST_F(SettingsMediaPlayerGroupsTest, FourGroupsInTheirOrderWithTheirBinders) {
    // A fresh page, because the empty push lists at the end are to speak for the build itself and
    // not for a reset of the shared page.
    ASSERT_NO_FATAL_FAILURE(BuildFresh());
    std::vector<std::string> titles;
    for (gui::GroupBox* box : WidgetsOf<gui::GroupBox>(*window_))
        titles.push_back(box->Title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Media Player", "Media Player Subtitles",
                                                "Media Player OSD", "Playlists Buttons"}));
    const std::shared_ptr<gui::DataBinder>& subtitles = groups_->SubtitleBinder();
    ASSERT_NE(subtitles, nullptr);
    ASSERT_NE(groups_->OSDBinder(), nullptr);
    EXPECT_TRUE(subtitles->AutoSubmit());
    // With no delay a changed control is in the record at once, so the other tests check the
    // record without waiting.
    EXPECT_EQ(subtitles->AutoSubmitDelay().count(), 0);
    // The OSD group has no language row.
    EXPECT_EQ(WidgetsOf<gui::ComboBox>(Group("Media Player Subtitles")).size(), 4u);
    EXPECT_EQ(WidgetsOf<gui::ComboBox>(Group("Media Player OSD")).size(), 3u);
    EXPECT_EQ(WidgetsOf<gui::CheckBox>(Group("Media Player")).size(), 16u);
    EXPECT_EQ(WidgetsOf<gui::TableView>(Group("Playlists Buttons")).size(), 1u);
    // Building shows the record and pushes nothing.
    EXPECT_EQ(Sliders(Group("Media Player OSD"))[0]->Value(), 30);
    EXPECT_TRUE(player_->subtitles.empty());
    EXPECT_TRUE(player_->osd.empty());
}

TEST_F(SettingsMediaPlayerGroupsTest, UseDefaultsShowsTheDefaultLookAndPushesNothing) {
    SubtitleAppearance& subtitle = kestrelSettings().MediaPlayer.Subtitle;
    // Values away from the defaults, such as size 12 against 30 and "right" against "left", so a
    // control that was not restored shows up.
    subtitle = SubtitleAppearance{{"Arial", 12, true, true, true, false},
                                  {1, 2, 3, 4},
                                  {5, 6, 7, 8},
                                  "right",
                                  "top",
                                  "fr# French",
                                  1,
                                  2,
                                  3,
                                  false};
    ASSERT_NO_FATAL_FAILURE(Build());
    gui::GroupBox& group = Group("Media Player Subtitles");
    EXPECT_EQ(Sliders(group)[0]->Value(), 12);

    asker_->Push(false);  // No changes nothing
    Click(Button(group, "use defaults"));
    EXPECT_EQ(subtitle.Font.Family, "Arial");
    // The answer must be queued before the click, since the question is asked and answered inside
    // it.
    asker_->Push(true);
    Click(Button(group, "use defaults"));
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Restore default subtitle font settings",
                                        "Confirm: Restore default subtitle font settings"}));
    // The defaults themselves are checked with the record.
    SubtitleAppearance defaults;
    defaults.Reset();
    EXPECT_EQ(subtitle, defaults);
    // The controls show the defaults, the family too where the computer lacks it.
    std::vector<int> values;
    for (gui::Slider* slider : Sliders(group))
        values.push_back(slider->Value());
    // In the order of Sliders: size 30, border 10, shadow 30, margin 8, then the four visibilities
    // 100, 100, 50 and 0.
    EXPECT_EQ(values, (std::vector<int>{30, 10, 30, 8, 100, 100, 50, 0}));
    // Index 0 is the language box, which only this group has; the two alignments and the font
    // family follow.
    const auto boxes = WidgetsOf<gui::ComboBox>(group);
    EXPECT_EQ(boxes[1]->Text(), "left");
    EXPECT_EQ(boxes[2]->Text(), "bottom");
    EXPECT_EQ(boxes[3]->Text(), "Comic Sans MS");
    EXPECT_TRUE(Beside<gui::CheckBox>(group, "Auto scale Size").Checked());
    // The players keep the old look until the next change in the group.
    EXPECT_TRUE(player_->subtitles.empty());
    // Moving the border from 10 to 12 pushes exactly one look, and that look carries the restored
    // family as well: a push holds the whole group, not just the changed field.
    Sliders(group)[1]->SetValue(12);
    ASSERT_EQ(player_->subtitles.size(), 1u);
    EXPECT_EQ(player_->subtitles[0].Border, 12);
    EXPECT_EQ(player_->subtitles[0].Font.Family, "Comic Sans MS");
    EXPECT_TRUE(player_->osd.empty());

    // The OSD group asks its own question and restores only its own look.
    kestrelSettings().MediaPlayer.OSD.Margin = 77;
    asker_->Push(true);
    Click(Button(Group("Media Player OSD"), "use defaults"));
    EXPECT_EQ(asker_->Asked().back(), "Confirm: Restore default on-screen-display settings");
    EXPECT_EQ(kestrelSettings().MediaPlayer.OSD.Margin, 8);
    EXPECT_EQ(subtitle.Border, 12);
}

TEST_F(SettingsMediaPlayerGroupsTest, TheLanguageListStartsWithNoneThenEnglish) {
    ASSERT_NO_FATAL_FAILURE(Build());
    gui::ComboBox& language = Beside<gui::ComboBox>(Group("Media Player Subtitles"), "Language");
    EXPECT_TRUE(language.Editable());
    ASSERT_EQ(language.SendMessage(CB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(ItemText(language, 0), "# (None)");
    EXPECT_EQ(ItemText(language, 1), "en# English");
    EXPECT_EQ(ItemText(language, 2), "fr# French");
    // The default is the bare code and the box shows the stored text as it is, not the matching
    // entry "en# English".
    EXPECT_EQ(language.Text(), "en");
    // Choosing "# (None)" stores it, which a player reads as English.
    SubtitleAppearance& subtitle = kestrelSettings().MediaPlayer.Subtitle;
    ASSERT_TRUE(language.SetText("# (None)"));
    EXPECT_EQ(subtitle.Language, "# (None)");
    EXPECT_EQ(subtitle.LanguageCode(), "en");
    ASSERT_FALSE(player_->subtitles.empty());
    EXPECT_EQ(player_->subtitles.back().Language, "# (None)");
    // A free text is stored as typed.
    ASSERT_TRUE(language.SetText(""));
    testing::TypeInto(language.EditHandle(), "Klingon");
    EXPECT_EQ(subtitle.Language, "Klingon");
    ASSERT_TRUE(language.SetText("nl# Dutch"));
    EXPECT_EQ(subtitle.LanguageCode(), "nl");
}

TEST_F(SettingsMediaPlayerGroupsTest, OSDSizeAndColourChangeOnlyTheOSD) {
    ASSERT_NO_FATAL_FAILURE(Build());
    gui::GroupBox& osd = Group("Media Player OSD");
    Sliders(osd)[0]->SetValue(44);
    EXPECT_EQ(kestrelSettings().MediaPlayer.OSD.Font.PointSize, 44);
    ASSERT_EQ(player_->osd.size(), 1u);
    EXPECT_EQ(player_->osd[0].Font.PointSize, 44);

    {
        // The driver has to wait before the click, because the modal dialog keeps Click from
        // returning until it is closed. The custom colours part is opened first, then the three
        // fields are filled and OK is pressed.
        WindowDriver driver({{"Color", [](HWND box) {
                                  ::SendMessageW(box, WM_COMMAND, kDefineCustomColors, 0);
                                  ::SetDlgItemTextW(box, kRed, L"10");
                                  ::SetDlgItemTextW(box, kGreen, L"20");
                                  ::SetDlgItemTextW(box, kBlue, L"30");
                                  Press(box, IDOK);
                              }}});
        Click(Button(osd, "Shadow color"));
        EXPECT_EQ(driver.Missed(), 0);
    }
    // Red is in the lowest byte: 10 + 20 × 256 + 30 × 65536 = 1971210.
    const Color chosen = 10 | (20 << 8) | (30 << 16);
    EXPECT_EQ(kestrelSettings().MediaPlayer.OSD.Color.Shadow, chosen);
    EXPECT_EQ(kestrelSettings().MediaPlayer.Subtitle.Color.Shadow, 0u);
    ASSERT_EQ(player_->osd.size(), 2u);
    EXPECT_EQ(player_->osd[1].Color.Shadow, chosen);
    // The whole group was written: the family the computer may lack stays.
    EXPECT_EQ(player_->osd[1].Font.Family, "Comic Sans MS");
    EXPECT_TRUE(player_->subtitles.empty());

    // Cancelled, the colour stays and the look is pushed again.
    {
        WindowDriver driver({{"Color", [](HWND box) { Press(box, IDCANCEL); }}});
        Click(Button(osd, "Font color"));
    }
    EXPECT_EQ(kestrelSettings().MediaPlayer.OSD.Color.Font, 6356832u);
    // The third push, after the slider and the shadow colour: cancelling changes no value but
    // still submits the group.
    EXPECT_EQ(player_->osd.size(), 3u);
}

TEST_F(SettingsMediaPlayerGroupsTest, TheFontButtonShowsTheFontsFolder) {
    ASSERT_NO_FATAL_FAILURE(Build());
    Click(Button(Group("Media Player OSD"), "Font"));
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].title, "Fonts");
    EXPECT_EQ(started_[0].command.program, "explorer.exe");
    // Only the end of the path is compared, as the Windows folder differs between computers.
    ASSERT_EQ(started_[0].command.arguments.size(), 1u);
    EXPECT_TRUE(started_[0].command.arguments[0].ends_with("\\Fonts"));
}

TEST_F(SettingsMediaPlayerGroupsTest, ImportOfWebstreamIsOffAgainAfterARestart) {
    KestrelSettings& settings = kestrelSettings();
    // Set before Build so that the box starts unchecked and one click turns it on.
    settings.MediaPlayer.Allow.Download = false;
    ASSERT_NO_FATAL_FAILURE(Build());
    gui::GroupBox& group = Group("Media Player");
    gui::CheckBox& download = Beside<gui::CheckBox>(group, "Allow import of webstream");
    Click(download);
    EXPECT_TRUE(settings.MediaPlayer.Allow.Download);
    Click(Beside<gui::CheckBox>(group, "Allow animated GIF"));
    EXPECT_TRUE(settings.MediaPlayer.Allow.AnimatedGIF);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kestrel-mediagroups";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The file name is process-wide too. It is put back right after the load, before the results
    // are checked.
    const std::string previousFile = SettingsFileName();
    SetSettingsFileName((folder / "Kestrel_Settings.zip").string());
    ASSERT_TRUE(settings.Save());
    auto restarted = NewKestrelSettings();
    restarted->Load(installedAsker_);
    SetSettingsFileName(previousFile);
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(restarted->MediaPlayer.Allow.Download);
    // The counterpart: this permission survives, so the file was really written and read, and the
    // false above is particular to Download.
    EXPECT_TRUE(restarted->MediaPlayer.Allow.AnimatedGIF);
}

TEST_F(SettingsMediaPlayerGroupsTest, MediaPlayerGroupsShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    kestrelSettings().Play.ListButtons = {
        std::make_shared<MediaPlayListButton>(
            MediaPlayListButton{"Radio", "https://radio.example"}),
        std::make_shared<MediaPlayListButton>(MediaPlayListButton{"Films", "C:\\films.m3u"})};
    // Built after the buttons are set, so the table shows these two entries.
    ASSERT_NO_FATAL_FAILURE(BuildFresh(1270));
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
