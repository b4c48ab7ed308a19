#pragma once
// Forms: top-level windows whose client area is one composite holding the children and layout;
// the modal run with its message loop; the synchronize queue through which any thread hands work
// to the GUI thread.
//
// The message loop, after every dispatched message, runs the queued work and then raises the
// errors kept at window-procedure and queue boundaries (Application::Panicking).

#include <atomic>
#include <functional>
#include <memory>

#include "gui/core/container.h"

namespace gui {

class Image;
class ProgressIndicator;

class FormBase : public WindowBase, public WidgetListObserver {
  public:
    FormBase();
    ~FormBase() override;

    FormBase* AsForm() override { return this; }

    // Creates the form's window, hidden, with its client composite.
    data::Status Create(FormBase* owner = nullptr, DWORD style = WS_OVERLAPPEDWINDOW,
                        DWORD exStyle = WS_EX_CONTROLPARENT,
                        const wchar_t* className = L"Gui_MainWindow_Class");

    Composite* ClientComposite() const { return clientComposite_.get(); }
    WidgetList* Children() const;
    gui::Layout* Layout() const;
    data::Status SetLayout(std::unique_ptr<gui::Layout> layout);
    bool Suspended() const override;
    void SetSuspended(bool suspend) override;
    bool Persistent() const override;
    void SetPersistent(bool persistent);
    // The data binder, background and context menu of the client area.
    std::shared_ptr<gui::DataBinder> DataBinder() const;
    void SetDataBinder(std::shared_ptr<gui::DataBinder> binder);
    gui::Brush* Background() const override;
    void SetBackground(std::shared_ptr<gui::Brush> brush) override;
    std::shared_ptr<gui::Menu> ContextMenu() const override;
    void SetContextMenu(std::shared_ptr<gui::Menu> menu) override;

    // Runs the form modally until its window is gone; returns the loop's exit value. Errors kept
    // during the run reach the Panicking handlers, or leave Run when there are none.
    int Run();
    // Restores the saved placement (persistent forms with a settings store) and shows the form.
    void Show();
    void Hide() { SetVisible(false); }
    data::Status Activate();

    CloseEvent& Closing() { return closing_.Event(); }
    gui::Event& Activating() { return activating_.Event(); }
    gui::Event& Deactivating() { return deactivating_.Event(); }
    gui::Event& Starting() { return starting_.Event(); }
    gui::Event& TitleChanged() { return titleChanged_.Event(); }
    bool Started() const { return started_; }

    std::string Title() const { return Text(); }
    data::Status SetTitle(std::string_view title) { return SetText(title); }
    // The form's icon, shown small in its caption and big in the task switcher; null for none.
    const std::shared_ptr<Image>& Icon() const { return icon_; }
    data::Status SetIcon(std::shared_ptr<Image> icon);
    gui::Event& IconChanged() { return iconChanged_.Event(); }
    // Mirrored layout (WS_EX_LAYOUTRTL) for right-to-left reading.
    bool RightToLeftLayout() const;
    data::Status SetRightToLeftLayout(bool rtl);
    // Null once the owner is disposed or gone.
    FormBase* Owner() const { return owner_.Get(); }
    data::Status SetOwner(FormBase* owner);
    // Progress and an overlay icon on the form's task-bar button: made when Windows announces the
    // button; null before, or without a shell task bar.
    gui::ProgressIndicator* ProgressIndicator() const { return progressIndicator_.get(); }

    // As an item of a layout (a form built by a description): free to shrink, grow and take
    // extra space; its size hint is 252 x 218 dialog units.
    gui::LayoutFlags LayoutFlags() const;
    gui::Size SizeHint() const;

    // Grows the bounds to what the layout needs, moves the form and lays out every container.
    data::Status SetBoundsPixels(gui::Rectangle bounds) override;
    // Applies the form's own bounds again (a fixed-size form takes its layout's minimum).
    data::Status ReapplyBounds();
    bool fixedSize() const;

    // Placement: ten numbers (WINDOWPLACEMENT without its length) under the form's name.
    data::Status SaveState() override;
    data::Status RestoreState() override;

    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;
    void ApplySysColors() override;
    MouseEvent& MouseDown() override;
    MouseEvent& MouseUp() override;
    MouseEvent& MouseMove() override;

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    data::Status onInsertingWidget(int index, WidgetBase& widget) override;
    data::Status onInsertedWidget(int index, WidgetBase& widget) override;
    data::Status onRemovingWidget(int index, WidgetBase& widget) override;
    data::Status onRemovedWidget(int index, WidgetBase& widget) override;
    data::Status onClearingWidgets() override;
    data::Status onClearedWidgets() override;

    // Key handling of the message loop before dispatch: Ctrl+Tab and Ctrl+Shift+Tab go to the key
    // previewer around the focus (a tab widget turns its page), else to the first of the form that
    // takes them. Other keys, and Ctrl+Tab that none took, go to every key previewer of the form
    // (a browser's shortcuts). True when the key was used.
    bool handleKeyDown(const MSG& msg);
    // The toolkit form at the top of the message's window, or this one.
    FormBase* formOfMessage(const MSG& msg);

  protected:
    data::Status init() override;

  private:
    int mainLoop();
    void HandleClose(CloseReason reason);
    // Saves the state of a persistent form and disposes it.
    void close();
    void HandleDpiChanged(int dpi, const RECT& suggested);
    void PlaceClientComposite();

    std::unique_ptr<Composite> clientComposite_;
    std::unique_ptr<gui::ProgressIndicator> progressIndicator_;
    // Weak: a modal run may outlast its owner.
    WeakRef<FormBase> owner_;
    std::shared_ptr<Image> icon_;
    EventPublisher iconChanged_;
    CloseEventPublisher closing_;
    EventPublisher activating_, deactivating_, starting_, titleChanged_;
    HWND prevFocusHWnd_ = nullptr;
    gui::Size proposedSize_;
    bool isInRestoreState_ = false;
    bool started_ = false;
    bool didSetFocus_ = false;
    CloseReason closeReason_ = CloseReasonUnknown;
};

using Form = FormBase;

// The form whose Run is innermost; readable from any thread.
FormBase* CurrentForm();

// The registered "GuiSync" message that wakes the loop.
UINT SyncMessage();

namespace detail {
void Synchronize(std::function<void()> f, std::weak_ptr<AliveFlag> target);
void WakeGuiThread();
}  // namespace detail

// Queues f for the GUI thread and wakes it: f runs when the wake message is dispatched, by any
// message loop of the thread (a form's, a message box's, a menu's), after the messages posted
// before it.
void Synchronize(std::function<void()> f);

// Queues f for a window, from any thread: it runs on the GUI thread with the window, unless the
// window has been disposed or destroyed by then. Take the WeakRef on the GUI thread (Weak(window))
// and hand it to the worker; unlike Window::Synchronize this needs no live object to call.
template <class T>
void Synchronize(const WeakRef<T>& target, std::function<void(T&)> f) {
    detail::Synchronize(
        [target, f = std::move(f)] {
            if (T* window = target.Get()) f(*window);
        },
        target.AliveToken());
    detail::WakeGuiThread();
}

namespace detail {
void Synchronize(std::function<void()> f, std::weak_ptr<AliveFlag> target);
// Wakes the GUI thread's loop: one "GuiSync" message per burst of queued work, posted to a
// message-only window of the toolkit that lives as long as the program, so a wake is never lost
// with a window that is destroyed meanwhile. That window's procedure runs the queue.
void WakeGuiThread();
void CreateSyncWindow();
// Runs the queued functions in queuing order; work queued meanwhile waits for the next message.
void RunSynchronized();
}  // namespace detail

}  // namespace gui
