// The players on the real media engine, bound through the same loader as in the program:
// Debian's libmpv natively; on Windows the engine file that the user puts beside the program,
// which the build does not ship, so there these tests skip. The media are made at test time with
// the engine's filter tool (ffmpeg). The engine plays into null outputs, so neither a display nor
// a sound device is needed, in real time as into real ones.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/media/core/MediaAppearanceOptions.h"
#include "kestrel/media/core/MediaAppearancePush.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaFigures.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/PlayerOptions.h"
#include "kestrel/media/core/SharedLibrary.h"

namespace kestrel::media {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

#ifdef _WIN32
constexpr const char* kRealEngineFile = "qvn-mp.dll";
constexpr const char* kMediaMaker = "ffmpeg.exe";
#else
constexpr const char* kRealEngineFile = "libmpv.so.2";
constexpr const char* kMediaMaker = "ffmpeg";
#endif
// Generous: a loaded machine of two cores may be slow, never this slow.
constexpr auto kEngineDeadline = seconds(20);

class RealEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        if (!SharedLibrary::Open(kRealEngineFile)) {
            GTEST_SKIP() << "no media engine " << kRealEngineFile
                         << " beside the test program: the build does not ship it";
        }
#endif
        auto& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.MediaPlayer.Loop = false;
            auto& render = settings.Play.Render;
            render.Audio = "Spectrum + Wave";
            render.Video = "Video + Spectrum + Wave";
            render.AudioFreq = render.VideoFreq = 8000;
            render.AudioScroll = render.VideoScroll = true;
            render.AudioSpectrumColor = render.VideoSpectrumColor = "intensity";
            render.VideoAspect = "original";
            render.AudioResume = render.VideoResume = false;
        });
        engine_ = std::make_shared<MediaEngine>(test::MediaTestContext(), kRealEngineFile);
        engine_->SetUnloadPause(milliseconds(0));
        ASSERT_NE(engine_->Functions(), nullptr) << Logged();
    }
    void TearDown() override {
        for (auto& player : players_)
            player->Shutdown();
        if (engine_) engine_->StopTasks();
    }

    std::shared_ptr<MediaPlayer> NewPlayer() {
        auto player = MediaPlayer::Create(engine_, 0, RenderTarget::OwnWindow);
        players_.push_back(player);
        player->Options({{"vo", "null"}, {"ao", "null"}});
        return player;
    }
    // A file made by the filter tool from its arguments.
    std::string Make(const std::string& name, const std::string& arguments) {
        const std::string path = folder_ / name;
        const std::string command = std::string(kMediaMaker) + " -hide_banner -loglevel error -y " +
                                    arguments + " \"" + path + "\"";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    template <class Holds>
    static bool Eventually(const char* what, Holds holds) {
        return data::WaitUntil(what, holds, {}, milliseconds(10), kEngineDeadline);
    }
    std::string Logged() {
        std::string all;
        for (const auto& line : log_.Messages())
            all += line + "\n";
        return all;
    }
    bool LogHas(const std::string& part) {
        return Logged().find(part) != std::string::npos;
    }

    // Pause, a seek back to the start, a step of a second, a waited unload and a reload.
    void PauseSeekStepUnloadReload(MediaPlayer& player, const std::string& path) {
        ASSERT_TRUE(Eventually("seekable", [&] { return player.Fields().isSeekable; }));
        player.SetPause(true);
        ASSERT_TRUE(Eventually("paused", [&] { return player.Fields().isPaused; }));

        player.SetPos(0, false);
        EXPECT_TRUE(Eventually("at the start", [&] {
            const auto s = player.Fields();
            return !s.isSeeking && s.position.seconds == 0;
        })) << player.Fields().position.seconds;

        player.Step(1, false);
        EXPECT_TRUE(Eventually("a second on", [&] {
            const auto s = player.Fields();
            return !s.isSeeking && s.position.seconds == 1;
        })) << player.Fields().position.seconds;
        EXPECT_TRUE(player.Fields().isPaused);

        player.Unload(true);
        const auto unloaded = player.Fields();
        EXPECT_TRUE(unloaded.file.empty());
        EXPECT_FALSE(unloaded.isLoaded);
        EXPECT_TRUE(player.IsIdle());
        EXPECT_TRUE(unloaded.errmsg.empty()) << unloaded.errmsg;

        ASSERT_TRUE(player.Load(path)) << Logged();
        EXPECT_TRUE(Eventually("playing again", [&] {
            const auto s = player.Fields();
            return !s.isPaused && !s.isIdle;
        }));
    }
    // Shuts a player down that plays: the engine goes, and so does the event task.
    void ShutDownPlaying(MediaPlayer& player) {
        EXPECT_TRUE(player.IsPlaying());
        player.Shutdown();
        EXPECT_FALSE(player.HasEngine());
        EXPECT_TRUE(Eventually("events ended", [&] { return !player.HandlingEvents(); }));
    }

    data::LogCapture log_;
    TemporaryFolder folder_{"kestrel-engine"};
    std::shared_ptr<MediaEngine> engine_;
    std::vector<std::shared_ptr<MediaPlayer>> players_;
};

TEST_F(RealEngineTest, EveryFunctionBindsAndTheEngineTakesEveryOptionAndObservation) {
    const EngineFunctions& f = *engine_->Functions();
    for (const void* function :
         {reinterpret_cast<const void*>(f.create), reinterpret_cast<const void*>(f.initialize),
          reinterpret_cast<const void*>(f.destroy), reinterpret_cast<const void*>(f.command),
          reinterpret_cast<const void*>(f.commandString),
          reinterpret_cast<const void*>(f.setOptionString),
          reinterpret_cast<const void*>(f.getPropertyString),
          reinterpret_cast<const void*>(f.setPropertyString),
          reinterpret_cast<const void*>(f.setPropertyAsync),
          reinterpret_cast<const void*>(f.observeProperty),
          reinterpret_cast<const void*>(f.unobserveProperty),
          reinterpret_cast<const void*>(f.waitEvent),
          reinterpret_cast<const void*>(f.requestLogMessages),
          reinterpret_cast<const void*>(f.release), reinterpret_cast<const void*>(f.wakeup),
          reinterpret_cast<const void*>(f.errorString)}) {
        EXPECT_NE(function, nullptr);
    }
    EXPECT_FALSE(LogHas("lacks")) << Logged();

    auto player = NewPlayer();
    ASSERT_TRUE(player->HasEngine()) << Logged();
    SubtitleAppearance look;
    look.Reset();
    SetSubtitleOptions(*player, look);
    SetOSDOptions(*player, look);
    player->SetStreamMethod();
    EXPECT_FALSE(LogHas("refused")) << Logged();

    // The engine names every property that the event task observes.
    std::string names = "," + player->Get("property-list") + ",";
    for (const auto& [name, format] : kObservedProperties)
        EXPECT_NE(names.find("," + std::string(name) + ","), std::string::npos) << name;

    // An option that the engine lacks is told, with the engine's reason.
    player->Option("no-config", "yes");
    EXPECT_TRUE(LogHas("refused no-config = yes - option not found")) << Logged();
}

TEST_F(RealEngineTest, ASoundPlaysUnderTheDefaultPictureInRealTime) {
    const std::string sound =
        Make("tone.wav", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=5 -ac 2");
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load(sound)) << Logged();
    EXPECT_TRUE(Eventually("duration", [&] { return player->Fields().duration.seconds == 5; }))
        << player->Fields().duration.seconds;
    // The default picture of a sound, first at the size the player gives a sound without a window
    // (1280 x 720), then in a window of 600 x 300, which keeps the test light under the memory
    // checks that slow the engine's filters several fold. Drawn 720 or 300 lines high, the
    // spectrum alone cost a core 170 or 50 seconds per second of sound.
    EXPECT_NE(player->Fields().filterGraph.find("showspectrum=size=1280x640"), std::string::npos)
        << player->Fields().filterGraph;
    player->Update([](PlayerFields& s) { s.display = {{600, 300}, 60}; });
    player->SetWaveDisplay();
    EXPECT_NE(player->Fields().filterGraph.find("showspectrum=size=600x256"), std::string::npos)
        << player->Fields().filterGraph;
    // The picture keeps up with the sound: the position goes on.
    EXPECT_TRUE(Eventually("a second played", [&] {
        return player->Fields().position.seconds >= 1;
    })) << player->Get("time-pos");
    EXPECT_TRUE(player->Fields().errmsg.empty()) << player->Fields().errmsg;

    PauseSeekStepUnloadReload(*player, sound);
    ShutDownPlaying(*player);
}

TEST_F(RealEngineTest, AFilmPlaysPausesSeeksStepsFramesAndUnloads) {
    const std::string film =
        Make("film.mkv",
             "-f lavfi -i testsrc=size=160x120:rate=10:duration=3 "
             "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -c:v mpeg4 -c:a flac");
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load(film)) << Logged();
    EXPECT_TRUE(Eventually("size and duration", [&] {
        const auto s = player->Fields();
        return s.duration.seconds == 3 && s.media.size.width == 160 && s.media.size.height == 120;
    }));
    EXPECT_NE(player->Fields().filterGraph.find("showspectrum"), std::string::npos)
        << player->Fields().filterGraph;
    EXPECT_TRUE(Eventually("a second played", [&] {
        return player->Fields().position.seconds >= 1;
    })) << player->Get("time-pos");

    // A frame on from the start, paused. (The picture passes the graph at the display's rate, so
    // a step is a frame of that rate: the position moves by at least one.)
    ASSERT_TRUE(Eventually("seekable", [&] { return player->Fields().isSeekable; }));
    player->SetPause(true);
    player->SetPos(0, false);
    ASSERT_TRUE(Eventually("at the start", [&] {
        const auto s = player->Fields();
        return s.isPaused && !s.isSeeking && s.position.seconds == 0;
    }));
    player->Step(1, true);
    EXPECT_TRUE(Eventually("a frame on", [&] { return ReadDecimal(player->Get("time-pos")) > 0; }))
        << player->Get("time-pos");
    EXPECT_TRUE(player->Fields().isPaused);
    player->SetPause(false);
    ASSERT_TRUE(Eventually("going on", [&] { return !player->Fields().isPaused; }));

    PauseSeekStepUnloadReload(*player, film);
    ShutDownPlaying(*player);
}

// Nothing else ends the event task's wait of four seconds: the shutdown wakes it.
TEST_F(RealEngineTest, AnIdlePlayerShutsDownWithoutWaitingOutTheEventWait) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->HasEngine());
    ASSERT_TRUE(player->HandlingEvents());
    // Timed is the end of the event task, not the engine's own end, which may wait for its
    // scripts to finish starting.
    const auto start = std::chrono::steady_clock::now();
    std::thread shutdown([&] { player->Shutdown(); });
    const bool ended = Eventually("events ended", [&] { return !player->HandlingEvents(); });
    const auto took = std::chrono::steady_clock::now() - start;
    shutdown.join();
    EXPECT_TRUE(ended);
    EXPECT_LT(took, seconds(1));
    EXPECT_FALSE(player->HasEngine());
    EXPECT_FALSE(LogHas("still waits")) << Logged();
}

}  // namespace
}  // namespace kestrel::media
