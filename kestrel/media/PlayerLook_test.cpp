// Look-only tests of what the players show through the stand-in engine, for screenshots: the
// picture drawn into an image view with the play status under it, the progress window of a
// web-stream load, and the engine's own window.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Must.h"
#include "gui/controls/imageview.h"
#include "gui/controls/label.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/ProgressWindow.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/GuiWait.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayStatus.h"
#include "kestrel/shell/core/StatusBar.h"

namespace kestrel {
namespace {

using gui::testing::PumpMessagesFor;

std::uint64_t WindowNumber(HWND window) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

// Pixels at the screen's DPI for a length at 96 DPI.
int AtScreenDpi(int pixels) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(pixels, dpi, 96);
}

class PlayerLookTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
        engine_->SetGuiWait(media::SentMessagesWait());
    }
    void TearDown() override {
        // The windows go first, with the pictures drawn into them.
        form_.Dispose();
        for (const auto& player : players_)
            player->Shutdown();
        engine_->StopTasks();
        GuiTest::TearDown();
    }
    std::shared_ptr<media::MediaPlayer> NewPlayer(std::uint64_t window,
                                                  media::RenderTarget target) {
        players_.push_back(media::MediaPlayer::Create(engine_, window, target));
        return players_.back();
    }

    std::shared_ptr<media::MediaEngine> engine_ = std::make_shared<media::MediaEngine>(
        media::test::MediaTestContext(), "kestrel_media_standin.dll");
    gui::Form form_;
    std::vector<std::shared_ptr<media::MediaPlayer>> players_;
};

TEST_F(PlayerLookTest, ImageViewPlayingShot) {
    ASSERT_TRUE(form_.Create());
    gui::ImageView* view = data::Must(gui::ImageView::New(*form_.ClientComposite()));
    gui::Label* status = data::Must(gui::Label::New(*form_.ClientComposite()));
    ASSERT_TRUE(form_.SetClientSizePixels({AtScreenDpi(800), AtScreenDpi(480)}));
    ASSERT_TRUE(view->SetBoundsPixels({0, 0, AtScreenDpi(800), AtScreenDpi(450)}));
    ASSERT_TRUE(status->SetBoundsPixels(
        {AtScreenDpi(6), AtScreenDpi(455), AtScreenDpi(788), AtScreenDpi(22)}));
    form_.Show();
    PumpMessagesFor(50);
    auto player = NewPlayer(WindowNumber(view->Handle()), media::RenderTarget::ImageView);
    ASSERT_TRUE(player->Load("C:\\films\\harbour-d60.mp4"));
    PumpMessagesFor(300);
    ASSERT_TRUE(status->SetText(media::PlayStatusText(player->Properties())));
    gui::testing::KeepUpForLooking();
}

TEST_F(PlayerLookTest, WebStreamProgressShot) {
    media::PlayerServices services;
    services.underProgress = [](std::string_view title, std::string_view action,
                                std::chrono::seconds expected, std::function<void()> load) {
        ShowProgress(kestrelSettings(), title, action, expected, std::move(load));
    };
    engine_->SetServices(services);
    auto player = NewPlayer(0, media::RenderTarget::OwnWindow);
    // The stand-in holds the load past the time the window stays up for the screenshot.
    const std::string address =
        "http://tv.example/hang-" + std::to_string(testing::LookSeconds() + 4) + "-news";
    testing::RunInsideForm([&] { EXPECT_TRUE(player->LoadWebStream(address, "News")); });
    engine_->SetServices({});
}

TEST_F(PlayerLookTest, EngineWindowShot) {
    auto player = NewPlayer(0, media::RenderTarget::OwnWindow);
    ASSERT_TRUE(player->Load("C:\\films\\harbour-d60.mp4"));
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
