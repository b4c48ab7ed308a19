/*
 * Runs a top-level window: its life, its message loop, and the work other threads hand to the GUI
 * thread. The form keeps its content in one client composite that fills its client area, and
 * passes layout, background, children and saved state on to it. Run disables the owner, lays out,
 * sets the first focus and then pumps messages until the window is gone. Queued functions wait
 * behind a mutex, and a message to a hidden window gets them run by whichever loop is active.
 * Errors they throw are kept and raised again from the main loop.
 */
#include "gui/core/form.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <vector>

#include "data/Log.h"
#include "data/ScopeExit.h"
#include "gui/core/application.h"
#include "gui/core/error.h"
#include "gui/core/keyboard.h"
#include "gui/core/keypreviewer.h"
#include "gui/core/progressindicator.h"
#include "gui/core/property.h"
#include "gui/core/workarea.h"
#include "gui/graphics/font.h"
#include "gui/graphics/iconcache.h"
#include "gui/graphics/resourcemanager.h"
#include "win/assert.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {
namespace {

// The form whose Run is innermost. Run puts the former one back when it ends, so nested dialogs
// unwind in order.
std::atomic<FormBase*> currentForm{nullptr};

// One queued function. `targeted` is needed beside `target` because an empty weak pointer alone
// could not tell work without a window from work whose window has gone.
struct SyncItem {
    std::function<void()> f;
    std::weak_ptr<AliveFlag> target;
    bool targeted = false;
};

// Guards syncQueue(). It is held only to add to the queue or to swap it out, never while a queued
// function runs.
std::mutex syncMutex;
// One wake per burst: set when the wake message is posted, cleared when the loop takes the queue.
std::atomic<bool> wakePending{false};
// Atomic because WakeGuiThread may read it on one thread while CreateSyncWindow stores it on
// another.
std::atomic<HWND> syncWindow{nullptr};
std::vector<SyncItem>& syncQueue() {
    static std::vector<SyncItem> queue;
    return queue;
}

// Whether a form is kept inside its monitor's work area: one with an owner (a dialog), neither
// maximised nor minimised.
bool KeptInsideWorkArea(const FormBase& form) {
    HWND hwnd = form.Handle();
    return hwnd && form.Owner() && !::IsZoomed(hwnd) && !::IsIconic(hwnd);
}

}  // namespace

FormBase* CurrentForm() {
    return currentForm.load();
}

// The id is registered at run time, so it is no constant and has to be compared with `if` rather
// than used as a case label.
UINT SyncMessage() {
    static const UINT id = ::RegisterWindowMessageW(L"GuiSync");
    return id;
}

void Synchronize(std::function<void()> f) {
    {
        std::lock_guard lock(syncMutex);
        syncQueue().push_back({std::move(f), {}, false});
    }
    detail::WakeGuiThread();
}

namespace detail {

// Only queues the function and posts no wake. It runs at the next RunSynchronized, or is dropped
// there if its target is no longer alive.
void Synchronize(std::function<void()> f, std::weak_ptr<AliveFlag> target) {
    std::lock_guard lock(syncMutex);
    syncQueue().push_back({std::move(f), std::move(target), true});
}

namespace {

// The wake message drains the queue in whatever loop dispatches it: the form's, a message box's, a
// menu's, a common dialog's or the system's while a window is moved.
LRESULT CALLBACK syncWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != SyncMessage()) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    return AtSystemEntry<LRESULT>(0, [] {
        RunSynchronized();
        return LRESULT{0};
    });
}

}  // namespace

// Must run on the GUI thread, since Windows delivers a window's messages to the thread that
// created it. A second call does nothing. The window is message-only: it is never shown and gets
// no broadcasts.
void CreateSyncWindow() {
    if (syncWindow.load()) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = syncWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Gui_Sync_Class";
    if (!::RegisterClassExW(&wc)) data::Panic(win::LastError("RegisterClassEx"));
    HWND h = ::CreateWindowExW(0, L"Gui_Sync_Class", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    if (!h) data::Panic(win::LastError("CreateWindowEx"));
    syncWindow.store(h);
}

void WakeGuiThread() {
    // The exchange lets one caller of a burst post: if three threads queue work before the loop
    // wakes, the first sees false and posts, and the other two see true and return.
    if (wakePending.exchange(true)) return;
    HWND h = syncWindow.load();
    // With no window yet, or a full message queue, the flag is cleared again. Left set, it would
    // make later calls return early and the queue would never be woken.
    if (!h || !::PostMessageW(h, SyncMessage(), 0, 0)) wakePending.store(false);
}

void RunSynchronized() {
    win::CheckMessageThread();
    std::vector<SyncItem> items;
    // Cleared before the queue is taken. In the other order, work added between the two steps
    // would find the flag still set, post no wake and stay in the queue.
    wakePending.store(false);
    {
        std::lock_guard lock(syncMutex);
        // Swapping lets the functions run without the lock, so they may call Synchronize
        // themselves. What they add lands in the emptied queue and runs on a later wake.
        items.swap(syncQueue());
    }
    const EventsSetAside outsideEvents;
    for (auto& item : items) {
        if (item.targeted) {
            // The shared pointer keeps the flag itself alive during the check. A flag that still
            // exists but reads false also means that the window is gone.
            auto alive = item.target.lock();
            if (!alive || !*alive) continue;  // its window is gone
        }
        try {
            item.f();
        } catch (...) {
            // Kept instead of thrown, so one failing function does not stop those behind it.
            KeepError(std::current_exception());
        }
    }
}

}  // namespace detail

FormBase::FormBase() {
    MustRegisterProperty("Title",
                         NewTextProperty([this]() -> std::string { return std::string(Title()); },
                                         [this](const std::string& text) { return SetTitle(text); },
                                         titleChanged_.Event()));
    MustRegisterProperty(
        "Icon", std::make_unique<ValueProperty>(
                    [this]() -> PropertyValue { return icon_; },
                    [this](const PropertyValue& value) -> data::Status {
                        // any_cast matches the exact type only, so an image and an icon are tried
                        // separately before the value is taken as a resource name. Anything else
                        // is an invalid type.
                        if (const auto* image = std::any_cast<std::shared_ptr<Image>>(&value))
                            return SetIcon(*image);
                        if (const auto* icon = std::any_cast<IconPtr>(&value))
                            return SetIcon(*icon);
                        auto name = resourceNameOf(value);
                        if (!name) return data::Fail(ErrInvalidType());
                        auto icon = Resources().Icon(*name);
                        if (!icon) return data::Fail(icon.error());
                        return SetIcon(*icon);
                    },
                    iconChanged_.Event()));
}

// Both handles are obtained before anything is sent, so a failure leaves the window's icons and
// `icon_` as they were. A null icon sends null handles, which takes the icons away.
data::Status FormBase::SetIcon(std::shared_ptr<Image> icon) {
    HICON small = nullptr, big = nullptr;
    if (icon) {
        // The small icon at the form's DPI; the big one at the DPI that makes it 48 pixels wide.
        int dpi = DPI();
        auto smallIcon = iconCache().Icon(icon, dpi);
        if (!smallIcon) return data::Fail(smallIcon.error());
        int width = icon->Size().Width;
        // An icon 32 wide at 96 DPI gives 48 / 32 * 96 = 144, and one 16 wide gives 288. A width
        // of zero falls back to the form's DPI to avoid the division.
        int bigDpi = width > 0 ? static_cast<int>(48.0 / width * 96) : dpi;
        auto bigIcon = iconCache().Icon(icon, bigDpi);
        if (!bigIcon) return data::Fail(bigIcon.error());
        if (*smallIcon) {
            auto h = (*smallIcon)->handleForDPIWithError(dpi);
            if (!h) return data::Fail(h.error());
            small = *h;
        }
        if (*bigIcon) {
            auto h = (*bigIcon)->handleForDPIWithError(bigDpi);
            if (!h) return data::Fail(h.error());
            big = *h;
        }
    }
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    icon_ = std::move(icon);
    iconChanged_.Publish();
    return {};
}

FormBase::~FormBase() {
    if (App().ActiveForm() == this) App().SetActiveForm(nullptr);
    detail::ForgetForm(this);
    // compare_exchange writes the value it found into its first argument when they differ, so it
    // needs a local copy of `this`. The current form is cleared only if it is this one.
    FormBase* self = this;
    currentForm.compare_exchange_strong(self, nullptr);
    DestroyQuietly();
}

data::Status FormBase::Create(FormBase* owner, DWORD style, DWORD exStyle,
                              const wchar_t* className) {
    if (auto s = InitWindow(nullptr, className, style, exStyle); !s) return s;
    // The owner is set on the finished window, because SetOwner needs the handle.
    if (owner) return SetOwner(owner);
    return {};
}

namespace {
// Windows 7 or later: the task-bar button can show progress and an overlay icon.
bool taskbarButtonsHaveProgress() {
    // The low word holds the major version in its low byte and the minor in its high byte: 0x0106
    // is 6.1, the first version that passes, while 6.0 does not.
    DWORD version = ::GetVersion();
    int major = LOBYTE(LOWORD(version)), minor = HIBYTE(LOWORD(version));
    return major > 6 || (major == 6 && minor >= 1);
}
}  // namespace

data::Status FormBase::init() {
    // The task bar's announcement of the button reaches the form even when the program runs
    // elevated.
    if (taskbarButtonsHaveProgress())
        ::ChangeWindowMessageFilterEx(hwnd_, TaskbarButtonCreatedMessage(), MSGFLT_ALLOW, nullptr);
    clientComposite_ = std::make_unique<Composite>();
    clientComposite_->clientOf_ = this;
    clientComposite_->SetName("clientComposite");
    if (auto s = clientComposite_->Create(*this, 0); !s) {
        // Reset on failure, because the other methods take a non-null pointer as a composite that
        // can be used.
        clientComposite_.reset();
        return s;
    }
    // No brush at all: the client area is erased in the class colour until the program sets a
    // background.
    clientComposite_->SetBackground(nullptr);
    // From here on, changes to the child list are reported to the form's on... methods. They use
    // `clientComposite_` without a check, which holds because they are hooked up only after it
    // exists.
    clientComposite_->Children()->SetObserver(this);
    PlaceClientComposite();
    return {};
}

// This and the accessors below forward to the client composite. Before init() has made it, the
// getters answer null or false and the setters without a status do nothing.
std::shared_ptr<gui::DataBinder> FormBase::DataBinder() const {
    return clientComposite_ ? clientComposite_->DataBinder() : nullptr;
}

void FormBase::SetDataBinder(std::shared_ptr<gui::DataBinder> binder) {
    if (clientComposite_) clientComposite_->SetDataBinder(std::move(binder));
}

gui::Brush* FormBase::Background() const {
    return clientComposite_ ? clientComposite_->Background() : nullptr;
}

void FormBase::SetBackground(std::shared_ptr<gui::Brush> brush) {
    if (clientComposite_) clientComposite_->SetBackground(std::move(brush));
}

std::shared_ptr<gui::Menu> FormBase::ContextMenu() const {
    return clientComposite_ ? clientComposite_->ContextMenu() : nullptr;
}

void FormBase::SetContextMenu(std::shared_ptr<gui::Menu> menu) {
    if (clientComposite_) clientComposite_->SetContextMenu(std::move(menu));
}

WidgetList* FormBase::Children() const {
    return clientComposite_ ? clientComposite_->Children() : nullptr;
}

gui::Layout* FormBase::Layout() const {
    return clientComposite_ ? clientComposite_->Layout() : nullptr;
}

data::Status FormBase::SetLayout(std::unique_ptr<gui::Layout> layout) {
    if (!clientComposite_) return data::Fail("clientComposite not initialized");
    return clientComposite_->SetLayout(std::move(layout));
}

bool FormBase::Suspended() const {
    return clientComposite_ ? clientComposite_->Suspended() : false;
}

void FormBase::SetSuspended(bool suspend) {
    if (clientComposite_) clientComposite_->SetSuspended(suspend);
}

bool FormBase::Persistent() const {
    return clientComposite_ ? clientComposite_->Persistent() : false;
}

void FormBase::SetPersistent(bool persistent) {
    if (clientComposite_) clientComposite_->SetPersistent(persistent);
}

// The client composite takes the mouse; before it exists the form's own events stand in.
MouseEvent& FormBase::MouseDown() {
    return clientComposite_ ? clientComposite_->MouseDown() : WindowBase::MouseDown();
}
MouseEvent& FormBase::MouseUp() {
    return clientComposite_ ? clientComposite_->MouseUp() : WindowBase::MouseUp();
}
MouseEvent& FormBase::MouseMove() {
    return clientComposite_ ? clientComposite_->MouseMove() : WindowBase::MouseMove();
}

data::Status FormBase::Activate() {
    // SetActiveWindow answers the window active before, which may be none.
    ::SetLastError(0);
    if (!::SetActiveWindow(hwnd_) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetActiveWindow"));
    return {};
}

bool FormBase::RightToLeftLayout() const {
    return (::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

data::Status FormBase::SetRightToLeftLayout(bool rtl) {
    LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    style = rtl ? (style | WS_EX_LAYOUTRTL) : (style & ~LONG_PTR(WS_EX_LAYOUTRTL));
    ::SetLastError(0);
    // The call returns the previous value, and zero is a valid one. Only a last error set since
    // the clearing above marks a failure.
    if (!::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, style) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetWindowLong"));
    return {};
}

data::Status FormBase::SetOwner(FormBase* owner) {
    owner_ = owner ? Weak(*owner) : WeakRef<FormBase>();
    ::SetLastError(0);
    // On a top-level window this index sets the owner, not a parent. A form that had no owner gets
    // zero back, hence the check of the last error.
    if (!::SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT,
                             reinterpret_cast<LONG_PTR>(owner ? owner->Handle() : nullptr)) &&
        ::GetLastError() != 0)
        return data::Fail(win::LastError("SetWindowLong"));
    return {};
}

gui::LayoutFlags FormBase::LayoutFlags() const {
    return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz | GreedyVert;
}

gui::Size FormBase::SizeHint() const {
    return DialogBaseUnitsToPixels({252, 218});
}

// Without a sizing border the user cannot resize the form, so its size follows the layout; see
// ReapplyBounds and RestoreState.
bool FormBase::fixedSize() const {
    return !(::GetWindowLongW(hwnd_, GWL_STYLE) & WS_THICKFRAME);
}

// Raises the bounds to the layout's minimum first and fits them into the work area second, so for
// a dialog the work area wins when the two conflict.
data::Status FormBase::SetBoundsPixels(gui::Rectangle bounds) {
    if (auto* layout = Layout()) {
        gui::Size min = SizeFromClientSizePixels(layout->MinSizeForSize(bounds.Size()));
        bounds.Width = std::max(bounds.Width, min.Width);
        bounds.Height = std::max(bounds.Height, min.Height);
    }
    // A dialog that grew (its content filled in, a larger font or DPI) is placed for the size it
    // has now and never stands beyond its monitor's work area: its stretchable parts shrink.
    if (KeptInsideWorkArea(*this)) {
        if (auto work = WorkAreaOf(Handle())) bounds = KeepInsideWorkArea(bounds, *work);
    }
    if (auto s = WindowBase::SetBoundsPixels(bounds); !s) return s;
    data::Status result;
    // Only the layouts whose children do not stand where a pass would put them: a size that
    // changed laid out what it reached through the windows' resizing already.
    WalkDescendants(*this, [&](WindowBase& w) {
        // After the first failure `result` is false and no further layout is updated. The walk
        // still finishes, and that first error is returned.
        if (auto* container = w.AsContainer(); container && container->Layout() && result)
            result = container->Layout()->UpdateIfStale();
        return true;
    });
    return result;
}

// Fits the form to its content again. A fixed-size form with a layout asks for 0 by 0, which
// SetBoundsPixels raises to the layout's minimum, so it can shrink as well as grow. A resizable
// form keeps its size unless it is too small.
data::Status FormBase::ReapplyBounds() {
    gui::Rectangle b = BoundsPixels();
    if (fixedSize()) b.Width = b.Height = 0;
    return SetBoundsPixels(b);
}

void FormBase::PlaceClientComposite() {
    if (clientComposite_ && clientComposite_->Handle())
        (void)clientComposite_->SetBoundsPixels(ClientBoundsPixels());
}

void FormBase::Show() {
    // While this is zero, WM_GETMINMAXINFO leaves the limits to the system. Showing the form gives
    // it the first size to work from.
    proposedSize_ = MinSizePixels();
    // Restored before the form is made visible, so that it is shown in its saved place. A failure
    // is logged and does not keep the form from showing.
    if (Persistent() && App().Settings()) {
        if (auto s = RestoreState(); !s)
            data::LogLine("RestoreState " + Name() + " ERROR " + s.error().Text());
    }
    SetVisible(true);
}

int FormBase::Run() {
    FormBase* previous = currentForm.exchange(this);
    // Undoes the changes on every way out, also when a kept error is thrown. The weak reference
    // matters because the owner may be destroyed while the loop runs.
    struct Restore {
        FormBase* previous;
        WeakRef<FormBase> owner;
        ~Restore() {
            currentForm.store(previous);
            if (FormBase* form = owner.Get(); form && form->Handle())
                ::EnableWindow(form->Handle(), TRUE);
        }
    } restore{previous, hwnd_ ? owner_ : WeakRef<FormBase>()};
    if (FormBase* owner = Owner(); owner && owner->Handle()) ::EnableWindow(owner->Handle(), FALSE);
    // A dialog opened while another window holds the mouse (pressed on it, a list's drag test)
    // would lose its clicks to that window, which its owner now disables.
    if (HWND capture = ::GetCapture();
        capture && hwnd_ && capture != hwnd_ && !::IsChild(hwnd_, capture))
        ::ReleaseCapture();
    if (auto* layout = Layout()) (void)layout->Update(false);
    if (clientComposite_) clientComposite_->focusFirstCandidateDescendant();
    started_ = true;
    starting_.Publish();
    // Starting handlers may have changed the content, so the size is fitted again, or closed the
    // form, hence the check. In the latter case the main loop returns 0 at once.
    if (hwnd_) (void)ReapplyBounds();
    detail::RaiseKeptErrors();
    return mainLoop();
}

FormBase* FormBase::formOfMessage(const MSG& msg) {
    // Messages posted to the thread have no window and count as this form's. So do those whose
    // top-level window is no toolkit form.
    if (!msg.hwnd) return this;
    WindowBase* top = FromHandle(::GetAncestor(msg.hwnd, GA_ROOT));
    FormBase* form = top ? top->AsForm() : nullptr;
    return form ? form : this;
}

int FormBase::mainLoop() {
    MSG msg;
    // The handle is tested again after each message, so disposing of the form in a handler ends
    // the loop with 0. A quit message ends it with its exit code, and a failed GetMessage with -1.
    while (hwnd_) {
        int result = ::GetMessageW(&msg, nullptr, 0, 0);
        if (result == -1) return -1;
        if (result == 0) return static_cast<int>(msg.wParam);
        // Keys go to the form that holds the message's window, which may be another top-level
        // form than this one (a modeless form beside the main window).
        FormBase* keyForm = formOfMessage(msg);
        if (msg.message == WM_KEYDOWN && keyForm->handleKeyDown(msg)) continue;
        // A previewer may have closed a form just now, so the handles are looked at again before
        // IsDialogMessage. That call handles Tab and the like and dispatches such messages itself,
        // so they must not be dispatched twice.
        if (!hwnd_ || !keyForm->hwnd_ || !::IsDialogMessageW(keyForm->hwnd_, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Posted work ran when its wake message was dispatched, in order with the messages
        // posted before it; its errors leave the loop here.
        detail::RaiseKeptErrors();
    }
    return 0;
}

namespace {
// Offers a key message to every key previewer of the form; true when one of them used it.
bool offerKeyToPreviewers(FormBase& form, const MSG& msg) {
    // The result is only noted and the walk goes on, so a previewer that used the key does not
    // hide it from the rest.
    bool used = false;
    WalkDescendants(form, [&](WindowBase& window) {
        if (auto* previewer = dynamic_cast<KeyPreviewer*>(&window);
            previewer && previewer->PreviewKey(msg))
            used = true;
        return true;
    });
    return used;
}
}  // namespace

// Ctrl+Tab is tried in three steps: the page switchers around the focus, then the first one in the
// form that accepts it, and last the previewers as for an ordinary key. Other keys go straight to
// the previewers. Shift reverses the direction.
bool FormBase::handleKeyDown(const MSG& msg) {
    Modifiers modifiers = ModifiersDown();
    if ((msg.wParam & 0xFFFF) != VK_TAB || !(modifiers & ModControl))
        return offerKeyToPreviewers(*this, msg);
    bool back = (modifiers & ModShift) != 0;
    // The page switcher around the focus, climbing over windows the toolkit does not know (the
    // edit of a combo box) and stopping at the first toolkit window that is no widget.
    for (HWND h = ::GetFocus(); h; h = ::GetParent(h)) {
        WindowBase* window = FromHandle(h);
        if (!window) continue;
        if (auto* previewer = dynamic_cast<KeyPreviewer*>(window);
            previewer && previewer->PreviewPageSwitch(back))
            return true;
        // GetParent answers the owner for a popup window, so without this stop the search could
        // climb out of a dialog into the form that owns it.
        if (!window->AsWidget()) break;
    }
    bool met = false;
    WalkDescendants(*this, [&](WindowBase& window) {
        auto* previewer = dynamic_cast<KeyPreviewer*>(&window);
        if (!previewer || !previewer->PreviewPageSwitch(back)) return true;
        met = true;
        return false;
    });
    return met || offerKeyToPreviewers(*this, msg);
}

// Handlers can set `canceled` through the reference they are given, and the form then stays open
// with nothing changed.
void FormBase::HandleClose(CloseReason reason) {
    bool canceled = false;
    closing_.Publish(canceled, reason);
    // When Windows ends the session nothing can keep the form open.
    if (canceled && reason != CloseReasonSessionEnd) return;
    // The owner is enabled before this form is destroyed. Windows passes activation on at
    // destruction and skips a disabled owner, which would bring another program's window to the
    // front.
    if (FormBase* owner = Owner(); owner && owner->Handle()) {
        ::EnableWindow(owner->Handle(), TRUE);
        if (!win::SetWindowPos(owner->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW))
            (void)win::LastError("SetWindowPos");
    }
    close();
}

// The state is saved first because it is read from the live window. A failure to save is logged
// and the form closes all the same.
void FormBase::close() {
    if (Persistent() && App().Settings()) {
        if (auto s = SaveState(); !s)
            data::LogLine("SaveState " + Name() + " ERROR " + s.error().Text());
    }
    Dispose();
}

data::Status FormBase::SaveState() {
    if (clientComposite_)
        if (auto s = clientComposite_->SaveState(); !s) return s;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(hwnd_, &wp)) return data::Fail(win::LastError("GetWindowPlacement"));
    char text[160];
    // The longest text is two numbers of 10 characters, eight of 11 and nine spaces, 117 in all,
    // so the buffer holds it. A normal window 400 by 300 at (100, 80) ends in "100 80 500 380",
    // since right and bottom are stored rather than the size.
    std::snprintf(text, sizeof text, "%u %u %ld %ld %ld %ld %ld %ld %ld %ld", wp.flags, wp.showCmd,
                  wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y,
                  wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                  wp.rcNormalPosition.bottom);
    return WriteState(text);
}

data::Status FormBase::RestoreState() {
    // A nested call while a restore is under way returns at once as a success. The scope exit
    // clears the flag on each return below, also on failures.
    if (isInRestoreState_) return {};
    isInRestoreState_ = true;
    const data::ScopeExit clear([this] { isInRestoreState_ = false; });
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    // Nothing has been saved yet, which is no error: the form keeps its present place.
    if (state->empty()) return {};
    std::istringstream in(*state);
    WINDOWPLACEMENT wp{};
    long long v[10];
    // The numbers come in the order SaveState wrote them. Fewer than ten, or one that does not
    // parse, fails before the window is touched.
    for (auto& n : v)
        if (!(in >> n)) return data::Fail("bad window placement: " + *state);
    wp.length = sizeof wp;
    wp.flags = static_cast<UINT>(v[0]);
    wp.showCmd = static_cast<UINT>(v[1]);
    wp.ptMinPosition = {static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    wp.ptMaxPosition = {static_cast<LONG>(v[4]), static_cast<LONG>(v[5])};
    wp.rcNormalPosition = {static_cast<LONG>(v[6]), static_cast<LONG>(v[7]),
                           static_cast<LONG>(v[8]), static_cast<LONG>(v[9])};
    // The saved size may no longer suit the content of a form the user cannot resize, so only its
    // position is used. With left at 100 and a minimum window width of 400, right becomes 500.
    if (Layout() && fixedSize()) {
        gui::Size size = SizeFromClientSizePixels(Layout()->MinSize());
        wp.rcNormalPosition.right = wp.rcNormalPosition.left + size.Width;
        wp.rcNormalPosition.bottom = wp.rcNormalPosition.top + size.Height;
    }
    if (!win::SetWindowPlacement(hwnd_, &wp))
        return data::Fail(win::LastError("SetWindowPlacement"));
    // The children are restored last, once the form has the size it will have.
    if (clientComposite_) return clientComposite_->RestoreState();
    return {};
}

// The composite is a window of its own, so the enabled state, and the font below, have to be
// handed on to it.
void FormBase::applyEnabled(bool enabled) {
    WindowBase::applyEnabled(enabled);
    if (clientComposite_) clientComposite_->applyEnabled(enabled);
}

void FormBase::applyFont(gui::Font* font) {
    WindowBase::applyFont(font);
    if (clientComposite_) clientComposite_->applyFont(font);
}

void FormBase::ApplySysColors() {
    (void)Invalidate();
    if (clientComposite_) clientComposite_->ApplySysColors();
}

// Scales the contents first and sets the bounds second, so the minimum that SetBoundsPixels asks
// for is measured with the new fonts and sizes. The icon comes last.
void FormBase::HandleDpiChanged(int dpi, const RECT& suggested) {
    if (!clientComposite_) return;
    // The earlier state is put back rather than simply cleared, so a composite the program had
    // suspended itself stays suspended.
    bool wasSuspended = clientComposite_->Suspended();
    clientComposite_->SetSuspended(true);
    const data::ScopeExit resume([composite = clientComposite_.get(), wasSuspended] {
        composite->SetSuspended(wasSuspended);
    });
    {
        // Nested containers walk their subtrees again; each window is scaled once.
        detail::DpiChangeScope scope;
        clientComposite_->ApplyDPI(dpi);
        // Marked as done because the walk over the form's descendants below meets the composite
        // again and would otherwise scale it a second time.
        detail::DpiChangeScope::markDPIApplied(*clientComposite_);
        WindowBase::ApplyDPI(dpi);
        // The task-bar overlay is taken again at the new DPI (no icon clears it).
        if (progressIndicator_)
            (void)progressIndicator_->SetOverlayIcon(progressIndicator_->OverlayIcon(),
                                                     progressIndicator_->OverlayIconDescription());
        applyDPIToDescendants(*this, dpi);
    }
    LogFailure("bounds after a DPI change",
               SetBoundsPixels({suggested.left, suggested.top, suggested.right - suggested.left,
                                suggested.bottom - suggested.top}));
    // Icon handles for the new DPI.
    if (icon_) (void)SetIcon(icon_);
}

LRESULT FormBase::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                // Remembered so that returning to the form, for instance from another program,
                // puts the focus back on the same control.
                prevFocusHWnd_ = ::GetFocus();
                if (App().ActiveForm() == this) App().SetActiveForm(nullptr);
                deactivating_.Publish();
            } else {
                // The control may have been destroyed while the form was inactive. Returning 0
                // below keeps the default handling from moving the focus to the form itself.
                if (prevFocusHWnd_ && ::IsWindow(prevFocusHWnd_)) ::SetFocus(prevFocusHWnd_);
                App().SetActiveForm(this);
                activating_.Publish();
            }
            return 0;
        case WM_SETTEXT:
            titleChanged_.Publish();
            break;
        case WM_CLOSE: {
            // Reading the reason also resets it. A close that the user started and a handler
            // vetoed therefore does not mark a later close by the program as the user's.
            CloseReason reason = std::exchange(closeReason_, CloseReasonUnknown);
            HandleClose(reason);
            return 0;
        }
        case WM_SYSCOLORCHANGE:
            ApplySysColors();
            break;
        case WM_ERASEBKGND:
            return 0;  // the client composite erases the client area
        case WM_SYSCOMMAND:
            // The low four bits of the command are used by the system, so they are masked off
            // before comparing. The default handling then sends WM_CLOSE, which picks up the
            // reason.
            if ((wParam & 0xFFF0) == SC_CLOSE) closeReason_ = CloseReasonUser;
            break;
        case WM_NOTIFY:
        case WM_COMMAND:
            // Menus and other direct children of the form report to the form's window. Passing
            // their messages on has them handled where those of the composite's children are, and
            // the composite's result goes back to the sender.
            if (clientComposite_ && clientComposite_->Handle())
                return clientComposite_->WndProc(clientComposite_->Handle(), msg, wParam, lParam);
            break;
        case WM_SIZING: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            proposedSize_ = {r->right - r->left, r->bottom - r->top};
            PlaceClientComposite();
            break;
        }
        case WM_SIZE:
            PlaceClientComposite();
            break;
        case WM_GETMINMAXINFO: {
            // Breaking off leaves the system's own limits in place: before the composite exists,
            // while layout is suspended, or before a size has been proposed.
            if (!clientComposite_ || clientComposite_->Suspended() || proposedSize_ == gui::Size{})
                break;
            auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
            gui::Size min;
            if (auto* layout = Layout()) {
                gui::Size cs = ClientSizeFromSizePixels(proposedSize_);
                min = SizeFromClientSizePixels(layout->MinSizeForSize(cs));
                // The minimum can depend on the size offered, as with wrapping text. A proposed
                // width the form cannot take gives no usable height, so the layout is asked again.
                if (proposedSize_.Width < min.Width)
                    min = SizeFromClientSizePixels(layout->MinSizeForSize(min));
            }
            gui::Size own = MinSizePixels();
            mmi->ptMinTrackSize = {std::max(min.Width, own.Width),
                                   std::max(min.Height, own.Height)};
            if (KeptInsideWorkArea(*this)) {
                if (auto work = WorkAreaOf(hwnd)) {
                    // A layout minimum of 2000 on a work area 1920 wide becomes 1920. Without the
                    // cap the system would refuse the smaller size that SetBoundsPixels chooses
                    // for a dialog.
                    mmi->ptMinTrackSize.x =
                        std::min<LONG>(mmi->ptMinTrackSize.x, work->right - work->left);
                    mmi->ptMinTrackSize.y =
                        std::min<LONG>(mmi->ptMinTrackSize.y, work->bottom - work->top);
                }
            }
            return 0;
        }
        case WM_DPICHANGED:
            HandleDpiChanged(HIWORD(wParam), *reinterpret_cast<RECT*>(lParam));
            break;
        case WM_QUERYENDSESSION:
            // Allow the end; the orderly close runs on WM_ENDSESSION, before the session ends.
            return TRUE;
        case WM_ENDSESSION:
            // A zero wParam means that the end of the session was called off, and the form stays
            // open.
            if (wParam) {
                HandleClose(CloseReasonSessionEnd);
                App().Shutdown();
            }
            return 0;
        case WM_DESTROY:
            if (App().ActiveForm() == this) App().SetActiveForm(nullptr);
            detail::ForgetForm(this);
            break;
        default:
            // This id too is registered at run time, so it cannot be a case label. The indicator
            // is made once, at the first announcement that succeeds.
            if (msg == TaskbarButtonCreatedMessage() && !progressIndicator_ &&
                taskbarButtonsHaveProgress()) {
                // Without a task-bar list the form goes on without an indicator.
                if (auto pi = detail::makeProgressIndicator(hwnd))
                    progressIndicator_ = std::move(*pi);
                return 0;
            }
            break;
    }
    return WindowBase::WndProc(hwnd, msg, wParam, lParam);
}

// The form observes the composite's child list, so these methods hand each notice back to the
// composite. Only an insertion gets extra work, on the form's size.
data::Status FormBase::onInsertingWidget(int index, WidgetBase& widget) {
    return clientComposite_->onInsertingWidget(index, widget);
}

data::Status FormBase::onInsertedWidget(int index, WidgetBase& widget) {
    if (auto s = clientComposite_->onInsertedWidget(index, widget); !s) return s;
    // A new child can raise the layout's minimum above the client area: at 300 by 200 with a
    // minimum of 320 by 240, the client area becomes 320 by 240. While suspended nothing is
    // resized, so a batch of insertions does not resize the form each time.
    if (auto* layout = Layout(); layout && !clientComposite_->Suspended()) {
        gui::Size current = clientComposite_->SizePixels();
        gui::Size min = layout->MinSize();
        if (current.Width < min.Width || current.Height < min.Height)
            return SetClientSizePixels(min);
    }
    return {};
}

data::Status FormBase::onRemovingWidget(int index, WidgetBase& widget) {
    return clientComposite_->onRemovingWidget(index, widget);
}

data::Status FormBase::onRemovedWidget(int index, WidgetBase& widget) {
    return clientComposite_->onRemovedWidget(index, widget);
}

data::Status FormBase::onClearingWidgets() {
    return clientComposite_->onClearingWidgets();
}

data::Status FormBase::onClearedWidgets() {
    return clientComposite_->onClearedWidgets();
}

}  // namespace gui
