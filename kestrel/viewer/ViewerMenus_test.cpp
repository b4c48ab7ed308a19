// The viewer's menus over real windows: a main window of the test's own with the viewer in its
// client area and the viewer's File and Edit menus in its bar, pictures written into a folder of
// the test's own, and the program's clock driven by the test for the slide show.

#include "kestrel/viewer/ViewerMenus.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Interval.h"
#include "data/Must.h"
#include "data/Path.h"
#include "data/ScopeExit.h"
#include "data/SourceFolder.h"
#include "gui/containers/mainwindow.h"
#include "gui/core/keyboard.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ImageCodec.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/viewer/ViewerPoster_test.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "pdfview/StandInPdf_test.h"

namespace kestrel {
namespace {

using testing::PumpUntil;

// The program's clock, moved by the test.
class MenusTestClock {
  public:
    MenusTestClock()
        : scoped_([this] {
              std::lock_guard lock(mutex_);
              return now_;
          }) {}
    void Set(data::Time when) {
        std::lock_guard lock(mutex_);
        now_ = when;
    }
    data::Time Get() {
        std::lock_guard lock(mutex_);
        return now_;
    }

  private:
    std::mutex mutex_;
    data::Time now_ = data::Time::Unix(1'800'000'001);
    data::ScopedClock scoped_;
};

// The internal player as the watch task sees it: whether it plays is the test's to say, and its
// picture switches are recorded.
class MenusTestPlayer final : public WatchedPlayer {
  public:
    bool NothingToShow() const override { return !playing.load(); }
    void SetWaveDisplay() override { Record("set"); }
    void ResetWaveDisplay() override { Record("reset"); }
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    std::atomic<bool> playing = false;

  private:
    void Record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

gui::Shortcut MenusTestKey(gui::Modifiers modifiers, int key) {
    return {modifiers, static_cast<gui::Key>(key)};
}

class ViewerMenusTest : public testing::ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        clock_ = std::make_unique<MenusTestClock>();
        previousPoster_ = SetPoster(std::make_shared<testing::SynchronizePoster>());
        window_ = data::Must(gui::NewMainWindowWithName("ViewerMenusTest"));
        window_->SetPersistent(false);
        SetBoxLayout(*window_->ClientComposite(), gui::Orientation::Vertical, Box::Tight);
        auto library = pdfview::PdfLibrary::Load(pdfview::test::StandInPath());
        ASSERT_TRUE(library) << library.error().Text();
        ViewerPlayer player;
        player.Exists = [] { return true; };
        player.MediaLoaded = [this] { return player_->playing.load(); };
        player.SetLoop = [this](const std::string& value) { loops_.push_back(value); };
        screen_ = &ViewerScreen::BuildInto(*window_->ClientComposite(), area_.Context(), *library,
                                           player);
        commands_ = ViewerCommands::Start(
            area_.Context(),
            {.viewer = [this] { return screen_; },
             .show = [this](const std::string& path) { (void)screen_->Open(path); },
             .form = window_.get(),
             .player = [player = player_] { return player; },
             .viewerPageCurrent = [this] { return pageCurrent_.load(); }});
        commands_->AddFileMenu(*AddSubMenu(*window_->Menu(), "&File"));
        commands_->AddEditMenu(*AddSubMenu(*window_->Menu(), "&Edit"));
        EXPECT_TRUE(window_->SetBoundsPixels({20, 20, 800, 600}));
        window_->Show();
        testing::PumpFor(50);
    }
    void TearDown() override {
        commands_.reset();
        window_->Dispose();
        testing::PumpFor(20);
        window_.reset();
        (void)SetPoster(previousPoster_);
        clock_.reset();
        ServiceWindowTest::TearDown();
    }

    // A small picture of one colour, written under `name` in the test's folder.
    std::string WritePicture(std::string_view name) {
        data::PixelImage picture{40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 0x80)};
        const std::string path = pictures_ / name;
        EXPECT_TRUE(SaveImageToFile(path, picture)) << path;
        return path;
    }
    std::string ShownName() const { return std::string(data::PathName(screen_->ShownFile())); }
    // Chooses the entry of the window's menus that the key reaches, as the key does.
    void Press(gui::Shortcut key) {
        gui::Action* entry = window_->Menu()->actionWithShortcut(key);
        ASSERT_NE(entry, nullptr) << gui::KeyText(key.Key);
        ASSERT_TRUE(gui::TriggerActionById(entry->ID()));
        testing::PumpFor(20);
    }
    std::array<bool, 4> ModeChecks() const {
        std::array<bool, 4> checks{};
        for (std::size_t i = 0; i < 4; ++i)
            checks[i] = commands_->ModeEntries()[i]->Checked();
        return checks;
    }

    TestAreaContext area_{kestrelSettings()};  // outlives the window
    std::unique_ptr<MenusTestClock> clock_;
    data::testing_support::TempFolder pictures_;
    std::shared_ptr<Poster> previousPoster_;
    std::unique_ptr<gui::MainWindow> window_;
    ViewerScreen* screen_ = nullptr;
    std::shared_ptr<ViewerCommands> commands_;
    std::shared_ptr<MenusTestPlayer> player_ = std::make_shared<MenusTestPlayer>();
    std::atomic<bool> pageCurrent_ = true;  // the viewer's page is on screen
    std::vector<std::string> loops_;        // the player's "loop" options, in order
};

TEST_F(ViewerMenusTest, EachModeKeyChecksItsModeAloneAndChangesNothingElse) {
    const std::string a = WritePicture("a.jpg");
    ASSERT_TRUE(screen_->Open(a));
    testing::PumpFor(50);
    EXPECT_EQ(ModeChecks(), (std::array<bool, 4>{true, false, false, false}));  // at start
    const gui::Size drawn = screen_->DrawnSize();
    const std::string page = screen_->Bar().pageLabel->Text();
    const std::string scale = screen_->Bar().scaleLabel->Text();
    const struct {
        char key;
        EditorMode mode;
        std::array<bool, 4> checks;
    } cases[] = {
        {'E', EditorMode::Note, {false, true, false, false}},
        {'B', EditorMode::Book, {false, false, true, false}},
        {'M', EditorMode::Margins, {false, false, false, true}},
        {'M', EditorMode::Margins, {false, false, false, true}},  // again: stays checked
        {'N', EditorMode::Navigate, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        Press(MenusTestKey(gui::ModControl, c.key));
        EXPECT_EQ(commands_->Mode(), c.mode) << c.key;
        EXPECT_EQ(ModeChecks(), c.checks) << c.key;
        EXPECT_EQ(screen_->ShownFile(), a);
        EXPECT_EQ(screen_->DrawnSize(), drawn);
        EXPECT_EQ(screen_->Bar().pageLabel->Text(), page);
        EXPECT_EQ(screen_->Bar().scaleLabel->Text(), scale);
        EXPECT_FALSE(commands_->SlideShowOn());
    }
}

TEST_F(ViewerMenusTest, FileKeysStepThroughFilesOfTheShownKindAndWrapAround) {
    const std::string a = WritePicture("a.jpg");
    WritePicture("b.png");
    WritePicture("c.jpg");
    ASSERT_TRUE(screen_->Open(a));
    const struct {
        int key;
        const char* shown;
    } steps[] = {
        {VK_NEXT, "c.jpg"},                                         // b.png is of another kind
        {VK_NEXT, "a.jpg"},                                         // round to the start
        {VK_PRIOR, "c.jpg"},                                        // and back round to the end
        {VK_HOME, "a.jpg"},  {VK_END, "c.jpg"}, {VK_END, "c.jpg"},  // already the last: nothing
    };
    for (const auto& step : steps) {
        Press(MenusTestKey(gui::ModControl, step.key));
        EXPECT_EQ(ShownName(), step.shown) << gui::KeyText(static_cast<gui::Key>(step.key));
        EXPECT_TRUE(screen_->ShowsPicture());
    }
    ASSERT_TRUE(screen_->Open(pictures_ / "b.png"));
    Press(MenusTestKey(gui::ModControl, VK_NEXT));
    EXPECT_EQ(ShownName(), "b.png");  // the only one of its kind
}

TEST_F(ViewerMenusTest, OpenAsksForAFileAndShowsItWhenItExistsAndSaveChangesNothing) {
    const std::string a = WritePicture("a.jpg");
    const std::string c = WritePicture("c.jpg");
    ASSERT_TRUE(screen_->Open(a));
    asker_->Push(std::string(pictures_ / "missing.jpg"));
    asker_->Push(c);
    Press(MenusTestKey(gui::ModControl, 'O'));
    EXPECT_EQ(screen_->ShownFile(), a);  // no such file
    Press(MenusTestKey(gui::ModControl, 'O'));
    EXPECT_EQ(screen_->ShownFile(), c);
    Press(MenusTestKey(gui::ModControl, 'S'));
    EXPECT_EQ(screen_->ShownFile(), c);
    ASSERT_EQ(asker_->Asked().size(), 2u);
    EXPECT_NE(asker_->Asked()[0].find("Open file"), std::string::npos) << asker_->Asked()[0];
    EXPECT_EQ(asker_->Unexpected(), 0);
}

TEST_F(ViewerMenusTest, PageKeysMoveThroughADocumentWithinItsPages) {
    const std::string path = pictures_ / "report.pdf";
    pdfview::test::WriteToyDocument(path, "200 300\n200 300\n200 300\n200 300\n200 300\n");
    ASSERT_TRUE(screen_->Open(path));
    ASSERT_TRUE(screen_->ShowsDocument());
    const struct {
        int key;
        const char* label;
    } moves[] = {
        {VK_NEXT, "Page 2/5"}, {VK_NEXT, "Page 3/5"},  {VK_PRIOR, "Page 2/5"},
        {VK_END, "Page 5/5"},  {VK_NEXT, "Page 5/5"},  // past the last: nothing
        {VK_HOME, "Page 1/5"}, {VK_PRIOR, "Page 1/5"},
    };
    for (const auto& move : moves) {
        Press(MenusTestKey(gui::ModAlt, move.key));
        EXPECT_EQ(screen_->Bar().pageLabel->Text(), move.label)
            << gui::KeyText(static_cast<gui::Key>(move.key));
    }
}

TEST_F(ViewerMenusTest, TheExifEntryShowsForAPhotoWithARecordAndTheGeoTagOneForNone) {
    KestrelSettings& settings = kestrelSettings();
    const bool exif = settings.Exclusive([&] { return std::exchange(settings.Visual.EXIF, true); });
    data::ScopeExit restoreExif([&] { settings.Exclusive([&] { settings.Visual.EXIF = exif; }); });
    ASSERT_EQ(commands_->ExifEntries().size(), 1u);
    ASSERT_EQ(commands_->GeoTagEntries().size(), 1u);
    EXPECT_FALSE(commands_->ExifEntries()[0]->Visible());  // hidden at start
    EXPECT_FALSE(commands_->GeoTagEntries()[0]->Visible());
    const struct {
        std::string path;
        bool exif;
    } files[] = {
        {data::JoinPath(data::BuildSourceFolder(), "kestrel", "viewer", "testdata", "turned.jpg"),
         true},  // a camera's photo without a position
        {WritePicture("plain.jpg"), false},
    };
    for (const auto& file : files) {
        ASSERT_TRUE(screen_->Open(file.path));
        commands_->CheckFileEntries();
        EXPECT_EQ(commands_->ExifEntries()[0]->Visible(), file.exif) << file.path;
        EXPECT_FALSE(commands_->GeoTagEntries()[0]->Visible()) << file.path;
    }
}

TEST_F(ViewerMenusTest, TheSlideShowShowsTheNextFileEveryFiveSecondsAndMinimisingEndsIt) {
    KestrelSettings& settings = kestrelSettings();
    const bool loop =
        settings.Exclusive([&] { return std::exchange(settings.MediaPlayer.Loop, true); });
    data::ScopeExit restoreLoop(
        [&] { settings.Exclusive([&] { settings.MediaPlayer.Loop = loop; }); });
    const std::string a = WritePicture("a.jpg");
    WritePicture("c.jpg");
    ASSERT_TRUE(screen_->Open(a));
    EXPECT_FALSE(commands_->SlideShowEntry()->Checked());
    ASSERT_TRUE(gui::TriggerActionById(commands_->SlideShowEntry()->ID()));
    EXPECT_TRUE(commands_->SlideShowOn());
    EXPECT_TRUE(commands_->SlideShowEntry()->Checked());
    // Moves the clock to the task's next boundary. The task reads the clock for that boundary
    // right after it handed over a pass, long before the 200 ms are over.
    const auto nextPass = [this] {
        testing::PumpFor(200);
        clock_->Set(data::NextIntervalBoundary(clock_->Get(), std::chrono::seconds(5)));
    };
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return ShownName() == "c.jpg"; }, 5000));
    // While the player plays, the pass leaves the file shown.
    player_->playing = true;
    nextPass();
    testing::PumpFor(1500);
    EXPECT_EQ(ShownName(), "c.jpg");
    player_->playing = false;
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return ShownName() == "a.jpg"; }, 5000));

    ::ShowWindow(window_->Handle(), SW_MINIMIZE);
    testing::PumpFor(50);
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return !commands_->SlideShowOn(); }, 5000));
    EXPECT_FALSE(commands_->SlideShowEntry()->Checked());
    EXPECT_EQ(ShownName(), "a.jpg");
    // Restoring the window leaves it off.
    ::ShowWindow(window_->Handle(), SW_RESTORE);
    nextPass();
    nextPass();
    testing::PumpFor(200);
    EXPECT_FALSE(commands_->SlideShowOn());
    EXPECT_EQ(ShownName(), "a.jpg");
    // The player does not loop during the slide show, and after it as the settings say.
    EXPECT_EQ(loops_, (std::vector<std::string>{"no", "inf"}));
}

TEST_F(ViewerMenusTest, ThePlayersPictureGoesWithTheViewersPageAndComesBackWithIt) {
    // The first pass saw the page on screen.
    EXPECT_TRUE(PumpUntil([&] { return player_->Calls().size() == 1; }, 5000));
    const auto nextPass = [this] {
        testing::PumpFor(200);
        clock_->Set(data::NextIntervalBoundary(clock_->Get(), std::chrono::seconds(5)));
    };
    pageCurrent_ = false;  // another tab
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return player_->Calls().size() == 2; }, 5000));
    nextPass();  // still away: nothing more
    pageCurrent_ = true;
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return player_->Calls().size() == 3; }, 5000));
    ::ShowWindow(window_->Handle(), SW_MINIMIZE);  // a minimised window shows no page
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return player_->Calls().size() == 4; }, 5000));
    ::ShowWindow(window_->Handle(), SW_RESTORE);
    nextPass();
    EXPECT_TRUE(PumpUntil([&] { return player_->Calls().size() == 5; }, 5000));
    commands_->StopWatch();
    EXPECT_EQ(player_->Calls(), (std::vector<std::string>{"set", "reset", "set", "reset", "set"}));
}

// The program lets go of the commands before it ends the players and destroys the window: from
// then on the watch task calls nothing, whatever the window and the page do.
TEST_F(ViewerMenusTest, OnceTheCommandsAreGoneTheWatchCallsThePlayerNoMore) {
    EXPECT_TRUE(PumpUntil([&] { return player_->Calls().size() == 1; }, 5000));
    commands_.reset();
    pageCurrent_ = false;
    ::ShowWindow(window_->Handle(), SW_MINIMIZE);
    for (int pass = 0; pass < 3; ++pass) {
        clock_->Set(data::NextIntervalBoundary(clock_->Get(), std::chrono::seconds(5)));
        testing::PumpFor(100);
    }
    EXPECT_EQ(player_->Calls(), std::vector<std::string>{"set"});
    EXPECT_EQ(player_.use_count(), 1);  // the task's hold on it went with it
}

// Holds the window's menu of that mnemonic open for a screenshot, on a photo with EXIF.
void HoldViewerMenuOpen(gui::MainWindow& window, ViewerScreen& screen, ViewerCommands& commands,
                        wchar_t mnemonic) {
    ASSERT_TRUE(screen.Open(
        data::JoinPath(data::BuildSourceFolder(), "kestrel", "viewer", "testdata", "turned.jpg")));
    commands.CheckFileEntries();
    testing::PumpFor(200);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1000 * gui::testing::ShowSeconds(),
                                      [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    ::SendMessageW(window.Handle(), WM_SYSCOMMAND, SC_KEYMENU, mnemonic);
    ::KillTimer(nullptr, timer);
}

TEST_F(ViewerMenusTest, FileMenuShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    HoldViewerMenuOpen(*window_, *screen_, *commands_, L'f');
}

TEST_F(ViewerMenusTest, EditMenuShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    commands_->ChooseMode(EditorMode::Book);
    HoldViewerMenuOpen(*window_, *screen_, *commands_, L'e');
}

}  // namespace
}  // namespace kestrel
