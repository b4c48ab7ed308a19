/*
 * Runs the watch on its real thread against two fake viewers and checks what it does and how it
 * stops. ScriptedViewer hands out one scene a pass and, like the players it makes, writes each
 * call into a shared WatchRecord, which the test compares with the expected list once the watch is
 * destroyed. HeldViewer blocks inside Look until the test releases it, which puts Stop in the
 * middle of a pass. Both are used from the watch thread and the test's threads, so what the
 * threads share is guarded by a mutex.
 */
#include "kestrel/viewer/core/ViewerWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// Everything the watch did, in order, each entry with the pass that did it.
class WatchRecord {
  public:
    // The number is that of the latest look, so an entry added in the third pass reads "3 wave
    // off".
    void Add(std::string what) {
        std::lock_guard lock(mutex_);
        done_.push_back(std::to_string(pass_) + " " + what);
    }
    void NextPass() {
        std::lock_guard lock(mutex_);
        ++pass_;
        changed_.notify_all();
    }
    // Waits (10 s at most) until `passes` passes have looked.
    bool WaitForPasses(int passes) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return pass_ >= passes; });
    }
    std::vector<std::string> Done() {
        std::lock_guard lock(mutex_);
        return done_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Looks so far. It is raised inside Look, before the pass acts, so the first pass's entries
    // carry 1.
    int pass_ = 0;
    std::vector<std::string> done_;
};

class RecordedPlayer final : public WatchedPlayer {
  public:
    RecordedPlayer(WatchRecord& record, bool nothing) : record_(record), nothing_(nothing) {}
    bool NothingToShow() const override { return nothing_; }
    void SetWaveDisplay() override { record_.Add("wave on"); }
    void ResetWaveDisplay() override { record_.Add("wave off"); }

  private:
    // Not owned: the record must outlive the players and the viewer, and so the watch that holds
    // them.
    WatchRecord& record_;
    const bool nothing_;
};

// A scene the test scripts, one a pass; none past the script.
struct ScriptedScene {
    // False makes Look return no scene at all; the other fields are then ignored.
    bool form = true;
    bool minimised = false;
    bool slideShowOn = false;
    bool editorPage = false;
    // None leaves the scene without a player. Idle and Playing make one whose NothingToShow is
    // true or false.
    enum { None, Idle, Playing } player = Idle;
};

class ScriptedViewer final : public WatchedViewer {
  public:
    ScriptedViewer(WatchRecord& record, std::deque<ScriptedScene> script)
        : record_(record), script_(std::move(script)) {}
    std::optional<WatchedScene> Look() override {
        std::optional<WatchedScene> seen;
        if (!script_.empty()) {
            // A copy, because pop_front destroys the element that front refers to.
            const ScriptedScene next = script_.front();
            script_.pop_front();
            if (next.form) {
                seen = WatchedScene{.minimised = next.minimised,
                                    .slideShowOn = next.slideShowOn,
                                    .editorPageCurrent = next.editorPage};
                // Each pass gets a new player, so nothing can be remembered in it: whether the
                // picture has to change must come from the watch's own flags.
                if (next.player != ScriptedScene::None)
                    seen->player = std::make_shared<RecordedPlayer>(
                        record_, next.player == ScriptedScene::Idle);
            }
        }
        // Counted for empty scenes and past the script's end too, so the nth scene of the script
        // is always pass n.
        record_.NextPass();
        return seen;
    }
    void PostSlideShowOff() override { record_.Add("slide show off"); }
    void PostNextFile() override { record_.Add("next file"); }

  private:
    WatchRecord& record_;
    std::deque<ScriptedScene> script_;  // the watch thread's alone once it runs
};

TEST(ViewerWatch, PassesStepTheSlideShowAndSwitchThePictureAsTheWindowAndPageChange) {
    using P = ScriptedScene;
    // Passes 3 and 4 are both minimised, but only 3 is a change, so only 3 acts. Pass 7 does
    // nothing because the page is still remembered as shown from pass 5, across the empty pass 6.
    const std::deque<ScriptedScene> script = {
        {.slideShowOn = true, .editorPage = true},                        // 1
        {.slideShowOn = true, .editorPage = true, .player = P::Playing},  // 2
        {.minimised = true, .slideShowOn = true, .editorPage = true},     // 3
        {.minimised = true, .editorPage = true},                          // 4
        {.editorPage = true},   // 5: restored, the slide show stays off
        {.form = false},        // 6: no window: nothing, nothing remembered
        {.editorPage = true},   // 7
        {.editorPage = false},  // 8: the page left
        {.slideShowOn = true, .editorPage = true, .player = P::None},  // 9: no player
        {.editorPage = true},                                          // 10: a player again
    };
    // Outside the block, so that it outlives the watch. The block's end joins the thread, and the
    // record is complete when it is read.
    WatchRecord record;
    {
        ViewerWatch watch(std::make_shared<ScriptedViewer>(record, script), 10ms);
        // A look is counted before its pass acts, so waiting for 10 could miss the actions of pass
        // 10. Waiting for 12 means that passes 10 and 11 have ended.
        ASSERT_TRUE(record.WaitForPasses(static_cast<int>(script.size()) + 2));
    }
    // Pass 3 has an idle player and the slide show on, yet no next file: minimising ends the show
    // instead. Pass 9 steps the slide show without a player, but the picture waits for pass 10.
    EXPECT_EQ(record.Done(), (std::vector<std::string>{
                                 "1 next file",
                                 "1 wave on",
                                 "3 slide show off",
                                 "3 wave off",
                                 "5 wave on",
                                 "8 wave off",
                                 "9 next file",
                                 "10 wave on",
                             }));
}

// A viewer whose look waits for the test, so that the watch is stopped during a pass.
class HeldViewer final : public WatchedViewer {
  public:
    std::optional<WatchedScene> Look() override {
        std::unique_lock lock(mutex_);
        looking_ = true;
        changed_.notify_all();
        // The wait gives up the mutex, so WaitUntilLooking and Release can get in. Its limit of 10
        // s keeps a failing test from hanging for good.
        changed_.wait_for(lock, 10s, [&] { return released_; });
        looking_ = false;
        ++passes_;
        return std::nullopt;
    }
    void PostSlideShowOff() override {}
    void PostNextFile() override {}
    bool WaitUntilLooking() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return looking_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Passes() {
        std::lock_guard lock(mutex_);
        return passes_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool looking_ = false, released_ = false;
    int passes_ = 0;
};

TEST(ViewerWatch, StopWaitsForTheRunningPassAndNoPassFollows) {
    auto viewer = std::make_shared<HeldViewer>();
    // An hour's interval: after its first pass the thread only waits.
    ViewerWatch watch(viewer, std::chrono::hours(1));
    // Without this wait, Stop could be called before the first pass had reached Look.
    ASSERT_TRUE(viewer->WaitUntilLooking());
    // Released from another thread, because Stop blocks this one until the pass has ended. If the
    // release comes first, Stop has to cut the hour's wait short; one pass is expected either way.
    std::thread release([&viewer] { viewer->Release(); });
    watch.Stop();
    // The pass had ended when Stop returned.
    EXPECT_TRUE(watch.Ended());
    EXPECT_EQ(viewer->Passes(), 1);
    release.join();
    // A second Stop must return without another pass, as the destructor will call it once more.
    watch.Stop();
    EXPECT_EQ(viewer->Passes(), 1);
}

}  // namespace
}  // namespace kestrel
