// The engine's own window under the stand-in's real windows: the watcher takes the stand-in's
// window, never a window of the program that bears the same title start; a picture drawn into a
// window of a waiting GUI thread does not stall that thread.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "data/ToolBox.h"
#include "kestrel/media/core/GuiWait.h"
#include "kestrel/media/core/PlayerFixture_test.h"
#include "kestrel/media/core/PlayerWindow.h"

namespace kestrel::media {
namespace {

using std::chrono::milliseconds;

std::wstring TitleOf(std::uint64_t window) {
    wchar_t title[256] = {};
    InternalGetWindowText(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), title,
                          static_cast<int>(std::size(title)));
    return title;
}

std::uint64_t Handle(HWND window) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

// Runs the thread's messages until `done` holds or `limit` passed; false on the limit.
bool PumpUntil(const std::function<bool()>& done, milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(5);
    }
    return true;
}

class EngineWindowTest : public test::MediaPlayerTest {
  protected:
    void TearDown() override {
        // The window goes first, with any picture drawn into it, so the engine's end does not
        // wait for this thread.
        if (own_) DestroyWindow(own_);
        test::MediaPlayerTest::TearDown();
        engine_->SetServices({});
    }
    HWND own_ = nullptr;
};

TEST_F(EngineWindowTest, TheWatcherTakesTheStandInsWindowNeverTheProgramsOwn) {
    own_ = CreateWindowExW(0, L"STATIC", L"QVN Kestrel - Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                           0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own_, nullptr);
    engine_->SetWatchInterval(milliseconds(50));
    PlayerServices services;
    services.ownWindows = [own = Handle(own_)] { return std::vector<std::uint64_t>{own}; };
    engine_->SetServices(services);

    auto player = NewPlayer(RenderTarget::OwnWindow);
    ASSERT_TRUE(player->Load("C:\\films\\harbour-d60.mp4"));
    std::uint64_t engineWindow = 0;
    ASSERT_TRUE(PumpUntil(
        [&] { return (engineWindow = FindProcessWindow("QVN Kestrel -", {Handle(own_)})) != 0; },
        milliseconds(5000)))
        << "the stand-in opened no window";
    EXPECT_EQ(TitleOf(engineWindow), L"QVN Kestrel - harbour-d60.mp4");
    // The program's window, in front, would be the first found without its exclusion. The
    // stand-in shows its window from a thread of its own and may come to the front after this
    // thread raised its own, so the raise is repeated until it holds.
    EXPECT_TRUE(PumpUntil(
        [&] {
            SetWindowPos(own_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return FindProcessWindow("QVN Kestrel -", {}) == Handle(own_);
        },
        milliseconds(5000)))
        << "the program's window never came to the front";

    ASSERT_TRUE(PumpUntil([&] { return player->Fields().hwnd != 0; }, milliseconds(5000)))
        << "the watcher found no window";
    EXPECT_EQ(player->Fields().hwnd, engineWindow);
    // The watcher measures the window it took.
    ASSERT_TRUE(
        PumpUntil([&] { return player->Fields().display.size.width > 0; }, milliseconds(5000)));
    EXPECT_EQ(player->Fields().display.size, WindowClientSize(engineWindow));
}

// The stand-in's render thread sends its window a message as it starts drawing, while the GUI
// thread waits for the engine's next call: the wait answers it, and the picture shows.
TEST_F(EngineWindowTest, AWaitingGuiThreadAnswersThePictureDrawnIntoItsWindow) {
    own_ = CreateWindowExW(0, L"STATIC", L"view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own_, nullptr);
    data::SetGuiThreadId(std::this_thread::get_id());
    engine_->SetGuiWait(SentMessagesWait());
    auto player = NewPlayer(RenderTarget::ImageView, Handle(own_));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(player->Load("C:\\films\\quay-d60.mp4"));
    player->Set("volume", "50");
    data::SetGuiThreadId(std::thread::id());
    engine_->SetGuiWait({});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(PumpUntil([&] { return GetWindow(own_, GW_CHILD) != nullptr; }, milliseconds(5000)))
        << "no picture in the window";
}

}  // namespace
}  // namespace kestrel::media
