#pragma once
// The players' tests: an engine over the stand-in, players that are shut down after each test, and
// the log of the test.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/StandIn_test.h"

namespace kestrel::media::test {

class MediaPlayerTest : public ::testing::Test {
  protected:
    // The settings are shared by all tests in the process, so the values are set anew each time. A
    // derived fixture must call this first.
    void SetUp() override {
        auto& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.MediaPlayer.Loop = false;
            settings.Visual.Center = false;
            settings.Play.Render.Stream = 720;
            settings.Play.Render.StreamLowBW = false;
        });
    }
    // Players go first: each Shutdown waits for its event task to leave, and only then are the
    // remaining tasks stopped.
    void TearDown() override {
        for (auto& player : players_)
            player->Shutdown();
        if (engine_) engine_->StopTasks();
    }
    std::shared_ptr<MediaPlayer> NewPlayer(RenderTarget target = RenderTarget::OwnWindow,
                                           std::uint64_t window = 0) {
        auto player = MediaPlayer::Create(engine_, window, target);
        players_.push_back(player);
        return player;
    }
    // Loads the file and waits until the events have told that it can seek (5 s at most).
    bool LoadSeekable(MediaPlayer& player, const std::string& path) {
        return player.Load(path) && data::WaitUntil(
                                        "seekable", [&] { return player.Fields().isSeekable; }, {},
                                        std::chrono::milliseconds(1), std::chrono::seconds(5));
    }
    bool LogHas(const std::string& part) {
        for (const auto& line : log_.Messages()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    data::LogCapture log_;
    StandIn standIn_;
    std::shared_ptr<MediaEngine> engine_ = [] {
        auto engine = std::make_shared<MediaEngine>(MediaTestContext(), StandInPath(),
                                                    "C:\\Kestrel\\youtube-dl.exe");
        engine->SetEventWait(std::chrono::milliseconds(20));
        engine->SetUnloadPause(std::chrono::milliseconds(0));
        return engine;
    }();
    std::vector<std::shared_ptr<MediaPlayer>> players_;
};

}  // namespace kestrel::media::test
