/*
 * Ties C++ window objects to Win32 handles and turns the messages of those windows into published
 * events, background painting and menu handling. InitWindow() makes or subclasses the window and
 * enters it in a handle map; DefaultWndProc() then finds the object by handle and calls its
 * WndProc(), and what that leaves open goes to PassOn(). Teardown runs through Dispose(), which
 * announces it, or DestroyQuietly(), which does not, and both depend on when the handle leaves the
 * map. The rest converts between pixels and 96-DPI units, caches text measurements, and builds the
 * name path under which state is stored.
 */
#include "gui/core/window.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <uxtheme.h>

#include "gui/core/action.h"
#include "gui/core/application.h"
#include "gui/core/container.h"
#include "gui/core/form.h"
#include "gui/core/inifilesettings.h"
#include "gui/core/layoutpass.h"
#include "gui/core/menu.h"
#include "gui/core/property.h"
#include "gui/core/tooltip.h"
#include "gui/core/widget.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/canvas.h"
#include "gui/graphics/cursor.h"
#include "gui/graphics/font.h"
#include "win/assert.h"
#include "win/handles.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {
namespace {

// GUI thread only.
std::unordered_map<HWND, WindowBase*>& handleMap() {
    // An entry is made at the first message of a toolkit class window, or once CreateWindowExW
    // returns for other classes. It goes on WM_DESTROY or in DestroyQuietly(), so a handle that is
    // being destroyed may already have no object here.
    static std::unordered_map<HWND, WindowBase*> map;
    return map;
}

std::set<std::wstring>& registeredClasses() {
    // Membership decides in InitWindow() how a window gets its messages: a class listed here
    // already has DefaultWndProc as its procedure, while a window of another class must be
    // subclassed.
    static std::set<std::wstring> classes;
    return classes;
}

// The object whose window CreateWindowEx is making: it is attached to the handle at the first
// message, so it sees WM_NCCREATE and WM_CREATE.
thread_local WindowBase* creating = nullptr;
// While a destructor tears windows down, disposal publishes nothing.
thread_local int quietDestroys = 0;

}  // namespace

// Registering the same name twice, or failing to get the module, an icon, the cursor or the class
// itself, ends in a panic rather than a status, so a caller that may come by repeatedly has to ask
// IsToolkitWindowClass() first.
void MustRegisterWindowClass(const wchar_t* className, UINT style) {
    if (registeredClasses().contains(className)) data::Panic("window class already registered");
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    if (!module) data::Panic("GetModuleHandle");
    // The module's icon resource 7 is optional: without it the stock application icon serves.
    HICON icon = ::LoadIconW(module, MAKEINTRESOURCEW(7));
    if (!icon) icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    if (!icon) data::Panic("LoadIcon");
    HCURSOR cursor = ::LoadCursorW(nullptr, IDC_ARROW);
    if (!cursor) data::Panic("LoadCursor");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefaultWndProc;
    wc.hInstance = module;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    // Win32 takes a system colour in place of a class brush as its index plus one, so that index 0
    // differs from no brush: COLOR_BTNFACE is 15 and goes in as 16.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    wc.style = style;
    if (!::RegisterClassExW(&wc)) data::Panic(win::LastError("RegisterClassEx"));
    // Entered after the registration succeeded, so the set does not name a class that Windows
    // refused.
    registeredClasses().insert(className);
}

bool IsToolkitWindowClass(const wchar_t* className) {
    return registeredClasses().contains(className);
}

std::string WindowText(HWND hwnd) {
    auto n = static_cast<int>(win::SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    // One character more than the reported length leaves room for the terminating null that
    // WM_GETTEXT writes. The reported length may exceed the real one, which is why the result is
    // read up to the first null and not by the buffer's size.
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    win::SendMessage(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return win::Utf16PtrToString(buffer.c_str());
}

LRESULT CALLBACK DefaultWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Never unwind through Windows: the message loop raises the error after the dispatch.
    return AtSystemEntry<LRESULT>(0, [&]() -> LRESULT {
        win::CheckMessageThread();
        WindowBase* window = WindowBase::FromHandle(hwnd);
        // The first message of a window being created arrives before CreateWindowExW has returned
        // its handle. The object waiting in creating is taken out here at once, so windows made
        // while this message is handled are not mistaken for it.
        if (!window && creating) {
            window = std::exchange(creating, nullptr);
            window->hwnd_ = hwnd;
            handleMap()[hwnd] = window;
        }
        // A window without an object gets the default handling. That includes the messages that
        // follow WM_DESTROY on a toolkit class window, since its entry is gone by then.
        if (!window) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
        // The shared tool tip sees mouse messages before the window does, so a WndProc() that
        // handles them completely does not keep the tip from getting them.
        if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)
            RelayMouseToSharedToolTip(hwnd, msg, wParam, lParam);
        return window->WndProc(hwnd, msg, wParam, lParam);
    });
}

// The property accessors capture this, so they are tied to the object's address for as long as the
// properties exist.
WindowBase::WindowBase() {
    MustRegisterProperty("Enabled",
                         std::make_unique<BoolProperty>([this] { return Enabled(); },
                                                        [this](bool enabled) -> data::Status {
                                                            SetEnabled(enabled);
                                                            return {};
                                                        },
                                                        enabledChanged_.Event()));
    // Reads the stored wish visible_ and not Visible(), which is false under a hidden ancestor: a
    // widget set visible on a hidden page still reads true here.
    MustRegisterProperty("Visible",
                         std::make_unique<BoolProperty>([this] { return visible_; },
                                                        [this](bool visible) -> data::Status {
                                                            SetVisible(visible);
                                                            return {};
                                                        },
                                                        visibleChanged_.Event()));
    // No setter is given, since focus is moved with SetFocus(); the property reports and announces
    // it.
    MustRegisterProperty("Focused",
                         std::make_unique<BoolProperty>([this] { return Focused(); }, nullptr,
                                                        focusedChanged_.Event()));
}

// Names are unique within a window: a second property of the same name panics instead of replacing
// the first, to which others may hold a pointer from Property().
void WindowBase::MustRegisterProperty(std::string name, std::unique_ptr<gui::Property> property) {
    if (!property) data::Panic("no property given");
    if (name2Property_.contains(name)) data::Panic("property already registered");
    name2Property_.emplace(std::move(name), std::move(property));
}

// EnumChildWindows walks grandchildren too, so f meets nested widgets without recursing itself,
// and a false from f ends the whole walk. Without a window nothing is visited.
void WindowBase::ForEachDescendant(const std::function<bool(WidgetBase&)>& f) const {
    if (!hwnd_) return;
    ::EnumChildWindows(
        hwnd_,
        [](HWND hwnd, LPARAM param) -> BOOL {
            // The callback is entered from Windows, so an error must not unwind through it;
            // AtSystemEntry gives FALSE in that case, which also stops the enumeration.
            return AtSystemEntry<BOOL>(FALSE, [&]() -> BOOL {
                auto* window = FromHandle(hwnd);
                WidgetBase* widget = window ? window->AsWidget() : nullptr;
                if (!widget) return FALSE;
                // The function travels as a pointer in the LPARAM. That holds because
                // EnumChildWindows returns only after the last callback, while f is still alive.
                return (*reinterpret_cast<const std::function<bool(WidgetBase&)>*>(param))(*widget);
            });
        },
        reinterpret_cast<LPARAM>(&f));
}

namespace {

data::Status forEachPersistentDescendant(const WindowBase& window,
                                         data::Status (WindowBase::*op)()) {
    data::Status result;
    window.ForEachDescendant([&](WidgetBase& widget) {
        if (widget.AsContainer()) return false;
        if (!widget.Persistent()) return true;
        // The first failure ends the walk and becomes the result; widgets handled before it keep
        // what was done to them. The call goes through a member pointer, so an override of
        // SaveState() or RestoreState() in the widget's type is used.
        result = (widget.*op)();
        return bool(result);
    });
    return result;
}

}  // namespace

data::Status WindowBase::SaveState() {
    return forEachPersistentDescendant(*this, &WindowBase::SaveState);
}

data::Status WindowBase::RestoreState() {
    return forEachPersistentDescendant(*this, &WindowBase::RestoreState);
}

// A source held as a string is a path; sources of the other kinds do not count.
bool WindowBase::hasPropertyBoundToPath() const {
    return std::ranges::any_of(name2Property_, [](const auto& entry) {
        return std::holds_alternative<std::string>(entry.second->Source().source);
    });
}

void WindowBase::ForEachProperty(
    const std::function<void(std::string_view, gui::Property&)>& f) const {
    for (const auto& [name, property] : name2Property_)
        f(name, *property);
}

// The window keeps ownership of the property; an unknown name gives null.
gui::Property* WindowBase::Property(std::string_view name) const {
    auto it = name2Property_.find(name);
    return it == name2Property_.end() ? nullptr : it->second.get();
}

WindowBase::~WindowBase() {
    // The window goes before the disposables run. By then hwnd_ is null, so a disposable that
    // calls Dispose() on this window finds nothing left to tear down.
    DestroyQuietly();
    disposeDisposables();
}

WindowBase* WindowBase::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& map = handleMap();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

// Makes the window unless hwnd_ is already set, in which case that one is taken over. Then it
// subclasses a foreign class, sets the font and calls init(), in this order, so init() already
// finds a mapped window with its font. If subclassing or init() fails, Dispose() undoes what was
// done.
data::Status WindowBase::InitWindow(WindowBase* parent, const wchar_t* className, DWORD style,
                                    DWORD exStyle) {
    HWND parentHandle = parent ? parent->Handle() : nullptr;
    bool own = IsToolkitWindowClass(className);
    if (!hwnd_) {
        std::wstring title = win::Wide(name_);
        // Only a toolkit class reaches DefaultWndProc during creation. For a system class the slot
        // must stay empty, or the next toolkit window to get a message would be attached to the
        // wrong object.
        WindowBase* previous = std::exchange(creating, own ? this : nullptr);
        HWND h = ::CreateWindowExW(exStyle, className, title.c_str(), style | WS_CLIPSIBLINGS,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   parentHandle, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        // Read straight after the call, before the clean-up below can overwrite the thread's last
        // error.
        auto error = win::LastError("CreateWindowEx");
        creating = previous;
        if (!h) {
            // Creation can fail after the first message has attached the object, for instance when
            // WM_NCCREATE is refused. The entry is then taken back, so that the map does not keep
            // a dead handle.
            if (hwnd_) handleMap().erase(std::exchange(hwnd_, nullptr));
            return data::Fail(error);
        }
        // For a toolkit class this repeats what the first message did; for a system class it is
        // the first time that the object learns its handle.
        hwnd_ = h;
        handleMap()[h] = this;
    }
    if (!own) {
        ::SetLastError(0);
        auto previous =
            ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefaultWndProc));
        // SetWindowLongPtrW returns the former procedure, and a window has one, so zero means
        // failure.
        if (!previous) {
            auto error = win::LastError("SetWindowLongPtr");
            Dispose();
            return data::Fail(error);
        }
        // A set origWndProc_ marks a subclassed system control from here on: PassOn() calls it,
        // mouse capture is left to it, and teardown puts it back.
        origWndProc_ = reinterpret_cast<WNDPROC>(previous);
    }
    hFont_ = Font::Default()->HandleForDPI(DPI());
    SetWindowFont(hwnd_, hFont_);
    if (auto status = init(); !status) {
        Dispose();
        return status;
    }
    return {};
}

// The shared owner keeps the thing behind dispose alive until the list is run, even if nobody else
// holds it any more.
void WindowBase::addDisposable(std::shared_ptr<void> owner, std::function<void()> dispose) {
    disposables_.push_back({std::move(owner), std::move(dispose)});
}

void WindowBase::disposeDisposables() {
    // Taken out first: a disposable may dispose this window again.
    auto disposables = std::exchange(disposables_, {});
    // Run in the order in which they were added. The owners are released when the local list goes
    // out of scope, after the last dispose call.
    for (auto& d : disposables)
        d.dispose();
}

// Can be called repeatedly: with no handle left it stops after the disposables. It is reached both
// from code that wants the window gone and from WM_DESTROY, and the handle map tells the two apart
// at the end.
void WindowBase::Dispose() {
    disposeDisposables();
    if (!hwnd_) return;
    HWND h = hwnd_;
    // Announced while hwnd_ is still set, so subscribers can still query the window.
    if (quietDestroys == 0) disposing_.Publish();
    // Widgets leave the shared tool tip with their window.
    if (AsWidget()) (void)globalToolTip().RemoveTool(*this);
    // Cleared before the remaining steps, so a Dispose() reached from them, and above all from the
    // WM_DESTROY sent below, returns early.
    hwnd_ = nullptr;
    *alive_ = false;
    // Unbind the properties from expressions and bound data; they stay registered.
    for (auto& [name, property] : name2Property_)
        (void)property->SetSource({});
    // The window's share of its background brush goes with it; the brush lives on while another
    // window paints with it.
    backgroundDelegate_.reset();
    background_.reset();
    // Moved out of the member first, so the window no longer refers to the menu while it is being
    // taken apart.
    if (auto menu = std::exchange(contextMenu_, nullptr)) {
        (void)menu->Actions()->Clear();
        menu->Dispose();
    }
    // When the handle is still mapped the window is not being destroyed yet: destroy it now. Its
    // WM_DESTROY unmaps it and finds nothing more to dispose.
    if (handleMap().contains(h)) ::DestroyWindow(h);
}

// Used by the destructor, when the derived parts of the object are already gone. The window must
// therefore be cut off from the object before it is destroyed, and no event is published.
void WindowBase::DestroyQuietly() {
    if (!hwnd_) return;
    HWND h = std::exchange(hwnd_, nullptr);
    *alive_ = false;
    // DestroyWindow also destroys the child windows, whose objects are still mapped and run their
    // own Dispose() on WM_DESTROY. The counter keeps those quiet too; being a count, it allows
    // such destroys to nest.
    ++quietDestroys;
    // With the handle unmapped, DefaultWndProc would give a system control's last messages to
    // DefWindowProcW. Putting the control's own procedure back lets it free what it holds.
    if (origWndProc_)
        ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(origWndProc_));
    handleMap().erase(h);
    ::DestroyWindow(h);
    --quietDestroys;
}

LRESULT WindowBase::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return win::SendMessage(hwnd_, msg, wParam, lParam);
}

// The end of the line for messages that the object has not answered: the original procedure of a
// subclassed control, else the system default.
LRESULT WindowBase::PassOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (origWndProc_) return ::CallWindowProcW(origWndProc_, hwnd, msg, wParam, lParam);
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void WindowBase::PublishMouse(MouseEventPublisher& publisher, UINT msg, WPARAM wParam,
                              LPARAM lParam) {
    MouseButton button;
    // On a release, wParam lists the buttons that are still down and not the one let go, so the
    // button comes from the message. For the other messages the value may combine several: left
    // and right held together give 1 | 2 = 3.
    switch (msg) {
        case WM_LBUTTONUP:
            button = LeftButton;
            break;
        case WM_RBUTTONUP:
            button = RightButton;
            break;
        case WM_MBUTTONUP:
            button = MiddleButton;
            break;
        default:
            button = static_cast<MouseButton>(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
    }
    // The cast to short keeps the sign. With the mouse captured, a position left of the window
    // arrives as 0xFFFB and has to read -5, not 65531.
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    publisher.Publish(x, y, button);
    if (msg == WM_LBUTTONDOWN) {
        click_ = {x, y, ::GetTickCount64()};
    } else if (msg == WM_LBUTTONUP) {
        // A click is a release at most 2 pixels away from the press, both axes added, in under 2
        // seconds. Pressing at (10, 10) and releasing at (11, 11) counts; releasing at (12, 11)
        // gives 3 and does not. It is published after the mouse-up event.
        if (std::abs(x - click_.x) + std::abs(y - click_.y) <= 2 &&
            ::GetTickCount64() - click_.start < 2000)
            clicked_.Publish();
    }
}

void WindowBase::handleKeyDown(WPARAM wParam, LPARAM lParam) {
    auto key = static_cast<std::uint16_t>(wParam & 0xFFFF);
    // Bit 30 of lParam tells that the key was already down. Holding a key therefore publishes
    // keyDown_ and tries the shortcuts once, while keyPress_ below comes again with each repeat,
    // except for Shift, Control and Alt.
    if (((lParam >> 30) & 3) == 0) {
        keyDown_.Publish(key);
        handleShortcutKey(*this, key);  // actions of the form's menu bar
    }
    if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) keyPress_.Publish(key);
}

// A case that breaks lets the message go on to PassOn() after the events are published; a case
// that returns answers it here. An override in a derived type should call this one for the
// messages it does not handle completely, or the events stay out.
LRESULT WindowBase::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MEASUREITEM:
            if (measureMenuPicture(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), DPI()))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (drawMenuPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), DPI()))
                return TRUE;
            break;
        case WM_DESTROY: {
            // The original procedure returns before the handle is unmapped, so the control itself
            // receives the messages that come after WM_DESTROY.
            if (origWndProc_)
                ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(origWndProc_));
            // Unmapped before Dispose(), which takes a mapped handle as a sign that it has to call
            // DestroyWindow itself.
            handleMap().erase(hwnd);
            Dispose();
            hwnd_ = nullptr;
            break;
        }
        case WM_SIZE:
        case WM_SIZING:
            // The parent draws the widget's effects in the strips around it.
            if (msg == WM_SIZE)
                if (auto* widget = AsWidget()) widget->invalidateBorderInParent();
            sizeChanged_.Publish();
            scrolled_.Publish();
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Widgets that show their focus in the strips around them need the parent to repaint
            // these, both on gaining and on losing it.
            if (auto* widget = AsWidget(); widget && widget->FocusShowsInParent())
                widget->invalidateBorderInParent();
            focusedChanged_.Publish();
            break;
        case WM_WINDOWPOSCHANGED:
            boundsChanged_.Publish();
            break;
        case WM_KEYDOWN:
            handleKeyDown(wParam, lParam);
            break;
        case WM_KEYUP:
            keyUp_.Publish(static_cast<std::uint16_t>(wParam & 0xFFFF));
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            scrolled_.Publish();
            // Windows sends a control's scroll messages to its parent with the control's handle in
            // lParam, so they are handed on to the control's object. There lParam names the
            // control itself, and the comparison with this keeps it from calling itself forever. A
            // window's own scroll bars send a null lParam.
            if (auto* control = FromHandle(reinterpret_cast<HWND>(lParam));
                control && control != this)
                return control->WndProc(control->Handle(), msg, wParam, lParam);
            break;
        case WM_MOUSEMOVE:
            PublishMouse(mouseMove_, msg, wParam, lParam);
            break;
        case WM_LBUTTONDOWN:
            // A window of a toolkit class captures the mouse so that it gets the release even
            // outside its area. A subclassed control manages its own capture, which must not be
            // taken from it.
            if (!origWndProc_) ::SetCapture(hwnd);
            PublishMouse(mouseDown_, msg, wParam, lParam);
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            PublishMouse(mouseDown_, msg, wParam, lParam);
            break;
        case WM_LBUTTONUP:
            if (!origWndProc_) ::ReleaseCapture();
            PublishMouse(mouseUp_, msg, wParam, lParam);
            break;
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            PublishMouse(mouseUp_, msg, wParam, lParam);
            break;
        case WM_MOUSEWHEEL:
            // Unlike in the other mouse messages, the position is in screen coordinates. The
            // button value carries the whole low 32 bits of wParam: the key flags in the low word
            // and the wheel's turn in the high word.
            mouseWheel_.Publish(static_cast<short>(LOWORD(lParam)),
                                static_cast<short>(HIWORD(lParam)),
                                static_cast<MouseButton>(wParam & 0xFFFFFFFF));
            break;
        case WM_DROPFILES:
            dropFiles_.Publish(reinterpret_cast<void*>(wParam));
            break;
        case WM_THEMECHANGED:
            ApplySysColors();
            break;
        case WM_ERASEBKGND:
            // Returning 1 tells Windows that the background is done; otherwise the default
            // handling erases with the class brush.
            if (eraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
            break;
        case WM_CONTEXTMENU:
            // DefWindowProcW hands an unanswered WM_CONTEXTMENU up to the parent, with wParam
            // still naming the clicked window. A menu found there ends the message here.
            if (showContextMenu(wParam, lParam) == 0) return 0;
            break;
        case WM_SETCURSOR:
            if (cursor_ && cursor_->Handle()) {
                // TRUE ends the search: the default handling of a child asks its parent first and
                // would put its own class cursor back on anything else.
                ::SetCursor(cursor_->Handle());
                return TRUE;
            }
            break;
        default:
            break;
    }
    return PassOn(hwnd, msg, wParam, lParam);
}

void WindowBase::SetBackground(std::shared_ptr<gui::Brush> brush) {
    // The rendered copy belongs to the old brush; kept, it would be painted again as long as the
    // client size stays the same.
    backgroundDelegate_.reset();
    background_ = std::move(brush);
    (void)Invalidate();
    // A track bar repaints its background only when its range changes: change it and put it back.
    if (!hwnd_) return;
    ::EnumChildWindows(
        hwnd_,
        [](HWND child, LPARAM) -> BOOL {
            return AtSystemEntry<BOOL>(FALSE, [&] {
                wchar_t name[32] = {};
                ::GetClassNameW(child, name, 32);
                if (std::wstring_view(name) == TRACKBAR_CLASSW) {
                    auto min = win::SendMessage(child, TBM_GETRANGEMIN, 0, 0);
                    auto max = win::SendMessage(child, TBM_GETRANGEMAX, 0, 0);
                    // The upper limit moves by one and back, for example 0 to 100, then 0 to 101,
                    // then 0 to 100 again, which leaves the range as it was.
                    win::SendMessage(child, TBM_SETRANGE, TRUE, MAKELPARAM(min, max + 1));
                    win::SendMessage(child, TBM_SETRANGE, TRUE, MAKELPARAM(min, max));
                }
                return TRUE;
            });
        },
        0);
}

// Looks for the brush that shows through: as long as the brush is NullBrush() and the window is a
// widget, its parent is asked. The window where the search ended is returned with the brush, since
// a pattern has to be aligned to that window and not to the one being painted.
WindowBase::EffectiveBackground WindowBase::backgroundEffective() {
    EffectiveBackground found{Background(), this};
    while (found.brush == NullBrush() && found.window->AsWidget()) {
        auto* parent = FromHandle(::GetParent(found.window->Handle()));
        if (!parent) break;
        found = {parent->Background(), parent};
    }
    // Asked of the window that owns the brush, so a gradient is rendered over that window's client
    // area and the children show their parts of it.
    if (found.brush) found.brush = found.window->backgroundDelegate(found.brush);
    return found;
}

gui::Brush* WindowBase::backgroundDelegate(gui::Brush* brush) {
    auto* gradient = dynamic_cast<GradientBrush*>(brush);
    if (!gradient) return brush;
    // An absolute gradient does not depend on the window's size, so the brush's own rendering
    // serves and nothing is kept here.
    if (gradient->Absolute()) return gradient->mainDelegate();
    gui::Size size = ClientBoundsPixels().Size();
    // Rendered again only when there is no copy yet or the client size has changed, so repeated
    // painting at one size reuses it. If rendering fails null is returned, and the next call tries
    // again.
    if (!backgroundDelegate_ || backgroundDelegateSize_ != size) {
        backgroundDelegate_.reset();
        auto rendered = gradient->create(size);
        if (!rendered) return nullptr;
        backgroundDelegate_ = std::move(*rendered);
        backgroundDelegateSize_ = size;
    }
    return backgroundDelegate_.get();
}

namespace {

// Transparent text background, and the brush origin at the brush window's top left corner so
// that an ancestor's pattern continues seamlessly across its children.
void prepareDCForBackground(HDC hdc, HWND hwnd, WindowBase* brushWindow) {
    ::SetBkMode(hdc, TRANSPARENT);
    // The origin is the offset between the two windows on screen. With the brush window at (100,
    // 100) and the painted one at (130, 150) it becomes (-30, -50), which puts the pattern's start
    // at the brush window's corner.
    RECT brushRect{}, rect{};
    ::GetWindowRect(brushWindow->Handle(), &brushRect);
    ::GetWindowRect(hwnd, &rect);
    ::SetBrushOrgEx(hdc, brushRect.left - rect.left, brushRect.top - rect.top, nullptr);
}

}  // namespace

// Answers true only when the whole client area was filled; without a brush or a canvas the caller
// falls back to the default erasing.
bool WindowBase::eraseBackground(HDC hdc) {
    auto [brush, brushWindow] = backgroundEffective();
    if (!brush) return false;
    auto canvas = newCanvasFromHDC(hdc);
    if (!canvas) return false;
    prepareDCForBackground(hdc, hwnd_, brushWindow);
    return static_cast<bool>((*canvas)->fillRectanglePixels(*brush, ClientBoundsPixels()));
}

// Chooses text colour, background colour and brush for a control about to paint itself, and
// returns null where it has no brush to offer. A control without an object is coloured as part of
// this window.
HBRUSH WindowBase::handleWMCTLCOLOR(HDC hdc, HWND control) {
    WindowBase* window = FromHandle(control);
    if (window) {
        if (auto* colorer = dynamic_cast<TextColorer*>(window)) {
            // A colour value of 0 counts as not set and gives the system's window text colour.
            gui::Color color = colorer->TextColor();
            ::SetTextColor(hdc, color.value != 0 ? color.value : ::GetSysColor(COLOR_WINDOWTEXT));
        }
    } else {
        // A control inside a toolkit combo box colours itself.
        wchar_t name[32] = {};
        HWND parent = ::GetParent(control);
        ::GetClassNameW(parent, name, 32);
        if (FromHandle(parent) && std::wstring_view(name) == L"ComboBox") return nullptr;
        window = this;
    }
    auto [brush, brushWindow] = window->backgroundEffective();
    if (!brush) {
        // An edit of the toolkit on no background: the button face when it is read-only, else the
        // window colour.
        wchar_t name[16] = {};
        ::GetClassNameW(window->Handle(), name, 16);
        // Only an edit that has an object of its own gets the fallback colours. The class name is
        // compared without regard to case, as Windows does with class names.
        if (window == this || ::lstrcmpiW(name, WC_EDITW) != 0) return nullptr;
        auto* readOnlyer = dynamic_cast<ReadOnlyer*>(window);
        int color = readOnlyer && readOnlyer->ReadOnly() ? COLOR_BTNFACE : COLOR_WINDOW;
        ::SetBkColor(hdc, ::GetSysColor(color));
        return ::GetSysColorBrush(color);
    }
    prepareDCForBackground(hdc, control, brushWindow);
    // Plain colours are also set as the text background colour. For other brushes, such as a
    // gradient, no single colour would fit and the device context keeps what it has.
    if (auto* solid = dynamic_cast<SolidColorBrush*>(brush))
        ::SetBkColor(hdc, solid->Color().value);
    else if (auto* system = dynamic_cast<SystemColorBrush*>(brush))
        ::SetBkColor(hdc, system->Color().value);
    // Windows does not delete a brush that it gets this way, so ownership stays with the toolkit's
    // brush object, which must outlive the painting.
    return brush->Handle();
}

// Returns 0 when a menu was shown and 1 when there was none, so that the caller can pass the
// message on.
LRESULT WindowBase::showContextMenu(WPARAM wParam, LPARAM lParam) {
    auto* window = FromHandle(reinterpret_cast<HWND>(wParam));
    if (!window) return 1;
    auto menu = window->ContextMenu();
    if (!menu || menu->IsDisposed()) return 1;
    // The menu's owner receives the chosen command. For a widget on a form that is the form;
    // otherwise it is the window itself.
    HWND owner = window->Handle();
    if (auto* widget = window->AsWidget())
        if (auto* form = widget->Form()) owner = form->Handle();
    menu->updateItemsWithImageForWindow(this);
    ::TrackPopupMenuEx(menu->Handle(), TPM_NOANIMATION, static_cast<short>(LOWORD(lParam)),
                       static_cast<short>(HIWORD(lParam)), owner, nullptr);
    return 0;
}

// The flag alive_ goes along with f. Dispose() and DestroyQuietly() turn it false, so a call still
// waiting can be told from one whose window exists.
void WindowBase::Synchronize(std::function<void()> f) {
    detail::Synchronize(std::move(f), alive_);
    detail::WakeGuiThread();
}

// Without a window, or when Windows reports 0 for the handle, the screen's DPI stands in, so the
// conversions below do not divide by zero on account of a missing window.
int WindowBase::DPI() const {
    if (!hwnd_) return ScreenDPI();
    int dpi = static_cast<int>(win::GetDpiForWindow(hwnd_));
    return dpi > 0 ? dpi : ScreenDPI();
}

// At 144 DPI the factor is 1.5, so 10 becomes 15 pixels; IntTo96DPI() turns 15 back into 10.
int WindowBase::IntFrom96DPI(int value) const {
    return ScaleInt(value, DPI() / 96.0);
}
int WindowBase::IntTo96DPI(int value) const {
    return ScaleInt(value, 96.0 / DPI());
}
gui::Size WindowBase::SizeFrom96DPI(gui::Size s) const {
    return ScaleSize(s, DPI() / 96.0);
}
gui::Size WindowBase::SizeTo96DPI(gui::Size s) const {
    return ScaleSize(s, 96.0 / DPI());
}
gui::Point WindowBase::PointFrom96DPI(gui::Point p) const {
    return ScalePoint(p, DPI() / 96.0);
}
gui::Point WindowBase::PointTo96DPI(gui::Point p) const {
    return ScalePoint(p, 96.0 / DPI());
}
gui::Rectangle WindowBase::RectangleFrom96DPI(gui::Rectangle r) const {
    return ScaleRectangle(r, DPI() / 96.0);
}
gui::Rectangle WindowBase::RectangleTo96DPI(gui::Rectangle r) const {
    return ScaleRectangle(r, 96.0 / DPI());
}
gui::Margins WindowBase::MarginsFrom96DPI(gui::Margins m) const {
    return ScaleMargins(m, DPI() / 96.0);
}
gui::Margins WindowBase::MarginsTo96DPI(gui::Margins m) const {
    return ScaleMargins(m, 96.0 / DPI());
}

// The argument is not used: applyFont() asks the window for its current DPI and picks the matching
// font handle.
void WindowBase::ApplyDPI(int) {
    applyFont(Font());
}

// Screen coordinates, as GetWindowRect gives them, or an empty rectangle without a window.
gui::Rectangle WindowBase::BoundsPixels() const {
    RECT r;
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r)) return {};
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

data::Status WindowBase::SetBoundsPixels(gui::Rectangle b) {
    // MoveWindow counts X and Y from the screen for a top-level window, but from the parent's
    // client area for a child.
    if (!::MoveWindow(hwnd_, b.X, b.Y, b.Width, b.Height, TRUE))
        return data::Fail(win::LastError("MoveWindow"));
    return {};
}

gui::Rectangle WindowBase::Bounds() const {
    // The qualified call bypasses an override in a derived type.
    return RectangleTo96DPI(WindowBase::BoundsPixels());
}
data::Status WindowBase::SetBounds(gui::Rectangle bounds) {
    return WindowBase::SetBoundsPixels(RectangleFrom96DPI(bounds));
}
gui::Size WindowBase::SizePixels() const {
    return BoundsPixels().Size();
}
gui::Size WindowBase::Size() const {
    return SizeTo96DPI(SizePixels());
}
data::Status WindowBase::SetSizePixels(gui::Size size) {
    // MoveWindow sets position and size together, so the current position is read and handed back.
    // The setters for a single coordinate below work in the same way.
    gui::Rectangle b = BoundsPixels();
    return WindowBase::SetBoundsPixels({b.X, b.Y, size.Width, size.Height});
}
data::Status WindowBase::SetSize(gui::Size size) {
    return SetSizePixels(SizeFrom96DPI(size));
}

data::Status WindowBase::SetXPixels(int x) {
    gui::Rectangle b = BoundsPixels();
    b.X = x;
    return WindowBase::SetBoundsPixels(b);
}
data::Status WindowBase::SetYPixels(int y) {
    gui::Rectangle b = BoundsPixels();
    b.Y = y;
    return WindowBase::SetBoundsPixels(b);
}
data::Status WindowBase::SetWidthPixels(int width) {
    gui::Rectangle b = BoundsPixels();
    b.Width = width;
    return WindowBase::SetBoundsPixels(b);
}
data::Status WindowBase::SetHeightPixels(int height) {
    gui::Rectangle b = BoundsPixels();
    b.Height = height;
    return WindowBase::SetBoundsPixels(b);
}

gui::Rectangle WindowBase::ClientBoundsPixels() const {
    RECT r;
    if (!hwnd_ || !::GetClientRect(hwnd_, &r)) return {};
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}
gui::Rectangle WindowBase::ClientBounds() const {
    return RectangleTo96DPI(WindowBase::ClientBoundsPixels());
}

// Adds the current frame, meaning outer size less client size, to the wanted client size. With an
// outer size of 216 x 239 and a client area of 200 x 200 the frame is 16 x 39, so a client size of
// 300 x 100 needs 316 x 139.
gui::Size WindowBase::SizeFromClientSizePixels(gui::Size clientSize) const {
    gui::Size outer = SizePixels();
    gui::Size client = ClientBoundsPixels().Size();
    return {clientSize.Width + outer.Width - client.Width,
            clientSize.Height + outer.Height - client.Height};
}

gui::Size WindowBase::ClientSizeFromSizePixels(gui::Size size) const {
    gui::Size outer = SizePixels();
    gui::Size client = ClientBoundsPixels().Size();
    return {size.Width + client.Width - outer.Width, size.Height + client.Height - outer.Height};
}

data::Status WindowBase::SetClientSizePixels(gui::Size size) {
    return SetSizePixels(SizeFromClientSizePixels(size));
}

data::Status WindowBase::SetMinMaxSize(gui::Size min, gui::Size max) {
    if (min.Width < 0 || min.Height < 0) return data::Fail("min must be positive");
    // A maximum of 0 means no limit on that axis, so it may lie below the minimum: min 100 with
    // max 0 passes, min 100 with max 50 fails. On failure the former limits stay. The values are
    // in 96-DPI units.
    if ((max.Width > 0 && max.Width < min.Width) || (max.Height > 0 && max.Height < min.Height))
        return data::Fail("max must be greater as or equal to min");
    minSize_ = min;
    maxSize_ = max;
    return {};
}

data::Status WindowBase::SetMinMaxSizePixels(gui::Size min, gui::Size max) {
    return SetMinMaxSize(SizeTo96DPI(min), SizeTo96DPI(max));
}

gui::Font* WindowBase::Font() const {
    return font_ ? font_ : Font::Default();
}

// Null goes back to the default font, which Font() then returns.
void WindowBase::SetFont(gui::Font* font) {
    if (font == font_) return;
    font_ = font;
    applyFont(font);
}

void WindowBase::applyFont(gui::Font* font) {
    if (!font) font = Font::Default();
    HFONT handle = font->HandleForDPI(DPI());
    // The same handle is not sent again: WM_SETFONT makes the window repaint and can set off a new
    // layout of the parent.
    if (handle != hFont_) {
        hFont_ = handle;
        SetWindowFont(hwnd_, handle);
    }
}

void WindowBase::SetWindowFont(HWND hwnd, HFONT font) {
    if (!hwnd) return;
    win::SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    // Another font can change how much room the widget needs, so its parent's layout has to be
    // looked at again.
    if (auto* window = FromHandle(hwnd))
        if (auto* widget = window->AsWidget()) widget->updateParentLayoutWithReset(false);
}

void WindowBase::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Applies what Enabled() answers and not the argument, so the window follows the effective
    // state, while enabled_ keeps what was asked for.
    applyEnabled(Enabled());
    if (auto* widget = AsWidget()) widget->invalidateBorderInParent();
    enabledChanged_.Publish();
}

void WindowBase::applyEnabled(bool enabled) {
    if (!hwnd_) return;
    ::EnableWindow(hwnd_, enabled);
    // A hidden window has nothing to paint; under Wine the call costs server round trips, for
    // each widget of a page that is being built.
    if (::IsWindowVisible(hwnd_)) ::UpdateWindow(hwnd_);
}

// True only if the window and all its ancestors are visible; visible_ holds the window's own
// setting.
bool WindowBase::Visible() const {
    return hwnd_ && ::IsWindowVisible(hwnd_);
}

void WindowBase::SetVisible(bool visible) {
    win::CheckMessageThread();
    // Taken before anything changes, since it decides below whether the parent's layout has to
    // follow.
    bool before = Visible();
    // A window whose drawing a suspension switched off reads as hidden to the system, which would
    // leave it be here and show it again as the suspension ends.
    if (!visible && std::exchange(redrawHeld_, false)) SendMessage(WM_SETREDRAW, 1, 0);
    // A top-level window shows with its children placed: a layout pass deferred to the end of
    // the event that opens it would come after the user saw, and clicked, the empty window.
    if (visible && !before)
        if (auto* form = AsForm()) detail::LayOutBeforeShow(*form);
    // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
    win::ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    visible_ = visible;
    // Each call publishes once on the window and on every descendant, whose effective visibility
    // follows.
    WalkDescendants(*this, [this](WindowBase& w) {
        if (&w != this) w.visibleChanged_.Publish();
        return true;
    });
    if (visible != before) {
        if (auto* widget = AsWidget()) {
            widget->invalidateBorderInParent();
            widget->updateParentLayoutWithReset(true);
        }
    }
    visibleChanged_.Publish();
}

bool WindowBase::Focused() const {
    return hwnd_ && ::GetFocus() == hwnd_;
}

data::Status WindowBase::SetFocus() {
    if (!::SetFocus(hwnd_)) return data::Fail(win::LastError("SetFocus"));
    return {};
}

void WindowBase::SetSuspended(bool suspend) {
    // Suspensions are not counted: after two calls with true a single false resumes the drawing.
    if (suspend == suspended_) return;
    suspended_ = suspend;
    // Switching the drawing on again gives the window the visible style: a hidden window (a tab
    // page not shown) would show over its siblings. It draws nothing anyway and keeps drawing on.
    if (suspend) {
        // Looks at the window's own style bit and not at Visible(), so a window under a hidden
        // ancestor is still held. redrawHeld_ remembers that drawing was switched off here, and
        // only then is it switched on again.
        redrawHeld_ = hwnd_ && (::GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
        if (redrawHeld_) SendMessage(WM_SETREDRAW, 0, 0);
        return;
    }
    if (std::exchange(redrawHeld_, false)) SendMessage(WM_SETREDRAW, 1, 0);
    (void)Invalidate();
}

data::Status WindowBase::Invalidate() {
    // The system keeps no update region for a window that does not show (hidden, or under a
    // hidden or suspended ancestor): it is painted whole when it shows. Asking costs a server
    // round trip under Wine, several for each widget of a page being built.
    if (hwnd_ && !::IsWindowVisible(hwnd_)) return {};
    if (!::InvalidateRect(hwnd_, nullptr, TRUE)) return data::Fail("InvalidateRect failed");
    return {};
}

namespace {
std::map<std::tuple<std::string, int, int, int>, gui::Size>& dialogBaseUnitsCache() {
    static std::map<std::tuple<std::string, int, int, int>, gui::Size> cache;  // GUI thread only
    return cache;
}
}  // namespace

gui::Size WindowBase::DialogBaseUnits() const {
    gui::Font* font = Font();
    int dpi = DPI();
    // Everything that affects the measured size is part of the key, so windows with equal fonts at
    // an equal DPI share one measurement.
    auto key = std::make_tuple(font->Family(), font->PointSize(), font->Style(), dpi);
    auto& cache = dialogBaseUnitsCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    win::WindowDC dc(hwnd_);
    TEXTMETRICW tm{};
    SIZE extent{};
    if (dc) {
        win::SelectedObject selected(dc.get(), font->HandleForDPI(dpi));
        ::GetTextMetricsW(dc.get(), &tm);
        ::GetTextExtentPoint32W(dc.get(), L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
                                52, &extent);
    }
    // The average width of the 52 letters, rounded: 364 pixels give 364 / 26 = 14, and (14 + 1) /
    // 2 = 7. The height is that of the font's text line.
    gui::Size units{(extent.cx / 26 + 1) / 2, static_cast<int>(tm.tmHeight)};
    cache[key] = units;
    return units;
}

// A dialog unit is a quarter of the base width and an eighth of the base height. With base units
// of 7 x 15, a size of 50 x 14 becomes 88 x 26, since MulDiv rounds 87.5 up and 26.25 down.
gui::Size WindowBase::DialogBaseUnitsToPixels(gui::Size dialogUnits) const {
    gui::Size units = DialogBaseUnits();
    return {::MulDiv(dialogUnits.Width, units.Width, 4),
            ::MulDiv(dialogUnits.Height, units.Height, 8)};
}

// Measures text in the window's font and keeps the latest result, which is reused while text,
// width, font and DPI all match. A width of 0 or less means no wrapping. A failed measurement
// gives an empty size and is not kept.
gui::Size WindowBase::CalculateTextSizeImplForWidth(std::string_view text, int width) {
    gui::Font* font = Font();
    int dpi = DPI();
    if (textSize_) {
        const auto& c = *textSize_;
        if (c.width == width && c.family == font->Family() && c.pointSize == font->PointSize() &&
            c.style == font->Style() && c.text == text && c.dpi == dpi)
            return c.size;
        if (c.dpi != dpi && c.dpi > 0) width = static_cast<int>(width * double(dpi) / c.dpi);
    }
    win::WindowDC dc(hwnd_);
    if (!dc) return {};
    win::SelectedObject selected(dc.get(), font->HandleForDPI(dpi));
    gui::Size size;
    if (width <= 0) {
        // GetTextExtentPoint32W does not break lines, so the text is split here: the widest line
        // gives the width and the line heights add up. Trailing blanks and the carriage return of
        // a CRLF are left out of the width.
        std::string_view rest = text;
        for (;;) {
            std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.remove_suffix(1);
            std::wstring wide = win::Wide(line);
            SIZE extent{};
            if (!::GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()),
                                         &extent))
                return {};
            size.Width = std::max(size.Width, static_cast<int>(extent.cx));
            size.Height += extent.cy;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    } else {
        std::wstring wide = win::Wide(text);
        // DT_CALCRECT draws nothing and instead adjusts the rectangle to the wrapped text; the
        // huge bottom edge leaves the height free.
        RECT r{0, 0, width, 9999999};
        if (!::DrawTextExW(dc.get(), wide.data(), static_cast<int>(wide.size()), &r,
                           DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL, nullptr))
            return {};
        size = {r.right - r.left, r.bottom - r.top};
    }
    textSize_ = std::make_unique<TextSizeCache>(TextSizeCache{
        width, font->Family(), font->PointSize(), font->Style(), std::string(text), size, dpi});
    return size;
}

gui::Size WindowBase::CalculateTextSizeForWidth(int width) {
    // The text kept with the last measurement saves asking the window for it; SetText() keeps that
    // copy up to date.
    std::string text = textSize_ && !textSize_->text.empty() ? textSize_->text : Text();
    return CalculateTextSizeImplForWidth(text, width);
}

std::string WindowBase::Text() const {
    return hwnd_ ? WindowText(hwnd_) : std::string();
}

data::Status WindowBase::SetText(std::string_view text) {
    std::wstring wide = win::Wide(text);
    if (SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())) != TRUE)
        return data::Fail("WM_SETTEXT failed");
    // The next measurement is made afresh.
    if (textSize_) {
        textSize_->text = std::string(text);
        // With the family emptied the comparison with the current font fails, so the old size is
        // not returned, while the text stays usable for CalculateTextSizeForWidth().
        textSize_->family.clear();
    }
    return {};
}

data::Status WindowBase::BringToTop() {
    // SWP_NOACTIVATE changes the stacking order only, so the active window stays active.
    if (!win::SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE))
        return data::Fail(win::LastError("SetWindowPos"));
    return {};
}

data::Status WindowBase::BringToTopMost() {
    // Unlike HWND_TOP this lasts: the window stays above the ordinary ones even when it is not
    // active.
    if (!win::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE))
        return data::Fail(win::LastError("SetWindowPos"));
    return {};
}

bool WindowBase::DoubleBuffering() const {
    return hwnd_ && (::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_COMPOSITED) != 0;
}

data::Status WindowBase::SetDoubleBuffering(bool enabled) {
    return ensureExtendedStyleBits(WS_EX_COMPOSITED, enabled);
}

bool WindowBase::RightToLeftReading() const {
    return hwnd_ && (::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
}

data::Status WindowBase::SetRightToLeftReading(bool rtl) {
    return ensureExtendedStyleBits(WS_EX_RTLREADING, rtl);
}

// Clears first and sets afterwards, so a bit named in both ends up set: value 1100, clear 0100 and
// set 0001 give 1001.
data::Status setAndClearWindowLongBits(HWND hwnd, int index, DWORD set, DWORD clear) {
    ::SetLastError(0);
    auto value = static_cast<DWORD>(::GetWindowLongW(hwnd, index));
    // Zero is also a valid value, so it means failure only together with an error, which is why
    // the last error is reset before the call. The write below is checked in the same way, as it
    // returns the former value.
    if (value == 0 && ::GetLastError() != 0) return data::Fail(win::LastError("GetWindowLong"));
    DWORD changed = set | (value & ~clear);
    // Unchanged bits are not written, which spares the window the style change messages.
    if (changed == value) return {};
    ::SetLastError(0);
    if (!::SetWindowLongW(hwnd, index, static_cast<LONG>(changed)) && ::GetLastError() != 0)
        return data::Fail(win::LastError("SetWindowLong"));
    return {};
}

data::Status WindowBase::ensureStyleBits(DWORD bits, bool set) {
    return setAndClearWindowLongBits(hwnd_, GWL_STYLE, set ? bits : 0, set ? 0 : bits);
}

data::Status WindowBase::ensureExtendedStyleBits(DWORD bits, bool set) {
    return setAndClearWindowLongBits(hwnd_, GWL_EXSTYLE, set ? bits : 0, set ? 0 : bits);
}

bool WindowBase::UpdateWindow() const {
    return hwnd_ && ::UpdateWindow(hwnd_);
}

data::Result<RgbaImage> WindowBase::Screenshot() const {
    auto bitmap = NewBitmapFromWindow(hwnd_);
    // The capture's error is passed on as it is.
    if (!bitmap) return std::unexpected(bitmap.error());
    return (*bitmap)->ToImage();
}

data::Status WindowBase::setTheme(std::string_view appName) {
    std::wstring name = win::Wide(appName);
    if (auto s =
            win::CheckHRESULT("SetWindowTheme", ::SetWindowTheme(hwnd_, name.c_str(), nullptr));
        !s)
        return s;
    return {};
}

// Joins the names from the outermost toolkit window down to this one, as in "main/body/edit". A
// parent that is left out of state paths is replaced by its own parent.
std::string WindowBase::Path() const {
    std::string path;
    if (hwnd_) {
        // GA_PARENT leaves owners out, so a dialog owned by another form starts its own path. For
        // a top-level window it gives the desktop, which has no object, and that ends the
        // recursion.
        WindowBase* parent = FromHandle(::GetAncestor(hwnd_, GA_PARENT));
        if (parent && parent->LeftOutOfStatePaths())
            if (auto* widget = parent->AsWidget()) parent = widget->Parent();
        if (parent) path = parent->Path() + "/";
    }
    return path + name_;
}

namespace {

// A window without a name on the way makes the path unusable: its state is neither kept nor
// read back.
bool StatePathUsable(std::string_view path) {
    // An unnamed window leaves an empty part: "main//edit" in the middle, "/edit" at the start or
    // "main/" at the end. Windows that share such a path would overwrite each other's state.
    return !path.empty() && !path.starts_with('/') && !path.ends_with('/') &&
           path.find("//") == std::string_view::npos;
}

}  // namespace

data::Result<std::string> WindowBase::ReadState() const {
    auto* settings = App().Settings();
    if (!settings) return data::Fail("the application has no settings store");
    const std::string path = Path();
    // An unusable path or a missing entry gives an empty string and not an error; only a missing
    // settings store counts as failure.
    if (!StatePathUsable(path)) return std::string();
    auto value = settings->Get(path);
    return value ? *value : std::string();
}

data::Status WindowBase::WriteState(std::string_view state) const {
    auto* settings = App().Settings();
    if (!settings) return data::Fail("the application has no settings store");
    const std::string path = Path();
    // Nothing is written and success is returned, so one window without a name does not stop the
    // saving of the others.
    if (!StatePathUsable(path)) return {};
    return settings->PutExpiring(path, std::string(state));
}

}  // namespace gui
