/*
 * Drives the progress window through real Windows messages while a job runs behind it. In each
 * test a WindowDriver waits for a window by its title and acts on it, while ShowProgress blocks
 * inside a form until that window closes. Latches hold the jobs back, so the test decides when a
 * job ends and can read the label and the bar before the window goes. The tests cover reported
 * counts, the time-based bar and a window closed before its job is done.
 */
#include "kestrel/common/ProgressWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/Progress.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using testing::ChildrenOfClass;
using testing::ChildTexts;
using testing::RunInsideForm;
using testing::WindowDriver;

struct Bar {
    int max = 0, pos = 0;
    bool operator==(const Bar&) const = default;
};

// PBM_GETRANGE with FALSE returns the upper limit; TRUE would return the lower one. A window
// without a bar makes at(0) throw.
Bar BarOf(HWND window) {
    HWND bar = ChildrenOfClass(window, PROGRESS_CLASSA).at(0);
    return {static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0)),
            static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0))};
}

// Waits (a few seconds at most) until the condition holds; true when it did.
template <class Condition>
bool Eventually(Condition condition) {
    // 250 rounds of 20 ms make about 5 s.
    for (int i = 0; i < 250; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// A job that waits for the test's word to end (or gives up after a while when the test failed).
class Latch {
  public:
    void Release() { released_ = true; }
    void Wait() const {
        // 4000 rounds of 5 ms make about 20 s, after which the job ends by itself and a failed
        // test can't hang on it.
        for (int i = 0; i < 4000 && !released_; ++i)
            std::this_thread::sleep_for(5ms);
    }

  private:
    // Set by the test's side and polled by the job on another thread, hence atomic.
    std::atomic<bool> released_{false};
};

class ProgressWindowTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] { settings.InitFontStyle(); });
    }
    void TearDown() override {
        // A job can outlive its window, so it is waited for here and doesn't run on into the next
        // test, where ProgressBusy() is checked again.
        WaitForProgressJobs();
        GuiTest::TearDown();
    }
};

TEST_F(ProgressWindowTest, AnUpdateWithCountsShowsThePercentageAndTheBarInThousandths) {
    Latch done;
    bool shown = false;
    Bar bar;
    {
        WindowDriver driver({{"Busy with Copying files", [&](HWND window) {
                                  shown = Eventually([&] {
                                      const auto texts = ChildTexts(window, "Static");
                                      return !texts.empty() && texts[0] == "Copying 25% (3/12)";
                                  });
                                  // A refresh sets the text before the bar's range and position,
                                  // so the bar may lag behind the label just seen. 3 of 12 is a
                                  // quarter, or 250 of 1000.
                                  Eventually([&] { return BarOf(window) == Bar{1000, 250}; });
                                  bar = BarOf(window);
                                  testing::HoldForLook();
                                  done.Release();
                              }}});
        RunInsideForm([&] {
            // The blanks around the title are there on purpose: the window's title must come out
            // without them.
            ShowProgress(kestrelSettings(), " Copying files ", "Starting", 30s, [&] {
                ProgressUpdate("Copying", 3, 12);
                done.Wait();
            });
        });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(bar, (Bar{1000, 250}));
    EXPECT_FALSE(ProgressBusy());
}

TEST_F(ProgressWindowTest, WithoutUpdatesTheBarCountsTimeAndTheExpectedTimeDoublesWhenOverrun) {
    Latch done;
    bool doubled = false;
    Bar first;
    {
        WindowDriver driver({{"Busy with Scanning", [&](HWND window) {
                                  // On a slow machine the time may have doubled before this read,
                                  // so the check below takes any multiple of 300, not just 300
                                  // itself.
                                  first = BarOf(window);
                                  // 600 ms, or a further doubling on a slow machine.
                                  doubled = Eventually([&] {
                                      const int max = BarOf(window).max;
                                      return max >= 600 && max % 600 == 0;
                                  });
                                  done.Release();
                              }}});
        RunInsideForm([&] {
            // The job waits until the doubling was seen, so it is sure to overrun its 300 ms.
            ShowProgress(kestrelSettings(), "Scanning", "Scanning", 300ms, [&] { done.Wait(); });
        });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(first.max % 300, 0);  // the bar counts milliseconds of the expected time
    EXPECT_TRUE(doubled);
}

TEST_F(ProgressWindowTest, AnEarlyCloseLeavesTheJobRunningAndALaterWindowOpen) {
    Latch firstJob, secondJob;
    bool secondStayedOpen = false;
    {
        WindowDriver driver(
            {{"Busy with first", [](HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); }}});
        RunInsideForm([&] {
            ShowProgress(kestrelSettings(), "first", "Working", 10s, [&] { firstJob.Wait(); });
        });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_TRUE(ProgressBusy());  // the caller takes this as a cancelled job
    {
        WindowDriver driver({{"Busy with second", [&](HWND window) {
                                  // The first job ends now: its close must not reach this window.
                                  firstJob.Release();
                                  // Long enough for several refreshes, so a stray close from the
                                  // first job would have arrived by now.
                                  std::this_thread::sleep_for(400ms);
                                  secondStayedOpen =
                                      ::IsWindow(window) && ::IsWindowVisible(window);
                                  // Released after the look at the window: from here on the window
                                  // may rightly close.
                                  secondJob.Release();
                              }}});
        RunInsideForm([&] {
            ShowProgress(kestrelSettings(), "second", "Working", 10s, [&] { secondJob.Wait(); });
        });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_TRUE(secondStayedOpen);
    // Both jobs have ended by now, the first during the second window.
    EXPECT_FALSE(ProgressBusy());
}

}  // namespace
}  // namespace kestrel
