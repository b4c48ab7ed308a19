#pragma once
// The base of every toolkit window: it owns the Win32 window, ties the handle to the object, runs
// the toolkit's window procedure, converts between 1/96 inch and pixels at the window's DPI, and
// publishes the window's events.
//
// Ownership: a form is owned by whoever made it; a widget by the container it was made in (or
// last moved to). A window's Win32 window is destroyed when it is disposed (a form when it
// closes) or when the object is destroyed; the object stays valid for reading after disposal, but
// does no Win32 work. Deferred work holds a WeakRef and does nothing once its window is disposed
// or destroyed.
//
// Errors: nothing thrown inside a window procedure unwinds through Windows. The toolkit's window
// procedure catches every exception, keeps it and returns 0; the message loop raises it again
// after the dispatch (Application::Panicking).

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "gui/core/event.h"
#include "gui/graphics/color.h"
#include "gui/graphics/rectangle.h"

namespace gui {

class BitmapBrush;
class Brush;
class Cursor;
class Font;
class Menu;
class Property;
struct RgbaImage;
class WidgetBase;
class ContainerBase;
class FormBase;

// Whether a window still lives: set false on the GUI thread when it is disposed, read by workers.
using AliveFlag = std::atomic<bool>;

// A reference that turns null when its window is disposed or destroyed. Get is safe on any
// thread; what it returns is for the GUI thread.
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* p, std::weak_ptr<AliveFlag> alive) : p_(p), alive_(std::move(alive)) {}
    T* Get() const {
        auto alive = alive_.lock();
        return alive && *alive ? p_ : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    const std::weak_ptr<AliveFlag>& AliveToken() const { return alive_; }

  private:
    T* p_ = nullptr;
    std::weak_ptr<AliveFlag> alive_;
};

// Windows that choose the colour of their text on their parent's background (0: the system's
// window text colour).
class TextColorer {
  public:
    virtual ~TextColorer() = default;
    virtual gui::Color TextColor() const = 0;
};

class WindowBase {
  public:
    WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;
    virtual ~WindowBase();

    // The toolkit window of a handle, or null.
    static WindowBase* FromHandle(HWND hwnd);

    HWND Handle() const { return hwnd_; }
    bool IsDisposed() const { return hwnd_ == nullptr; }
    // Publishes Disposing once and destroys the Win32 window (and so its children).
    virtual void Dispose();

    // Turns expired when the window is disposed or destroyed.
    std::weak_ptr<AliveFlag> AliveToken() const { return alive_; }

    // The window procedure; concrete windows handle their messages and end with their base's.
    virtual LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    virtual WidgetBase* AsWidget() { return nullptr; }
    virtual ContainerBase* AsContainer() { return nullptr; }
    virtual FormBase* AsForm() { return nullptr; }

    // Queues f to run on the GUI thread, after the next dispatched message, unless this window has
    // been disposed by then; wakes the message loop. Callable from any thread while the object
    // exists; a worker that may outlive the window uses gui::Synchronize with a WeakRef.
    void Synchronize(std::function<void()> f);

    // DPI and units.
    int DPI() const;
    int IntFrom96DPI(int value) const;
    int IntTo96DPI(int value) const;
    gui::Size SizeFrom96DPI(gui::Size s) const;
    gui::Size SizeTo96DPI(gui::Size s) const;
    gui::Point PointFrom96DPI(gui::Point p) const;
    gui::Point PointTo96DPI(gui::Point p) const;
    gui::Rectangle RectangleFrom96DPI(gui::Rectangle r) const;
    gui::Rectangle RectangleTo96DPI(gui::Rectangle r) const;
    gui::Margins MarginsFrom96DPI(gui::Margins m) const;
    gui::Margins MarginsTo96DPI(gui::Margins m) const;
    // Re-applies the window's font for the DPI Windows now reports.
    virtual void ApplyDPI(int dpi);

    // Geometry: operations ending in Pixels work in pixels, the others in 1/96 inch. Forms are in
    // screen pixels, widgets in their parent's client pixels.
    virtual gui::Rectangle BoundsPixels() const;
    virtual data::Status SetBoundsPixels(gui::Rectangle bounds);
    gui::Rectangle Bounds() const;
    data::Status SetBounds(gui::Rectangle bounds);
    gui::Size SizePixels() const;
    gui::Size Size() const;
    data::Status SetSizePixels(gui::Size size);
    data::Status SetSize(gui::Size size);
    int XPixels() const { return BoundsPixels().X; }
    int YPixels() const { return BoundsPixels().Y; }
    int WidthPixels() const { return BoundsPixels().Width; }
    int HeightPixels() const { return BoundsPixels().Height; }
    int X() const { return IntTo96DPI(XPixels()); }
    int Y() const { return IntTo96DPI(YPixels()); }
    int Width() const { return IntTo96DPI(WidthPixels()); }
    int Height() const { return IntTo96DPI(HeightPixels()); }
    // One component of the bounds; a form's minimum size is not enforced here.
    data::Status SetXPixels(int x);
    data::Status SetYPixels(int y);
    data::Status SetWidthPixels(int width);
    data::Status SetHeightPixels(int height);
    data::Status SetX(int x) { return SetXPixels(IntFrom96DPI(x)); }
    data::Status SetY(int y) { return SetYPixels(IntFrom96DPI(y)); }
    data::Status SetWidth(int width) { return SetWidthPixels(IntFrom96DPI(width)); }
    data::Status SetHeight(int height) { return SetHeightPixels(IntFrom96DPI(height)); }
    virtual gui::Rectangle ClientBoundsPixels() const;
    gui::Rectangle ClientBounds() const;
    gui::Size SizeFromClientSizePixels(gui::Size clientSize) const;
    gui::Size ClientSizeFromSizePixels(gui::Size size) const;
    data::Status SetClientSizePixels(gui::Size size);
    data::Status SetClientSize(gui::Size size) { return SetClientSizePixels(SizeFrom96DPI(size)); }

    // Raises the window above its siblings without activating it.
    virtual data::Status BringToTop();
    // Places the window among the topmost windows (above all others), without activating it.
    data::Status BringToTopMost();
    // Double buffering: the system paints the window and its descendants off screen first
    // (WS_EX_COMPOSITED), so they do not flicker while they repaint.
    bool DoubleBuffering() const;
    data::Status SetDoubleBuffering(bool enabled);
    // Right-to-left reading order of the window's text (WS_EX_RTLREADING).
    bool RightToLeftReading() const;
    data::Status SetRightToLeftReading(bool rtl);
    // A picture of the window as it paints itself.
    data::Result<RgbaImage> Screenshot() const;
    // Switches the window to the visual style of the given application ("Explorer").
    data::Status setTheme(std::string_view appName);

    // Minimum and maximum size in 1/96 inch; a maximum of 0 on an axis means none.
    gui::Size MinSize() const { return minSize_; }
    gui::Size MaxSize() const { return maxSize_; }
    gui::Size MinSizePixels() const { return SizeFrom96DPI(minSize_); }
    gui::Size MaxSizePixels() const { return SizeFrom96DPI(maxSize_); }
    virtual data::Status SetMinMaxSize(gui::Size min, gui::Size max);
    data::Status SetMinMaxSizePixels(gui::Size min, gui::Size max);

    // Fonts: the window's own font, or the default font.
    virtual gui::Font* Font() const;
    void SetFont(gui::Font* font);
    virtual void applyFont(gui::Font* font);
    HFONT FontHandle() const { return hFont_; }

    virtual bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    virtual void applyEnabled(bool enabled);
    bool Visible() const;
    virtual void SetVisible(bool visible);
    bool Focused() const;
    data::Status SetFocus();
    virtual bool Suspended() const { return suspended_; }
    virtual void SetSuspended(bool suspend);
    data::Status Invalidate();
    virtual void ApplySysColors() { (void)Invalidate(); }

    // The background brush, shared with whoever else paints with it. None (null) leaves erasing
    // to the window class; the null brush makes a widget show its parent's background.
    virtual gui::Brush* Background() const { return background_.get(); }
    virtual void SetBackground(std::shared_ptr<gui::Brush> brush);
    // The menu shown on a right click (WM_CONTEXTMENU), or null. The window disposes it with
    // itself.
    virtual std::shared_ptr<gui::Menu> ContextMenu() const { return contextMenu_; }
    virtual void SetContextMenu(std::shared_ptr<gui::Menu> menu) { contextMenu_ = std::move(menu); }
    // The mouse cursor shown while the mouse is over the window (and over children that show
    // none of their own), or null for the window class's cursor.
    gui::Cursor* Cursor() const { return cursor_.get(); }
    void SetCursor(std::shared_ptr<gui::Cursor> cursor) { cursor_ = std::move(cursor); }
    // Keeps an object with a Dispose operation until the window is disposed (or destroyed), then
    // disposes it, objects in the order added, and lets it go.
    template <class T>
    requires requires(T& t) { t.Dispose(); }
    void AddDisposable(std::shared_ptr<T> disposable) {
        if (!disposable) return;
        T* p = disposable.get();
        addDisposable(std::move(disposable), [p] { p->Dispose(); });
    }
    // The brush for WM_CTLCOLOR* of a child control drawn on this window, after setting the
    // device context's colours; 0 lets the system colour the control.
    HBRUSH handleWMCTLCOLOR(HDC hdc, HWND control);

    // Dialog base units of the window's font at its DPI (measured once per font and DPI), and
    // dialog units converted to pixels with them.
    gui::Size DialogBaseUnits() const;
    gui::Size DialogBaseUnitsToPixels(gui::Size dialogUnits) const;
    // The pixel size of a text in the window's font: unwrapped (lines split at "\n") when width is
    // 0 or less, else wrapped at that width. The last measurement is kept.
    gui::Size CalculateTextSizeImplForWidth(std::string_view text, int width);
    // The same for the text last measured, or the window text.
    gui::Size CalculateTextSizeForWidth(int width);

    // Window text.
    std::string Text() const;
    data::Status SetText(std::string_view text);

    // Sets or clears bits of the window's style (GWL_STYLE) or extended style (GWL_EXSTYLE).
    data::Status ensureStyleBits(DWORD bits, bool set);
    data::Status ensureExtendedStyleBits(DWORD bits, bool set);
    // Repaints what is invalid at once (Win32 UpdateWindow).
    bool UpdateWindow() const;

    // Events.
    gui::Event& Disposing() { return disposing_.Event(); }
    gui::Event& BoundsChanged() { return boundsChanged_.Event(); }
    gui::Event& SizeChanged() { return sizeChanged_.Event(); }
    gui::Event& Scrolled() { return scrolled_.Event(); }
    gui::Event& Clicked() { return clicked_.Event(); }
    gui::Event& FocusedChanged() { return focusedChanged_.Event(); }
    gui::Event& VisibleChanged() { return visibleChanged_.Event(); }
    gui::Event& EnabledChanged() { return enabledChanged_.Event(); }
    KeyEvent& KeyDown() { return keyDown_.Event(); }
    KeyEvent& KeyPress() { return keyPress_.Event(); }
    KeyEvent& KeyUp() { return keyUp_.Event(); }
    virtual MouseEvent& MouseDown() { return mouseDown_.Event(); }
    virtual MouseEvent& MouseUp() { return mouseUp_.Event(); }
    virtual MouseEvent& MouseMove() { return mouseMove_.Event(); }
    MouseEvent& MouseWheel() { return mouseWheel_.Event(); }
    DropFilesEvent& DropFiles() { return dropFiles_.Event(hwnd_); }

    // The window's bindable properties by name. Registering a null property ("no property
    // given") or a name twice ("property already registered") is a programming error.
    void MustRegisterProperty(std::string name, std::unique_ptr<gui::Property> property);
    // The property registered under the name, or null.
    gui::Property* Property(std::string_view name) const;
    // Whether a registered property takes its value from a binding path.
    bool hasPropertyBoundToPath() const;
    // Calls f for every registered property, in the order of their names.
    void ForEachProperty(const std::function<void(std::string_view, gui::Property&)>& f) const;

    // State kept in the application's settings under the window's path (the names of its toolkit
    // ancestors and its own, joined with "/").
    std::string Path() const;
    data::Result<std::string> ReadState() const;
    data::Status WriteState(std::string_view state) const;
    virtual bool Persistent() const { return false; }
    // A window whose name never shows in the paths of the windows inside it: the container around
    // it takes its place (a scroll view, whose inner composite stands for it).
    virtual bool LeftOutOfStatePaths() const { return false; }
    // Saves (restores) the state of the persistent toolkit widgets among the Win32 descendants,
    // stopping at the first container, which saves its children itself. Containers and forms
    // replace these.
    virtual data::Status SaveState();
    virtual data::Status RestoreState();
    // The brush that paints this window's background and the window it belongs to: a widget with
    // the null brush takes its parent's, up to the form.
    struct EffectiveBackground {
        gui::Brush* brush = nullptr;
        WindowBase* window = nullptr;
    };
    EffectiveBackground backgroundEffective();
    // Calls f for the toolkit widgets among the Win32 descendants (each child followed by its own
    // descendants) while f returns true; a window the toolkit does not know ends the walk.
    void ForEachDescendant(const std::function<bool(WidgetBase&)>& f) const;

  protected:
    // Creates the Win32 window of this object (or adopts the handle a subclass set) and attaches
    // it: the object receives its messages from the first one on. A failure after the window
    // exists disposes it.
    data::Status InitWindow(WindowBase* parent, const wchar_t* className, DWORD style,
                            DWORD exStyle);
    // Runs after the window exists (widgets and forms set themselves up here).
    virtual data::Status init() { return {}; }
    // Destroys the Win32 window without publishing anything; destructors use it.
    void DestroyQuietly();
    static void SetWindowFont(HWND hwnd, HFONT font);
    // What WM_KEYDOWN does for every window: KeyDown and the form's shortcuts on a first press,
    // KeyPress for any key but Shift, Ctrl and Alt. Windows with an inner control that takes the
    // keys (the edit of a combo box) hand its keys on here.
    void handleKeyDown(WPARAM wParam, LPARAM lParam);
    void publishKeyUp(std::uint16_t key) { keyUp_.Publish(key); }

    HWND hwnd_ = nullptr;
    WNDPROC origWndProc_ = nullptr;

  private:
    friend LRESULT CALLBACK DefaultWndProc(HWND, UINT, WPARAM, LPARAM);
    // The brush of a gradient rendered at this window's client size, kept until the size changes.
    gui::Brush* backgroundDelegate(gui::Brush* brush);
    bool eraseBackground(HDC hdc);
    LRESULT showContextMenu(WPARAM wParam, LPARAM lParam);
    void PublishMouse(MouseEventPublisher& publisher, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PassOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void addDisposable(std::shared_ptr<void> owner, std::function<void()> dispose);
    void disposeDisposables();

    std::map<std::string, std::unique_ptr<gui::Property>, std::less<>> name2Property_;
    std::string name_;
    gui::Font* font_ = nullptr;
    HFONT hFont_ = nullptr;
    gui::Size minSize_, maxSize_;
    bool suspended_ = false;
    // Whether the suspension switched the drawing off (it leaves a hidden window be).
    bool redrawHeld_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    struct {
        int x = 0, y = 0;
        ULONGLONG start = 0;
    } click_;
    std::shared_ptr<AliveFlag> alive_ = std::make_shared<AliveFlag>(true);
    struct TextSizeCache {
        int width = 0;
        std::string family;
        int pointSize = 0, style = 0;
        std::string text;
        gui::Size size;
        int dpi = 0;
    };
    std::unique_ptr<TextSizeCache> textSize_;
    std::shared_ptr<gui::Brush> background_;
    std::unique_ptr<gui::BitmapBrush> backgroundDelegate_;
    gui::Size backgroundDelegateSize_;
    std::shared_ptr<gui::Menu> contextMenu_;
    std::shared_ptr<gui::Cursor> cursor_;
    struct DisposableEntry {
        std::shared_ptr<void> owner;
        std::function<void()> dispose;
    };
    std::vector<DisposableEntry> disposables_;

    EventPublisher disposing_, boundsChanged_, sizeChanged_, scrolled_, clicked_, focusedChanged_,
        visibleChanged_, enabledChanged_;
    KeyEventPublisher keyDown_, keyPress_, keyUp_;
    MouseEventPublisher mouseDown_, mouseUp_, mouseMove_, mouseWheel_;
    DropFilesEventPublisher dropFiles_;
};

using Window = WindowBase;

// A weak reference to a window of any toolkit type.
template <class T>
WeakRef<T> Weak(T& window) {
    return WeakRef<T>(&window, window.AliveToken());
}

// The window procedure of every toolkit window, class procedure or subclass procedure.
LRESULT CALLBACK DefaultWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers a window class of the toolkit with DefaultWndProc; a second registration of a name is
// a programming error.
void MustRegisterWindowClass(const wchar_t* className, UINT style = 0);
bool IsToolkitWindowClass(const wchar_t* className);

// The text of any window.
std::string WindowText(HWND hwnd);

// Sets the bits `set` and clears the bits `clear` of a window long (GWL_STYLE, GWL_EXSTYLE);
// nothing is written when the value stays the same ("GetWindowLong", "SetWindowLong").
data::Status setAndClearWindowLongBits(HWND hwnd, int index, DWORD set, DWORD clear);

}  // namespace gui
