#include "kestrel/shell/core/GuiHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kestrel/shell/core/TestGuiLoop.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// A hand-over over a clock the test moves and a record of the slow hand-offs, which the GUI
// thread writes and the test reads after the loop has ended.
class HandOverRecord {
  public:
    GuiHandOver& HandOver() { return handOver_; }
    void Advance(std::chrono::milliseconds step) { now_ += step.count(); }
    std::vector<std::string> Slow() {
        std::lock_guard lock(mutex_);
        return slow_;
    }

  private:
    std::atomic<long long> now_{0};
    std::mutex mutex_;
    std::vector<std::string> slow_;
    GuiHandOver handOver_{
        [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now_)); },
        [this](std::string_view name, std::chrono::milliseconds waited) {
            std::lock_guard lock(mutex_);
            slow_.push_back(std::string(name) + " " + std::to_string(waited.count()));
        }};
};

struct Screen {
    std::vector<std::string> shown;  // GUI thread
};

TEST(GuiHandOver, WorkForAnObjectRunsWhileItLivesAndALongWaitIsLogged) {
    struct Case {
        const char* what;
        bool dropped;  // the object is gone before the GUI thread comes to the work
        std::chrono::milliseconds wait;
        std::vector<std::string> shown;
        std::vector<std::string> slow;
    };
    const Case cases[] = {
        {"a living object", false, 100ms, {"shown"}, {}},
        {"a wait of just the limit", false, GuiHandOver::kSlowHandOff, {"shown"}, {}},
        {"a long wait", false, 600ms, {"shown"}, {"Screen.Show 600"}},
        {"an object gone", true, 100ms, {}, {}},
        {"an object gone after a long wait", true, 2s, {}, {"Screen.Show 2000"}},
    };
    for (const Case& c : cases) {
        HandOverRecord record;
        auto screen = std::make_shared<Screen>();
        const std::weak_ptr<Screen> watched = screen;
        std::vector<std::string> shown;
        {
            GuiLoop gui;
            auto gate = gui.Block();
            record.HandOver().PostTo("Screen.Show", watched,
                                     [](Screen& s) { s.shown.push_back("shown"); });
            record.Advance(c.wait);
            // Kept by the test until the loop has ended, unless the case drops it.
            std::shared_ptr<Screen> kept = c.dropped ? nullptr : screen;
            screen.reset();
            gate->count_down();
            gui.Flush();
            if (kept) shown = kept->shown;
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(record.Slow(), c.slow) << c.what;
    }
}

// The hand-off holds no share of its object: the object ends where its owner lets go of it.
TEST(GuiHandOver, AHandOffKeepsNoShareOfItsObject) {
    HandOverRecord record;
    GuiLoop gui;
    auto gate = gui.Block();
    auto screen = std::make_shared<Screen>();
    record.HandOver().PostTo("Screen.Show", std::weak_ptr(screen), [](Screen&) {});
    EXPECT_EQ(screen.use_count(), 1);
    gate->count_down();
}

// Handed off on the GUI thread itself, later work waits for the work running there; an object
// gone by then is left alone.
TEST(GuiHandOver, LaterWorkFollowsTheWorkRunningOnTheGuiThread) {
    HandOverRecord record;
    auto screen = std::make_shared<Screen>();
    {
        GuiLoop gui;
        gui.poster().Post([&record, screen] {
            auto gone = std::make_shared<Screen>();
            record.HandOver().PostLaterTo("Screen.Show", std::weak_ptr(screen),
                                          [](Screen& s) { s.shown.push_back("later"); });
            record.HandOver().PostLaterTo("Screen.Show", std::weak_ptr(gone),
                                          [](Screen& s) { s.shown.push_back("gone"); });
            record.HandOver().PostTo("Screen.Show", std::weak_ptr(screen),
                                     [](Screen& s) { s.shown.push_back("at once"); });
            screen->shown.push_back("now");
        });
        gui.Flush();
    }
    EXPECT_EQ(screen->shown, (std::vector<std::string>{"at once", "now", "later"}));
}

TEST(GuiHandOver, HandOffsUnderOneNameWhileTheFirstWaitsRunOnce) {
    HandOverRecord record;
    auto screen = std::make_shared<Screen>();
    {
        GuiLoop gui;
        auto gate = gui.Block();
        for (int i = 0; i < 5; ++i)
            record.HandOver().PostOnceTo("Screen.Update", std::weak_ptr(screen),
                                         [i](Screen& s) { s.shown.push_back(std::to_string(i)); });
        gate->count_down();
        gui.Flush();
        record.HandOver().PostOnceTo("Screen.Update", std::weak_ptr(screen),
                                     [](Screen& s) { s.shown.push_back("after"); });
    }
    EXPECT_EQ(screen->shown, (std::vector<std::string>{"0", "after"}));
}

}  // namespace
}  // namespace kestrel
