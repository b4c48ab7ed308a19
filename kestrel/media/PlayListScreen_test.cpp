// The Play List page over real windows: the screen built into a form of its own over a catalog
// that reads M3U files of the test's folder under the real progress window, the guides fetched
// from the test HTTP server into the test's folder, the shortcut buttons from the settings, and
// the browser and the file manager written down as they are asked.

#include "kestrel/common/ServiceWindows_test.cpp"
#include "kestrel/media/core/MediaContext_test.h"

#include "kestrel/media/PlayListScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/Dir.h"
#include "data/PngImage.h"
#include "data/ScopeExit.h"
#include "gui/controls/lineedit.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/GuideFetch.h"
#include "kestrel/media/core/TestServer_test.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InstallerSignature.h"

namespace kestrel {
namespace {

using media::server_test::ServerRequests;
using testing::ClickButton;
using testing::PumpFor;
using testing::PumpUntil;
using testing::WhenFormRuns;

// The test HTTP server; empty when the tests run without it.
std::string PlayListServerBase() {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    return port && *port ? std::string("http://127.0.0.1:") + port : std::string();
}

class PlayListScreenTest : public testing::ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        SetProgramDir(RunningProgramPath());  // the icons and the placeholder picture
        KestrelSettings& settings = kestrelSettings();
        kept_ = settings.Play;
        keptGuide_ = settings.MediaPlayer.ShowGuide;
        settings.Play.ListButtons = {};
        settings.Play.Method = "";
        std::filesystem::create_directories(folder_.Path() / "guides");
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        logoTasks_.clear();
        form_.Dispose();
        KestrelSettings& settings = kestrelSettings();
        settings.Play = kept_;
        settings.MediaPlayer.ShowGuide = keptGuide_;
        ServiceWindowTest::TearDown();
    }

    void AddButton(std::string name, std::string url) {
        kestrelSettings().Play.ListButtons.push_back(
            std::make_shared<MediaPlayListButton>(MediaPlayListButton{name, url}));
    }
    std::string WriteList(std::string_view name, std::string_view content) {
        const std::filesystem::path path = folder_.Path() / name;
        EXPECT_TRUE(data::SetFileContent(path.string(), content));
        return path.string();
    }
    PlayListScreen& Show(bool guide) {
        kestrelSettings().MediaPlayer.ShowGuide = guide;
        guides_ = std::make_unique<media::MediaGuides>(
            media::GuideServices{(folder_.Path() / "guides").string(),
                                 [](std::string_view address, std::string_view path) {
                                     return media::FetchGuideInto(address, path);
                                 }});
        media::PlayListServices services;
        services.underProgress = [](std::string_view title, std::string_view line,
                                    std::function<void()> job) {
            ShowProgress(kestrelSettings(), title, line, std::chrono::seconds(30), std::move(job));
        };
        services.guides = guides_.get();
        services.settings = &kestrelSettings();
        services.dirs = &tree_;
        catalog_ = std::make_unique<media::PlayListCatalog>(media::test::MediaTestContext(),
                                                            std::move(services));
        screen_ = &PlayListScreen::BuildInto(
            *form_.ClientComposite(),
            {.catalog = *catalog_,
             .guides = guides_.get(),
             .clearDataFile = [this] { opened_.push_back("no file"); },
             .openWebsite =
                 [this](std::string_view url) { opened_.push_back("browser " + std::string(url)); },
             .webImage = webImage_,
             .spawn =
                 [this](std::function<void()> task) { logoTasks_.emplace_back(std::move(task)); },
             .now = [] { return data::Time::Date(2026, 12, 2, 6, 10); },
             .settingsChanged = &kestrelSettings().PartChanged()});
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 1100, 650}));
        form_.Show();
        PumpFor(50);
        return *screen_;
    }
    std::string Cell(int row, int col) const {
        return screen_->Browser().CellText(row, static_cast<media::PlayListColumn>(col));
    }
    void Select(int row) {
        ASSERT_TRUE(screen_->Table().SetCurrentIndex(row));
        PumpFor(20);
    }
    void KeyUp(WPARAM key) {
        ::SendMessageW(screen_->Table().Handle(), WM_KEYUP, key, 0xC0000001);
        PumpFor(20);
    }
    std::vector<bool> ButtonsEnabled() const {
        std::vector<bool> enabled;
        for (const PlayListScreen::Shortcut& shortcut : screen_->Shortcuts())
            enabled.push_back(shortcut.button->Enabled());
        return enabled;
    }

    PlaySettings kept_;
    bool keptGuide_ = false;
    data::DirTree tree_;
    std::unique_ptr<media::MediaGuides> guides_;
    std::unique_ptr<media::PlayListCatalog> catalog_;
    gui::FormBase form_;
    PlayListScreen* screen_ = nullptr;
    std::vector<std::string> opened_;
    media::ChannelPlayLists channels_;
    std::function<std::string(std::string_view address)> webImage_;
    std::vector<std::jthread> logoTasks_;  // joined before the form goes
};

TEST_F(PlayListScreenTest, TheGuidePaneKeepsItsWidthWhenTheWindowGrows) {
    PlayListScreen& screen = Show(true);
    ASSERT_NE(screen.Guide(), nullptr);
    gui::WidgetBase& pane = *screen.Guide()->View()->Parent();
    EXPECT_EQ(pane.Name(), "Composite");
    const int width = pane.BoundsPixels().Width;
    EXPECT_GT(width, 0);
    const int tableWidth = screen.Table().BoundsPixels().Width;
    ASSERT_TRUE(form_.SetBoundsPixels({20, 20, 1300, 650}));
    PumpFor(20);
    EXPECT_EQ(pane.BoundsPixels().Width, width);
    EXPECT_GT(screen.Table().BoundsPixels().Width, tableWidth);
}

TEST_F(PlayListScreenTest, BuildsTheButtonsFieldsTableAndWithTheGuideOnItsPane) {
    AddButton("TV", "C:\\none\\tv.m3u");
    AddButton("Radio", "https://radio.test/list");
    for (const bool guide : {true, false}) {
        PlayListScreen& screen = Show(guide);
        EXPECT_EQ(screen.Shortcuts().size(), 2u);
        EXPECT_EQ(screen.Shortcuts()[1].button->Text(), "Radio");
        EXPECT_FALSE(screen.TitleField().Enabled());
        EXPECT_EQ(screen.Table().Columns().Len(), 5);
        // The table shows its chosen row only while it has the focus, and lets several be chosen.
        EXPECT_TRUE(screen.Table().SelectionHiddenWithoutFocus());
        EXPECT_TRUE(screen.Table().MultiSelection());
        EXPECT_EQ(screen.Guide() != nullptr, guide);
        EXPECT_EQ(screen.Table().Parent()->Name(), guide ? "HSplitter" : "Composite");
        EXPECT_EQ(screen.Logo().Image() != nullptr, true);
        EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, true}));
        form_.Dispose();
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
}

// Buttons made, renamed or deleted and the guide switched on or off on the Settings tab show on
// the page at once; they showed only after a restart. The buttons keep the greyed state the page
// gave them, and the table keeps the shown list.
TEST_F(PlayListScreenTest, ButtonsAndTheGuideSetOnTheSettingsTabShowAtOnce) {
    AddButton("TV", "C:\\none\\tv.m3u");
    PlayListScreen& screen = Show(false);
    KestrelSettings& settings = kestrelSettings();
    screen.SetButtonsEnabled(false);
    AddButton("Radio", "https://radio.test/list");
    settings.TellChanged(SettingsPart::PlayListButtons);
    PumpFor(20);
    ASSERT_EQ(screen.Shortcuts().size(), 2u);
    EXPECT_EQ(screen.Shortcuts()[1].button->Text(), "Radio");
    EXPECT_TRUE(screen.Shortcuts()[1].button->Visible());
    EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{false, false}));
    screen.SetButtonsEnabled(true);
    settings.Play.ListButtons.erase(settings.Play.ListButtons.begin());
    settings.TellChanged(SettingsPart::PlayListButtons);
    ASSERT_EQ(screen.Shortcuts().size(), 1u);
    EXPECT_EQ(screen.Shortcuts()[0].button->Text(), "Radio");

    screen.Browser().Load("Mixed", WriteList("two.m3u",
                                             "#EXTINF:-1,One\nhttps://one.test/\n"
                                             "#EXTINF:-1,Two\nhttps://two.test/\n"));
    PumpFor(50);
    const int rows = screen.Browser().RowCount();
    ASSERT_EQ(rows, 2);
    for (const bool guide : {true, false}) {
        settings.MediaPlayer.ShowGuide = guide;
        settings.TellChanged(SettingsPart::MediaPlayer);
        PumpFor(20);
        EXPECT_EQ(screen.Guide() != nullptr, guide);
        EXPECT_EQ(screen.Table().Parent()->Name(), guide ? "HSplitter" : "Composite");
        EXPECT_TRUE(screen.Table().Visible());
        EXPECT_EQ(screen.Table().ItemCount(), rows);
    }
}

// A button's M3U file read under the progress window with its guide fetched from the test server:
// the group gone into, a channel's rows built in the guide pane, a channel in no guide shown as
// today with no program; the shown list's button greyed.
TEST_F(PlayListScreenTest, AButtonLoadsItsListAndAChannelShowsItsGuide) {
    const std::string base = PlayListServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT)";
    const std::string tv = WriteList(
        "tv.m3u", "#EXTM3U x-tvg-url=\"" + base +
                      "/guide/96\"\n"
                      "#EXTINF:-1 tvg-id=\"one.be\" tvg-logo=\"https://logo.test/one.png\" "
                      "group-title=\"BE\",One\n"
                      "https://tv.test/one.m3u8\n"
                      "#EXTINF:-1 group-title=\"BE\",Unknown\n"
                      "https://tv.test/unknown.m3u8\n");
    AddButton("TV", tv);
    AddButton("Other", WriteList("other.m3u", "#EXTINF:-1,Radio\nhttp://s.test/radio\n"));
    PlayListScreen& screen = Show(true);
    const int guideRequests = ServerRequests(base, "/guide/96");
    ClickButton(form_, "TV");
    ASSERT_TRUE(PumpUntil([&] { return screen.Table().ItemCount() > 0; }, 10000));
    EXPECT_EQ(screen.TitleField().Text(), "TV");
    EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Cell(0, 1), "TV - Belgium");
    EXPECT_EQ(opened_, std::vector<std::string>{"no file"});
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "guides" /
                                        (media::GuideCacheName(base + "/guide/96") + ".tvg")));

    Select(0);
    KeyUp(VK_RETURN);
    // The two entries and the guide's channel that no entry plays.
    ASSERT_EQ(screen.Table().ItemCount(), 3);
    EXPECT_EQ(Cell(2, 3), "two.be");
    EXPECT_EQ(screen.TitleField().Text(), "TV - Belgium");
    Select(0);
    MediaGuideTableModel& guide = *screen.Guide();
    EXPECT_FALSE(guide.HasNoData());
    EXPECT_EQ(guide.Shown().Name.Title, "One");
    ASSERT_GT(guide.RowCount(), 2);
    const auto text = [&](int row, int col) {
        // The cell's value lives while its text is read.
        const auto value = guide.Value(row, col);
        const std::string* cell = value.If<std::string>();
        return cell ? *cell : std::string();
    };
    EXPECT_EQ(text(0, 0), "Tue");
    EXPECT_EQ(text(0, 1), "2026-12-01");
    EXPECT_EQ(text(1, 0), "00:00");
    EXPECT_EQ(text(1, 1), "Programme 0");
    // It opens at what runs now (06:10 on the second day), with its description.
    EXPECT_EQ(text(guide.View()->CurrentIndex(), 1), "Programme 60");
    EXPECT_TRUE(guides_->HasProgramGuide("one.be"));

    Select(1);
    EXPECT_TRUE(guide.HasNoData());
    ASSERT_EQ(guide.RowCount(), 2);
    EXPECT_EQ(text(0, 1), "2026-12-02");
    EXPECT_EQ(text(1, 1), "No program");

    // Back to the file's list, then the other button: only its own button greys.
    screen.Browser().Goback();
    PumpFor(20);
    EXPECT_EQ(screen.Table().ItemCount(), 1);
    ClickButton(form_, "Other");
    ASSERT_TRUE(PumpUntil([&] { return screen.TitleField().Text() == "Other"; }, 10000));
    EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, false}));

    // The first button again: its list shown at once, its guide asked for no more.
    ClickButton(form_, "TV");
    ASSERT_TRUE(PumpUntil([&] { return screen.TitleField().Text() == "TV"; }, 10000));
    EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{false, true}));
    EXPECT_EQ(ServerRequests(base, "/guide/96"), guideRequests + 1);
}

// Regression: "Browse", and Enter with "browse" remembered, handed any address to the shell's
// "open". Only a web address reaches the browser; a program's path never does.
TEST_F(PlayListScreenTest, EnterBrowsesOnlyWebAddresses) {
    const std::string list = WriteList("mixed.m3u",
                                       "#EXTINF:-1,Site\nhttps://example.org/\n"
                                       "#EXTINF:-1,Program\nC:\\Windows\\notepad.exe\n");
    PlayListScreen& screen = Show(false);
    screen.Browser().Load("Mixed", list);
    PumpFor(50);
    // The reader takes web addresses only: the program's line is added by hand, as an edit would.
    screen.Browser().List()->AddURL("Program", "", "C:\\Windows\\notepad.exe", "", channels_);
    screen.ResetRows();
    ASSERT_EQ(screen.Browser().RowCount(), 2);
    kestrelSettings().Play.Method = "browse";
    Select(0);
    KeyUp(VK_RETURN);
    Select(1);
    KeyUp(VK_SPACE);
    screen.Browser().BrowseSelected();
    EXPECT_EQ(opened_, std::vector<std::string>{"browser https://example.org/"});
    EXPECT_FALSE(screen.BrowseAction()->Visible());
    EXPECT_TRUE(screen.PlayAction()->Visible());
}

TEST_F(PlayListScreenTest, InsertedEntryIsNumberedAfterTheOthersAndBecomesCurrent) {
    const std::string list =
        WriteList("three.m3u",
                  "#EXTINF:-1,A\nhttp://s.test/a\n#EXTINF:-1,B\nhttp://s.test/b\n"
                  "#EXTINF:-1,C\nhttp://s.test/c\n");
    PlayListScreen& screen = Show(false);
    screen.Browser().Load("Three", list);
    WhenFormRuns("PlaylistDialog", [](gui::FormBase& form) {
        EXPECT_EQ(form.Title(), "Playlist item #4");
        auto edits = gui::testing::All<gui::LineEdit>(form);
        ASSERT_EQ(edits.size(), 6u);
        EXPECT_EQ(edits[0]->Text(), "Three");
        testing::TypeText(edits[2]->Handle(), "Four");
        ClickButton(form, "OK");
    });
    KeyUp(VK_INSERT);
    EXPECT_TRUE(testing::AllStepsRan());
    ASSERT_EQ(screen.Table().ItemCount(), 4);
    EXPECT_EQ(screen.Table().CurrentIndex(), 3);
    EXPECT_EQ(Cell(3, 0), "4");
    EXPECT_EQ(Cell(3, 1), "Four");
    EXPECT_EQ(Cell(3, 2), "-");
}

// An entry's logo address becomes a local picture on a task, shown while that entry is still the
// chosen one; an entry without a logo shows the placeholder at once.
TEST_F(PlayListScreenTest, TheChosenEntrysLogoIsFetchedOnATaskAndShown) {
    data::PixelImage picture{64, 48, std::vector<std::uint8_t>(64 * 48 * 4, 0x60)};
    const std::string logo = (folder_.Path() / "logo.png").string();
    ASSERT_TRUE(data::SetFileContent(logo, data::EncodePng(picture).value_or("")));
    std::vector<std::string> asked;
    webImage_ = [&logo, &asked](std::string_view address) {
        asked.emplace_back(address);
        return logo;
    };
    const std::string list = WriteList("logos.m3u",
                                       "#EXTINF:-1 tvg-logo=\"https://logo.test/one.png\",One\n"
                                       "http://s.test/one\n#EXTINF:-1,Two\nhttp://s.test/two\n");
    PlayListScreen& screen = Show(false);
    // The task hands the picture to the GUI thread through the program's poster.
    ProgramPoster()->Open(form_);
    const data::ScopeExit closed([] { ProgramPoster()->Close(); });
    screen.Browser().Load("Logos", list);
    PumpFor(50);
    Select(1);
    const gui::Size placeholder = screen.Logo().Image()->Size();
    Select(0);
    EXPECT_TRUE(PumpUntil(
        [&screen] {
            return screen.Logo().Image()->Size() == gui::Size{64, 48};
        },
        5000));
    logoTasks_.clear();
    EXPECT_EQ(asked, std::vector<std::string>{"https://logo.test/one.png"});
    Select(1);
    EXPECT_EQ(screen.Logo().Image()->Size(), placeholder);
}

// The looks: a list of channels beside the guide of the first, and the entry dialog.
class PlayListLookTest : public PlayListScreenTest {
  protected:
    void SetUp() override {
        PlayListScreenTest::SetUp();
        if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
        if (PlayListServerBase().empty()) GTEST_SKIP() << "no test HTTP server";
    }
    void Look(bool guide) {
        std::string m3u = "#EXTM3U x-tvg-url=\"" + PlayListServerBase() + "/guide/2000\"\n";
        for (const char* channel : {"one.be", "two.be", "three.be"})
            m3u += "#EXTINF:-1 tvg-id=\"" + std::string(channel) +
                   "\" tvg-logo=\"https://logo.test/" + channel + ".png\"," + channel +
                   " channel\nhttps://tv.test/" + channel + ".m3u8\n";
        m3u += "#EXTINF:-1,News site\nhttps://news.test/\n";
        AddButton("TV", WriteList("tv.m3u", m3u));
        AddButton("Radio", "https://radio.test/list");
        AddButton("Films", "C:\\Films");
        Show(guide);
        ASSERT_TRUE(form_.SetBoundsPixels({0, 0, 1100, 650}));
        ClickButton(form_, "TV");
        PumpUntil([this] { return screen_->Table().ItemCount() > 0; }, 10000);
        Select(0);
        if (MediaGuideTableModel* pane = screen_->Guide()) (void)pane->View()->SetCurrentIndex(33);
    }
};

TEST_F(PlayListLookTest, PlayListTabShot) {
    Look(true);
    gui::testing::KeepUpForLooking();
}

TEST_F(PlayListLookTest, PlayListTabWithoutGuideShot) {
    Look(false);
    gui::testing::KeepUpForLooking();
}

TEST_F(PlayListLookTest, EntryDialogShot) {
    Look(false);
    WhenFormRuns("PlaylistDialog", [](gui::FormBase& form) {
        gui::testing::KeepUpForLooking();
        ClickButton(form, "Cancel");
    });
    screen_->Browser().EditSelected();
}

}  // namespace
}  // namespace kestrel
