// Button images and control sizes at 144 DPI, checked in a child process of this test executable
// started with LogPixels at 144 (the DPI of a session is read when a process starts).

#include <windows.h>

#include <string>

#include "gui/bitmap.h"
#include "gui/imageview.h"
#include "gui/pushbutton.h"
#include "gui/slider.h"
#include "gui/testing_test.h"
#include "win/handles.h"

namespace gui {
namespace {

using testing::GuiTest;

constexpr wchar_t kChild[] = L"KESTREL_CONTROLS_DPI_CHILD";
constexpr wchar_t kChildStarted[] = L"KestrelControlsDpiChildStarted";

gui::Size BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return {};
    return {info.bmWidth, info.bmHeight};
}

// An image of a fixed size in 1/96 inch that draws nothing.
class BlankImage : public Image {
  public:
    void Dispose() override {}
    gui::Size Size() const override { return {32, 32}; }
    data::Status draw(HDC, gui::Point) override { return {}; }
    data::Status drawStretched(HDC, gui::Rectangle) override { return {}; }
};

// Runs in the child process only.
TEST_F(GuiTest, ControlsDpiChild) {
    if (!::GetEnvironmentVariableW(kChild, nullptr, 0)) GTEST_SKIP() << "child only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    win::KernelHandle started(::OpenEventW(EVENT_MODIFY_STATE, FALSE, kChildStarted));
    if (started) ::SetEvent(started.get());
    ASSERT_EQ(form.DPI(), 144);
    auto* button = *PushButton::New(*form.ClientComposite());
    ASSERT_TRUE(button->SetImage(*NewBitmap({16, 16})));
    // The button shows the image's bitmap made for its DPI.
    auto shown = reinterpret_cast<HBITMAP>(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_EQ(BitmapSize(shown), (gui::Size{24, 24}));
    EXPECT_EQ(button->MinSizeHint(), button->DialogBaseUnitsToPixels({50, 14}));
    auto* slider = *Slider::New(*form.ClientComposite());
    EXPECT_EQ(slider->MinSizeHint(), slider->DialogBaseUnitsToPixels({20, 20}));
    auto* view = *ImageView::New(*form.ClientComposite());
    ASSERT_TRUE(view->SetMargin(4));
    ASSERT_TRUE(view->SetImage(std::make_shared<BlankImage>(), false));
    EXPECT_EQ(view->SizeHint(), (gui::Size{60, 60}));  // 48 and twice a margin of 6
}

TEST_F(GuiTest, ControlsScaleAt144Dpi) {
    if (::GetEnvironmentVariableW(kChild, nullptr, 0)) GTEST_SKIP() << "parent only";
    const wchar_t* key = L"Control Panel\\Desktop";
    DWORD old = 0, size = sizeof old;
    bool present = ::RegGetValueW(HKEY_CURRENT_USER, key, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                                  &old, &size) == ERROR_SUCCESS;
    win::KernelHandle started(::CreateEventW(nullptr, TRUE, FALSE, kChildStarted));
    DWORD dpi = 144;
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    auto restore = [&] {
        if (present)
            ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels", REG_DWORD, &old, sizeof old);
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"LogPixels");
    };
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command =
        std::wstring(L"\"") + exe + L"\" --gtest_filter=GuiTest.ControlsDpiChild";
    ::SetEnvironmentVariableW(kChild, L"1");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    BOOL ok = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi);
    ::SetEnvironmentVariableW(kChild, nullptr);
    if (!ok) restore();
    ASSERT_TRUE(ok);
    win::KernelHandle process(pi.hProcess), thread(pi.hThread);
    HANDLE waits[] = {started.get(), process.get()};
    ::WaitForMultipleObjects(2, waits, FALSE, 60000);
    restore();  // the other tests see the old DPI again
    ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u) << "the checks at 144 DPI failed in the child process";
}

}  // namespace
}  // namespace gui
