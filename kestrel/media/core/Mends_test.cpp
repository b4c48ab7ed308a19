// Regression tests of faults of the engine binding: texts never given back, an engine destroyed
// under its waiting event task, a GUI thread deadlocked with an engine that sends its window a
// message, refused options lost behind the next one's answer, a shutdown that waited out the
// event wait, and an engine set up from several threads before it had started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "data/SingleThreaded.h"
#include "data/ToolBox.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/PlayerFixture_test.h"
#include "kestrel/media/core/PlayerOptions.h"

namespace kestrel::media {
namespace {

using test::MediaPlayerTest;
using test::StandIn;
using test::StandInPath;
using ::testing::ElementsAre;

TEST_F(MediaPlayerTest, PropertyTextsAreGivenBackToTheEngine) {
    auto player = NewPlayer();
    ASSERT_TRUE(player->Load("/media/film.mkv"));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(player->Get("duration"), "60");
    EXPECT_EQ(standIn_.Unreleased(), 0);
}

TEST_F(MediaPlayerTest, AnEngineWithoutTheReleaseFunctionStaysUsable) {
    StandIn standIn("standin_nofree");
    auto engine =
        std::make_shared<MediaEngine>(test::MediaTestContext(), StandInPath("standin_nofree"));
    engine->SetEventWait(std::chrono::milliseconds(20));
    auto player = MediaPlayer::Create(engine, 0, RenderTarget::OwnWindow);
    ASSERT_TRUE(player->HasEngine());
    standIn.Script(player->Handle(), "set volume 40");
    EXPECT_EQ(player->Volume(), 40);
    EXPECT_EQ(player->Volume(), 40);
    int logged = 0;
    for (const auto& line : log_.Messages())
        logged += line.find("lacks mpv_free") != std::string::npos;
    EXPECT_EQ(logged, 1);
    player->Shutdown();
    engine->StopTasks();
}

TEST_F(MediaPlayerTest, ShutdownDestroysTheEngineOnlyAfterTheEventTaskLeftItsWait) {
    engine_->SetEventWait(std::chrono::milliseconds(5));
    engine_->SetShutdownWait(std::chrono::milliseconds(200));
    auto player = NewPlayer();
    standIn_.Script(player->Handle(), "hold-wait 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the task enters the held wait
    player->Shutdown();
    EXPECT_FALSE(player->HasEngine());
    EXPECT_TRUE(standIn_.Texts("destroy").empty()) << "destroyed under the waiting task";
    EXPECT_TRUE(LogHas("the event task still waits on the engine"));
    ASSERT_TRUE(data::WaitUntil(
        "destroyed", [&] { return !standIn_.Texts("destroy").empty(); }, {},
        std::chrono::milliseconds(5), std::chrono::seconds(5)));
    EXPECT_THAT(standIn_.Texts("destroy"), ElementsAre("destroy"));
}

// The engine sends its render window a message and waits for the answer, while the GUI thread
// waits for the engine call: the GUI wait must answer sent messages meanwhile.
TEST_F(MediaPlayerTest, TheGuiThreadAnswersTheEngineWhileItWaits) {
    auto player = NewPlayer();
    data::SetGuiThreadId(std::this_thread::get_id());
    int dispatched = 0;
    engine_->SetGuiWait(
        [&](const std::function<bool()>& finished, std::chrono::steady_clock::time_point deadline) {
            while (!finished()) {
                if (std::chrono::steady_clock::now() > deadline) return false;
                ++dispatched;
                standIn_.ReleaseBlock();  // the window answers what was sent to it
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        });
    player->Set("stand-in-block", "paint");
    data::SetGuiThreadId(std::thread::id());
    EXPECT_GT(dispatched, 0);
    EXPECT_THAT(standIn_.Texts("block"), ElementsAre("block answered"));
}

TEST_F(MediaPlayerTest, EveryOptionTheEngineRefusesIsLoggedWithItsReason) {
    auto player = NewPlayer();
    log_.Clear();
    player->Options(
        {{"unknown-one", "1"}, {"loop", "no"}, {"unknown-two", "2"}, {"shuffle", "no"}});
    EXPECT_TRUE(LogHas("refused unknown-one = 1 - option not found"));
    EXPECT_TRUE(LogHas("refused unknown-two = 2 - option not found"));
    EXPECT_FALSE(LogHas("refused loop"));
}

// The engine's own event wait lasts 4 s: a shutdown wakes it instead of waiting it out (here for
// longer than the time the shutdown gives the event task).
TEST_F(MediaPlayerTest, AShutdownWakesTheEventTasksWait) {
    engine_->SetEventWait(std::chrono::seconds(4));
    engine_->SetShutdownWait(std::chrono::seconds(2));
    auto player = NewPlayer();
    standIn_.Clear();
    player->Shutdown();
    EXPECT_FALSE(player->HandlingEvents());
    EXPECT_FALSE(LogHas("the event task still waits on the engine"));
    EXPECT_THAT(standIn_.Texts(""), ElementsAre("wakeup", "destroy"));
}

// Until it has started, the engine takes calls from one thread: its creation, the options and its
// start are one job of the worker, and the event task observes only afterwards.
TEST_F(MediaPlayerTest, TheEngineIsMadeSetUpAndStartedOnTheWorkerBeforeAnythingElse) {
    standIn_.Clear();
    auto player = NewPlayer();
    const auto calls = standIn_.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().text, "create");
    std::size_t started = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].text == "initialize") started = i;
    }
    ASSERT_LT(started, calls.size());
    for (std::size_t i = 0; i <= started; ++i) {
        EXPECT_EQ(calls[i].thread, calls.front().thread) << calls[i].text;
        EXPECT_TRUE(i == 0 || i == started || calls[i].text.starts_with("option|"))
            << calls[i].text;
    }
    EXPECT_EQ(standIn_.Texts("observe|").size(), kObservedProperties.size());
}

}  // namespace
}  // namespace kestrel::media
