/*
 * Drives DockedViewers against a live form and real helper processes, so windows, tabs and closing
 * behave as they do in the program. The fixture builds a form whose tab widget starts with three
 * fixed pages, so the first docked viewer gets page index 3. Tests start viewers through
 * `viewers_` and check the result on `tabs_` and on the helper's window. Everything runs on the
 * test's own thread, so changes that arrive as messages show up only after pumping.
 */
#include "kestrel/shell/DockedViewers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/Path.h"
#include "gui/containers/boxlayout.h"
#include "gui/core/form.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/DockedViewerSearch.h"
#include "kestrel/shell/helper_program_test.h"
#include "win/win.h"

// The viewers here are the shell's test helper, which opens a window with the title it is given.

namespace kestrel {
namespace {

using testing::ShellTestHelperPath;

ViewCommand HelperWindow(std::string title) {
    return ViewCommand{"", ShellTestHelperPath(), {"window", std::move(title), "60000"}};
}

// Dispatches messages and posted work until `done` holds or 10 s passed.
bool PumpUntil(const std::function<bool()>& done) {
    return gui::testing::PumpUntil(done, 10000);
}

class DockedViewersTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetProgramDir(RunningProgramPath());  // the page icons of the Resource folder
        form_ = std::make_unique<gui::FormBase>();
        ASSERT_TRUE(form_->Create());
        ASSERT_TRUE(form_->SetLayout(gui::BoxLayout::NewVBoxLayout()));
        ASSERT_TRUE(form_->SetBoundsPixels({50, 50, 700, 500}));
        tabs_ = *gui::TabWidget::New(*form_->ClientComposite());
        // These take indexes 0 to 2. TearDown waits for the page count to fall back to kFixedTabs,
        // so the two must agree.
        for (const char* fixed : {"Explorer", "Editor", "Play List"})
            ASSERT_TRUE(tabs_->AddPage(fixed));
        form_->Show();
        ASSERT_TRUE(tabs_->SetBoundsPixels({0, 0, 680, 440}));
        // Pumps for 300 ms so that the messages from showing and sizing the form are handled
        // before the viewers are created.
        const ULONGLONG laidOut = ::GetTickCount64() + 300;
        PumpUntil([&] { return ::GetTickCount64() > laidOut; });
        // The host's callback reads `viewShown_` at each call, so a test can flip the member
        // later. It captures the fixture, which therefore has to outlive `viewers_`.
        viewers_ = std::make_unique<DockedViewers>(
            DockedViewerHost{tabs_, form_->Handle(), [this] { return viewShown_; }, [] {},
                             [] { return true; }, [] { return true; }});
    }
    // The order matters: tabs are closed while the loop can still be pumped, and `viewers_` goes
    // before the form because its host holds the tab widget and the form's handle.
    void TearDown() override {
        viewers_->CloseViewTabs();
        // CloseViewTabs does not close these, so the fixture has to, or the helper processes would
        // outlive the test.
        for (HWND window : foreign_)
            ::PostMessageW(window, WM_CLOSE, 0, 0);
        PumpUntil([this] { return tabs_->PageCount() == DockedViewers::kFixedTabs; });
        viewers_.reset();
        form_->Dispose();
        form_.reset();
        GuiTest::TearDown();
    }
    // Looks the window up by its exact title straight after the start, without pumping, so titles
    // must be unique on the desktop. The title also makes the file path: "alpha viewer" gives
    // C:\alpha viewer.pdf.
    HWND Started(const std::string& title) {
        viewers_->StartInViewTab(HelperWindow(title), title, "C:\\" + title + ".pdf");
        return ::FindWindowW(nullptr, win::Wide(title).c_str());
    }

    std::unique_ptr<gui::FormBase> form_;
    gui::TabWidget* tabs_ = nullptr;
    bool viewShown_ = true;
    std::unique_ptr<DockedViewers> viewers_;
    std::vector<HWND> foreign_;
};

TEST_F(DockedViewersTest, StartedViewerSitsOverItsPageAndGoesWithItsWindow) {
    HWND viewer = Started("report 2023 - Viewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(tabs_->PageCount(), 4);
    EXPECT_EQ(tabs_->CurrentIndex(), 3);
    EXPECT_EQ(viewers_->SelectedViewHWND(), viewer);

    const ULONGLONG placed = ::GetTickCount64() + 500;
    PumpUntil([&] { return ::GetTickCount64() > placed; });
    gui::TabPage& page = tabs_->Pages()->At(3);
    EXPECT_NE(page.Image(), nullptr) << "the tab shows the viewer program's icon";
    // The page's client origin is converted to screen coordinates because GetWindowRect reports
    // the viewer in those.
    RECT client{}, bounds{};
    POINT origin{0, 0};
    ::GetClientRect(page.Handle(), &client);
    ::ClientToScreen(page.Handle(), &origin);
    ::GetWindowRect(viewer, &bounds);
    EXPECT_EQ((ScreenRect{bounds.left, bounds.top, bounds.right - bounds.left,
                          bounds.bottom - bounds.top}),
              DockedPlacement(origin.x, origin.y, client.right, client.bottom));

    // Another main tab: the viewer is minimised.
    viewShown_ = false;
    viewers_->ShowSelectedViewTabWindow();
    EXPECT_TRUE(::IsIconic(viewer));
    viewShown_ = true;

    // The same file again: only selected.
    viewers_->GotoViewTab(0);
    // The path is the one Started built for the first viewer, while command and title differ, so
    // the match must come from the path. Page 0 was selected first so that index 3 afterwards
    // proves the switch.
    viewers_->StartInViewTab(HelperWindow("other"), "other", "C:\\report 2023 - Viewer.pdf");
    EXPECT_EQ(tabs_->PageCount(), 4);
    EXPECT_EQ(tabs_->CurrentIndex(), 3);

    ::PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([this] { return tabs_->PageCount() == 3; }));
    EXPECT_EQ(tabs_->CurrentIndex(), 0);
}

TEST_F(DockedViewersTest, ThreeClosedAtOnceAreAllRemoved) {
    std::vector<HWND> windows;
    for (const char* title : {"alpha viewer", "beta viewer", "gamma viewer"}) {
        windows.push_back(Started(title));
        ASSERT_NE(windows.back(), nullptr) << title;
    }
    EXPECT_EQ(tabs_->PageCount(), 6);
    // No pumping between the posts, so several viewers can be gone by the time the tabs are next
    // updated. Removing page 3 shifts pages 4 and 5 down, which must not make one be missed.
    for (HWND window : windows)
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([this] { return tabs_->PageCount() == 3; }));
}

TEST_F(DockedViewersTest, ClosingAllViewsClosesOnlyWhatTheProgramStarted) {
    HWND started = Started("started viewer");
    ASSERT_NE(started, nullptr);
    // A window of a process the program did not start, docked as found.
    auto other = StartProgram(ShellTestHelperPath(), {"window", "adopted viewer", "60000"});
    ASSERT_TRUE(other);
    HWND adopted = nullptr;
    // The assignment inside the condition is intended: it keeps the handle of the polling round
    // that found the window.
    ASSERT_TRUE(PumpUntil([&] { return (adopted = ::FindWindowW(nullptr, L"adopted viewer")); }));
    viewers_->OpenViewTab(adopted, "adopted viewer", "adopted", false);
    foreign_.push_back(adopted);
    EXPECT_EQ(tabs_->PageCount(), 5);

    viewers_->CloseViewTabs();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(started); }));
    // Nothing signals that a close was not sent, so the test can only pump for a fixed time and
    // then look.
    const ULONGLONG end = ::GetTickCount64() + 1500;  // a while, for a close that must not come
    PumpUntil([&] { return ::GetTickCount64() > end; });
    EXPECT_TRUE(::IsWindow(adopted));
    EXPECT_FALSE(::IsIconic(adopted));
}

}  // namespace
}  // namespace kestrel
