/*
 * Drives a ProgressIndicator against a fake ITaskbarList3 and checks both what reaches the task
 * bar and what the indicator remembers. The factory set through detail::setTaskbarListFactory is
 * shared by the tests, so each one installs its own and takes it out again with nullptr. A window
 * has no indicator until TaskbarButtonCreatedMessage is sent to it; after that the tests call the
 * indicator, or send a DPI change, and compare the values the fake recorded.
 */
#include "gui/core/progressindicator.h"

#include "gui/containers/mainwindow.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/bitmap.h"
#include "win/user32.h"

namespace gui {
namespace {

using testing::GuiTest;

// A task-bar list that records what it is told and can refuse.
class FakeTaskbarList : public ITaskbarList3 {
  public:
    HWND hwnd = nullptr;
    ULONGLONG completed = 0, total = 0;
    int state = -1;
    HICON overlay = nullptr;
    // The text "unset" means that SetOverlayIcon was not reached; a null text is recorded as
    // "(null)", so null, empty and no call can be told apart.
    std::wstring description = L"unset";
    // Checked before anything is recorded: while this is not S_OK, a call returns it and leaves
    // the values of the last accepted call in place.
    HRESULT answer = S_OK;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // Counts but does not delete, because the fake is a local or a member and its owner ends its
    // life.
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
    HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND h, ULONGLONG c, ULONGLONG t) override {
        if (answer != S_OK) return answer;
        hwnd = h, completed = c, total = t;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND h, TBPFLAG flags) override {
        if (answer != S_OK) return answer;
        hwnd = h, state = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND h, HICON icon, LPCWSTR text) override {
        if (answer != S_OK) return answer;
        hwnd = h, overlay = icon, description = text ? text : L"(null)";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

  private:
    // Starts at 1 for the test that owns the object.
    ULONG refs_ = 1;
};

TEST_F(GuiTest, TaskbarButtonCreatedMakesTheIndicatorThatDrivesTheTaskbarList) {
    FakeTaskbarList fake;
    detail::setTaskbarListFactory(
        [&](HWND hwnd) -> data::Result<std::unique_ptr<ProgressIndicator>> {
            return std::make_unique<ProgressIndicator>(hwnd,
                                                       win::ComPtr<ITaskbarList3>::Share(&fake));
        });
    // A guard rather than a last statement, because a failing ASSERT returns from the test early
    // and the factory refers to the local fake.
    struct Reset {
        ~Reset() { detail::setTaskbarListFactory(nullptr); }
    } reset;
    auto mw = NewMainWindowWithName("Main");
    ASSERT_TRUE(mw);
    // Creating the window is not enough; the indicator comes with the message sent next.
    EXPECT_EQ((*mw)->ProgressIndicator(), nullptr);
    (*mw)->SendMessage(TaskbarButtonCreatedMessage(), 0, 0);
    ProgressIndicator* pi = (*mw)->ProgressIndicator();
    ASSERT_NE(pi, nullptr);

    ASSERT_TRUE(pi->SetCompleted(10));  // before any total: measured against 0
    EXPECT_EQ(fake.total, 0u);
    pi->SetTotal(200);
    ASSERT_TRUE(pi->SetCompleted(50));
    EXPECT_EQ(fake.hwnd, (*mw)->Handle());
    EXPECT_EQ(fake.completed, 50u);
    EXPECT_EQ(fake.total, 200u);
    ASSERT_TRUE(pi->SetState(PIError));
    // The literal 4 pins the numeric value handed to the shell, not just the name PIError.
    EXPECT_EQ(pi->State(), 4);
    EXPECT_EQ(fake.state, 4);
    // The length of 8 keeps the embedded NUL and "now" in the string. The call succeeds, but the
    // fake receives an empty description rather than the cut-off "busy".
    ASSERT_TRUE(pi->SetOverlayIcon(nullptr, std::string("busy\0now", 8)));
    EXPECT_EQ(fake.description, L"");

    fake.answer = E_FAIL;
    auto s = pi->SetState(PIPaused);
    ASSERT_FALSE(s);
    // E_FAIL is 0x80004005, which reads as -2147467259 when taken as a signed 32-bit number.
    EXPECT_EQ(s.error().Message(), "ITaskbarList3.setprogressState: Error -2147467259");
    // A refused call must not change what the indicator reports: the state stays at PIError and,
    // below, the completed value stays at 50 rather than 60.
    EXPECT_EQ(pi->State(), PIError);
    EXPECT_FALSE(pi->SetCompleted(60));
    EXPECT_EQ(pi->Completed(), 50u);
}

TEST_F(GuiTest, WithoutAShellTaskbarTheWindowGoesOnWithoutIndicator) {
    detail::setTaskbarListFactory([](HWND) -> data::Result<std::unique_ptr<ProgressIndicator>> {
        return data::Fail("CoGetClassObject: Error -2147221164");
    });
    auto mw = NewMainWindowWithName("Main");
    ASSERT_TRUE(mw);
    (*mw)->SendMessage(TaskbarButtonCreatedMessage(), 0, 0);
    // The failing factory leaves the window without an indicator, and handling the message must
    // not bring the window down.
    EXPECT_EQ((*mw)->ProgressIndicator(), nullptr);
    detail::setTaskbarListFactory(nullptr);
}

// Hands out indicators over one fake task-bar list while it lives.
struct FakeFactory {
    FakeTaskbarList fake;
    FakeFactory() {
        detail::setTaskbarListFactory(
            [this](HWND hwnd) -> data::Result<std::unique_ptr<ProgressIndicator>> {
                return std::make_unique<ProgressIndicator>(
                    hwnd, win::ComPtr<ITaskbarList3>::Share(&fake));
            });
    }
    ~FakeFactory() { detail::setTaskbarListFactory(nullptr); }
    // The installed lambda holds this, so a copy would not be the object it serves, and the copy's
    // destructor would remove the factory too early.
    FakeFactory(const FakeFactory&) = delete;
    FakeFactory& operator=(const FakeFactory&) = delete;
};

// Sends what Windows sends on a DPI change: the DPI for both axes in wParam and the suggested
// window rectangle in lParam. The rectangle can live on the stack because SendMessage returns only
// after the message is handled.
void MoveToDpi(FormBase& form, int dpi) {
    RECT suggested{20, 20, 420, 320};
    form.SendMessage(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(GuiTest, EveryFormTakesItsOverlayIconAgainAtANewDpi) {
    // Declared before the form, so it is destroyed after it and the fake outlives the form's
    // indicator.
    FakeFactory factory;
    FormBase form;  // a plain form, not only the main window
    ASSERT_TRUE(form.Create());
    form.SendMessage(TaskbarButtonCreatedMessage(), 0, 0);
    ProgressIndicator* pi = form.ProgressIndicator();
    ASSERT_NE(pi, nullptr);
    // A second announcement (Explorer restarted) keeps the indicator and what it was told.
    form.SendMessage(TaskbarButtonCreatedMessage(), 0, 0);
    EXPECT_EQ(form.ProgressIndicator(), pi);

    auto bitmap = NewBitmap({16, 16});
    ASSERT_TRUE(bitmap);
    auto icon = newIconFromImageForDPI(**bitmap, 144);  // has a handle at 144 DPI only
    ASSERT_TRUE(icon);
    ASSERT_TRUE(pi->SetOverlayIcon(*icon, "Mail"));
    EXPECT_EQ(factory.fake.overlay, nullptr);  // none at 96 DPI

    win::SetDpiForWindowOverride(144);
    struct Reset {
        ~Reset() { win::SetDpiForWindowOverride(0); }
    } reset;
    // Cleared so that finding "Mail" below proves a new call during the DPI change, not a leftover
    // of the earlier one.
    factory.fake.description = L"unset";
    MoveToDpi(form, 144);
    EXPECT_EQ(factory.fake.hwnd, form.Handle());
    EXPECT_EQ(factory.fake.overlay, (*icon)->handleForDPI(144));
    EXPECT_NE(factory.fake.overlay, nullptr);
    EXPECT_EQ(factory.fake.description, L"Mail");
    EXPECT_EQ(pi->OverlayIcon(), *icon);

    // With no overlay icon the change clears the overlay.
    ASSERT_TRUE(pi->SetOverlayIcon(nullptr, ""));
    // A made-up handle that is only compared; it shows that the overlay is really overwritten with
    // null.
    factory.fake.overlay = reinterpret_cast<HICON>(1);
    factory.fake.description = L"unset";
    MoveToDpi(form, 144);
    EXPECT_EQ(factory.fake.overlay, nullptr);
    EXPECT_EQ(factory.fake.description, L"");
}

TEST_F(GuiTest, AFailingOverlayAtADpiChangeKeepsTheFormWorking) {
    FakeFactory factory;
    FormBase form;
    ASSERT_TRUE(form.Create());
    form.SendMessage(TaskbarButtonCreatedMessage(), 0, 0);
    ASSERT_NE(form.ProgressIndicator(), nullptr);
    ASSERT_TRUE(form.ProgressIndicator()->SetOverlayIcon(nullptr, "Busy"));
    // From here on the fake refuses the overlay that the DPI change sends again.
    factory.fake.answer = E_FAIL;
    MoveToDpi(form, 96);
    // The suggested rectangle was still applied: 420 - 20 = 400 wide and 320 - 20 = 300 high.
    EXPECT_EQ(form.BoundsPixels(), (Rectangle{20, 20, 400, 300}));
    EXPECT_EQ(form.ProgressIndicator()->OverlayIconDescription(), "Busy");
}

}  // namespace
}  // namespace gui
