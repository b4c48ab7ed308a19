/*
 * Runs the real tracking loop on its own thread against a fake player and a fake viewer, which
 * write the calls they get to a shared CallLog. The test plays the GUI thread: it publishes bars
 * and media, waits until the loop's answer appears in the log and only then goes on, because the
 * loop sees just the state present at a pass. The end of a loop is held back until ShowEnd runs
 * its callback, which lets another loop start.
 */
#include "kestrel/viewer/core/ViewerTracking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "data/ToolBox.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using ::testing::ElementsAre;

// The calls the loop makes, in order, as texts.
class CallLog {
  public:
    // The loop's thread adds while the test's thread reads, so each access to the list takes the
    // lock.
    void Add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    bool Has(const std::string& call) const {
        std::lock_guard lock(mutex_);
        return std::ranges::find(calls_, call) != calls_.end();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class FakePlayer final : public TrackedPlayer {
  public:
    explicit FakePlayer(CallLog& log) : log_(log) {}
    TrackedMedia Media() const override {
        std::lock_guard lock(mutex_);
        return media_;
    }
    void Set(const TrackedMedia& media) {
        std::lock_guard lock(mutex_);
        media_ = media;
    }
    void SetVolume(int percent) override { log_.Add("volume " + std::to_string(percent)); }
    void SetSpeed(int percent) override { log_.Add("speed " + std::to_string(percent)); }
    void SetPos(std::int64_t seconds) override { log_.Add("seek " + std::to_string(seconds)); }
    // The new state is stored so that later passes read it from Media. The loop must still resume
    // by the state it kept when the drag began, not by this one.
    void SetPause(bool pause) override {
        log_.Add(pause ? "pause" : "play");
        std::lock_guard lock(mutex_);
        media_.paused = pause;
    }

  private:
    CallLog& log_;
    mutable std::mutex mutex_;
    TrackedMedia media_;
};

class FakeViewer final : public TrackingViewer {
  public:
    explicit FakeViewer(CallLog& log) : log_(log) {}
    TrackedBar Bar() const override { return box_.Read(); }
    void PostStarted(const TrackingButtons& buttons) override {
        log_.Add(std::string("started") + (buttons.frameSteps ? " frames" : "") +
                 (buttons.seekSteps ? " seeks" : ""));
    }
    void PostPositionLabel(std::int64_t seconds) override {
        log_.Add("label " + std::to_string(seconds));
    }
    // Counted and not logged: passes without a drag post these again and again, in a number that
    // depends on timing.
    void PostFormUpdate() override { ++formUpdates_; }
    void UpdateStatus() override {}
    // Keeps the callback instead of running it, so a test can look at the time between the loop's
    // end and the moment that end is shown.
    void PostEnded(std::function<void()> ended) override {
        log_.Add("ended");
        std::lock_guard lock(mutex_);
        ended_ = std::move(ended);
    }
    // The GUI thread runs the end it was handed.
    bool ShowEnd() {
        std::function<void()> ended;
        {
            std::lock_guard lock(mutex_);
            ended = std::move(ended_);
        }
        if (!ended) return false;
        ended();
        return true;
    }
    TrackedBarBox box_;
    std::atomic<int> formUpdates_ = 0;

  private:
    CallLog& log_;
    std::mutex mutex_;
    std::function<void()> ended_;
};

class ViewerTrackingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.MediaPlayer.Allow.FrameStepping = true;
            settings.Play.pause = false;
        });
        // A film of 60 s at 25 frames a second plays from second 5.
        player_->Set({.hasMediaPath = true,
                      .seekable = true,
                      .hasVideo = true,
                      .videoFile = true,
                      .durationSeconds = 60,
                      .durationFrames = 1500,
                      .positionSeconds = 5,
                      .fps = 25});
        // The 1500 pages equal the film's 1500 frames, which makes SliderSeconds divide by the
        // frame rate.
        viewer_->box_.Publish({.pageCount = 1500, .showsMediaFile = true});
    }
    void TearDown() override { tracking_.Stop(); }
    // At its default pace the loop looks only every 200 ms or every second, so a test waits for a
    // condition instead of expecting an answer at once.
    bool Soon(const std::function<bool()>& condition) {
        return data::WaitUntil(
            "condition", condition, [] { return false; }, milliseconds(5), seconds(10));
    }

    // Members are destroyed in reverse order, so tracking_ joins the loop before the fakes and the
    // log they refer to go away.
    CallLog log_;
    std::shared_ptr<FakePlayer> player_ = std::make_shared<FakePlayer>(log_);
    std::shared_ptr<FakeViewer> viewer_ = std::make_shared<FakeViewer>(log_);
    ViewerTracking tracking_{kestrelSettings()};
};

TEST(TrackingButtons, FrameStepsOnlyForASeekableFilmWithFramesWhenAllowed) {
    struct Case {
        TrackedMedia media;
        bool allowed;
        TrackingButtons buttons;
    };
    const TrackedMedia film{.seekable = true, .videoFile = true, .durationFrames = 1500};
    // Each copy changes one field of the film. Losing seekable takes away both groups of buttons,
    // the other two only the frame steps.
    TrackedMedia noFrames = film, stream = film, sound = film;
    noFrames.durationFrames = 0;
    stream.seekable = false;
    sound.videoFile = false;
    for (const Case& c : {Case{film, true, {true, true}}, Case{film, false, {false, true}},
                          Case{noFrames, true, {false, true}}, Case{stream, true, {false, false}},
                          Case{sound, true, {false, true}}}) {
        EXPECT_EQ(TrackingButtonsFor(c.media, c.allowed), c.buttons);
    }
}

TEST_F(ViewerTrackingTest, OneLoopRunsUntilPlayingEndsAndItsEndWasShown) {
    ASSERT_TRUE(tracking_.Start(player_, viewer_));
    EXPECT_TRUE(tracking_.Running());
    EXPECT_FALSE(tracking_.Start(player_, viewer_));  // returns at once
    ASSERT_TRUE(Soon([&] { return viewer_->formUpdates_ >= 2; }));

    // The viewer closed the film and the player let go of it.
    viewer_->box_.Publish({});
    // Bar and media must both be cleared: a shown media file, or a loaded path with a known
    // length, is enough to keep the loop going.
    player_->Set({});
    ASSERT_TRUE(Soon([&] { return log_.Has("ended"); }));
    EXPECT_TRUE(tracking_.Running());  // until the GUI thread has shown the end
    EXPECT_FALSE(tracking_.Start(player_, viewer_));
    ASSERT_TRUE(viewer_->ShowEnd());
    EXPECT_FALSE(tracking_.Running());
    EXPECT_THAT(log_.Calls(), ElementsAre("started frames seeks", "ended"));
    EXPECT_TRUE(tracking_.Start(player_, viewer_));
}

TEST_F(ViewerTrackingTest, AFilmFollowsTheDraggedThumbPausedAndPlaysOnWhenLetGo) {
    ASSERT_TRUE(tracking_.Start(player_, viewer_));
    // The start must be in the log before Clear, or it could land afterwards and be taken for the
    // drag's first call.
    ASSERT_TRUE(Soon([&] { return log_.Has("started frames seeks"); }));
    log_.Clear();
    // Frame 500 is second 20.
    viewer_->box_.Publish(
        {.holdingPosition = true, .currentPage = 500, .pageCount = 1500, .showsMediaFile = true});
    // 500 / 25 is 20. The fake's position stays at 5, so the seek is repeated on later passes, and
    // the checks ask for a call's presence and not for an exact list.
    ASSERT_TRUE(Soon([&] { return log_.Has("seek 20"); }));
    viewer_->box_.Publish(
        {.holdingPosition = true, .currentPage = 750, .pageCount = 1500, .showsMediaFile = true});
    ASSERT_TRUE(Soon([&] { return log_.Has("seek 30"); }));
    viewer_->box_.Publish({.currentPage = 750, .pageCount = 1500, .showsMediaFile = true});
    ASSERT_TRUE(Soon([&] { return log_.Has("play"); }));
    const auto calls = log_.Calls();
    EXPECT_EQ(calls.front(), "pause");
    EXPECT_THAT(calls, ::testing::Contains("label 20"));
    EXPECT_THAT(calls, ::testing::Contains("label 30"));
    EXPECT_EQ(calls.back(), "play");
}

TEST_F(ViewerTrackingTest, SoundSeeksOnceWhenTheThumbIsLetGoAndTheVolumeFollowsItsSlider) {
    // Without video the loop seeks on release, and with no frame count the slider's value is the
    // second itself, so page 120 means second 120.
    player_->Set(
        {.hasMediaPath = true, .seekable = true, .durationSeconds = 300, .positionSeconds = 5});
    viewer_->box_.Publish({.pageCount = 300, .showsMediaFile = true});
    ASSERT_TRUE(tracking_.Start(player_, viewer_));
    ASSERT_TRUE(Soon([&] { return log_.Has("started seeks"); }));
    log_.Clear();
    viewer_->box_.Publish(
        {.holdingPosition = true, .currentPage = 120, .pageCount = 300, .showsMediaFile = true});
    // The loop must have seen the held thumb before it is let go; a drag that began and ended
    // between two passes would leave no seek.
    ASSERT_TRUE(Soon([&] { return log_.Has("label 120"); }));
    viewer_->box_.Publish({.currentPage = 120, .pageCount = 300, .showsMediaFile = true});
    ASSERT_TRUE(Soon([&] { return log_.Has("seek 120"); }));
    viewer_->box_.Publish(
        {.holdingVolume = true, .pageCount = 300, .volume = 40, .showsMediaFile = true});
    // Only the last published bar is read, so 45 has to wait until 40 was sent.
    ASSERT_TRUE(Soon([&] { return log_.Has("volume 40"); }));
    viewer_->box_.Publish(
        {.holdingVolume = true, .pageCount = 300, .volume = 45, .showsMediaFile = true});
    ASSERT_TRUE(Soon([&] { return log_.Has("volume 45"); }));
    std::vector<std::string> calls = log_.Calls();
    // Labels come once per pass of the drag, in no fixed number. What is left shows one seek, no
    // pause and each volume sent once.
    std::erase_if(calls, [](const std::string& call) { return call.starts_with("label"); });
    EXPECT_THAT(calls, ElementsAre("seek 120", "volume 40", "volume 45"));
}

}  // namespace
}  // namespace kestrel
