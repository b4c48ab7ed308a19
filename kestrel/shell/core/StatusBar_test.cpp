/*
 * Checks how a view's state becomes the one-line status text, and how the bar hands a text to its
 * label. The text cases compare plain values, while the bar cases run a GuiLoop whose counting
 * poster shows how many posts were made. The loop is declared before the bar, so its poster is
 * installed for the bar's whole life.
 */
#include "kestrel/shell/core/StatusBar.h"

#include <gtest/gtest.h>

#include "kestrel/shell/core/TestGuiLoop.h"

namespace kestrel {
namespace {

constexpr std::int64_t kKb = 1024;

TEST(StatusBar, ViewTexts) {
    struct Case {
        const char* what;
        ViewStatus view;
        const char* text;
    };
    // Sizes are given in bytes and shown divided by 1024 with two decimals, so 3 * kKb reads "3.00
    // Kb". A txt file without a size still shows "0.00 Kb", while a url file hides even a size
    // that is set.
    const Case cases[] = {
        {"nothing current", {}, "~"},
        {"a folder with 3 files and no subfolder",
         {.Dir = StatusDir{.ID = "Invoices", .Files = 3, .Size = 3 * kKb}},
         "DIR # Invoices   Files:3 3.00 Kb"},
        {"a folder with subfolders and no files",
         {.Dir = StatusDir{.ID = "2024", .Dirs = 4}},
         "DIR # 2024   Dirs:4"},
        {"an empty folder", {.Dir = StatusDir{.ID = "Empty"}}, "DIR # Empty"},
        {"a file",
         {.File = StatusFile{.Extension = "pdf", .Size = 2 * kKb}},
         "pdf FILE #   2.00 Kb"},
        {"a .url file shows no size",
         {.File = StatusFile{.Extension = "url", .Size = 2 * kKb}},
         "url FILE #"},
        {"a photograph",
         {.File = StatusFile{.Extension = "jpg", .Size = kKb, .Photo = {"4000x3000", "GPS"}}},
         "jpg FILE #   1.00 Kb   4000x3000   GPS"},
        {"the file before the folder",
         {.File = StatusFile{.Extension = "txt"}, .Dir = StatusDir{.ID = "Docs"}},
         "txt FILE #   0.00 Kb"},
        {"a playing stream",
         {.Stream = std::vector<std::string>{"Playing", "01:20"}, .Dir = StatusDir{.ID = "Docs"}},
         "STREAM #   Playing   01:20"},
    };
    // The case's description is added to a failure, since the loop gives each case the same source
    // line.
    for (const auto& c : cases) {
        EXPECT_EQ(ViewStatusText(c.view), c.text) << c.what;
    }
}

TEST(StatusBar, TitledTexts) {
    // The third argument shows only when the second holds no value.
    EXPECT_EQ(TitledStatusText("SETTING", "QVN", "system"), "SETTING # QVN");
    EXPECT_EQ(TitledStatusText("SETTING", std::nullopt, "system"), "SETTING # system");
}

TEST(StatusBar, TwentyTextsWhileTheGuiThreadIsBusyEndWithTheLastShownOnce) {
    std::vector<std::string> shown;  // touched on the GUI thread only
    {
        GuiLoop gui;
        StatusBar bar;
        bar.SetLabel([&shown](const std::string& text) { shown.push_back(text); });
        // Block returns once the loop is inside the gate, so none of the 20 texts can be shown
        // before the last is set.
        auto gate = gui.Block();
        for (int i = 1; i <= 20; ++i) {
            bar.SetText("text " + std::to_string(i));
        }
        gate->count_down();
        // Stop queues its quit behind the pending action and joins the thread, which lets the test
        // read the vector afterwards without a lock.
        gui.Stop();
        EXPECT_EQ(bar.Text(), "text 20");
    }
    EXPECT_EQ(shown, std::vector<std::string>{"text 20"});
}

TEST(StatusBar, TheSameTextTwicePostsOnce) {
    GuiLoop gui;
    StatusBar bar;
    int shown = 0;
    bar.SetLabel([&shown](const std::string&) { ++shown; });
    bar.SetText("DIR # Docs");
    // Flushing here makes the second SetText meet a text already shown, not one still pending.
    gui.Flush();
    bar.SetText("DIR # Docs");
    gui.Flush();
    EXPECT_EQ(shown, 1);
    // Flush posts to the inner loop directly and so leaves this count alone.
    EXPECT_EQ(gui.poster().Posts(), 1);
}

TEST(StatusBar, WithoutALabelNothingIsPosted) {
    GuiLoop gui;
    StatusBar bar;
    bar.SetText("~");
    EXPECT_EQ(gui.poster().Posts(), 0);
    EXPECT_EQ(bar.Text(), "");
}

}  // namespace
}  // namespace kestrel
