#include "kestrel/media/core/GuiWait.h"
#include "kestrel/media/core/MediaContext_test.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "kestrel/media/core/MediaEngine.h"

namespace kestrel::media {
namespace {

// A worker job that sends a window of the waiting thread a message, as an engine drawing into it
// may: answered while the thread waits, the job ends.
TEST(GuiWait, AWaitingGuiThreadAnswersMessagesSentFromTheWorker) {
    HWND window = CreateWindowExW(0, L"STATIC", L"render", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    data::SetGuiThreadId(std::this_thread::get_id());
    MediaEngine engine(test::MediaTestContext(), "");
    engine.SetTimeLimit(std::chrono::seconds(10));
    engine.SetGuiWait(SentMessagesWait());
    const auto start = std::chrono::steady_clock::now();
    auto answer = engine.Run([window] {
        DWORD_PTR result = 0;
        // WM_GETTEXTLENGTH goes to the window's procedure on its own thread.
        SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &result);
        return static_cast<int>(result);
    });
    data::SetGuiThreadId(std::thread::id());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 6);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    DestroyWindow(window);
}

}  // namespace
}  // namespace kestrel::media
