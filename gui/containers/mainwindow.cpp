#include "gui/containers/mainwindow.h"

#include "win/win.h"

namespace gui {

data::Result<std::unique_ptr<MainWindow>> NewMainWindowWithName(const std::string& name) {
    std::unique_ptr<MainWindow> mw(new MainWindow());
    mw->SetName(name);
    if (auto s =
            mw->Create(nullptr, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, L"Gui_MainWindow_Class");
        !s)
        return std::unexpected(s.error());
    // From here on the window is disposed with `mw` on every failure.
    mw->SetPersistent(true);
    auto menu = newMenuBar(mw.get());
    if (!menu) return std::unexpected(menu.error());
    mw->menu_ = *menu;
    if (!::SetMenu(mw->Handle(), mw->menu_->Handle())) return data::Fail(win::LastError("SetMenu"));
    auto tb = std::make_unique<gui::ToolBar>();
    if (auto s = tb->Create(*mw, Orientation::Horizontal, ToolBarButtonImageOnly); !s)
        return std::unexpected(s.error());
    if (auto s = mw->SetToolBar(std::move(tb)); !s) return std::unexpected(s.error());
    mw->statusBar_ = std::make_unique<gui::StatusBar>();
    if (auto s = mw->statusBar_->Create(*mw); !s) return std::unexpected(s.error());
    MainWindow* raw = mw.get();
    mw->statusBar_->VisibleChanged().Attach(
        [raw] { (void)raw->SetBoundsPixels(raw->BoundsPixels()); });
    return mw;
}

MainWindow::~MainWindow() {
    // The bars go before the form's window; the menu bar leaves the window first.
    if (menu_) (void)menu_->Actions()->Clear();
    if (Handle()) ::SetMenu(Handle(), nullptr);
    statusBar_.reset();
    ownedToolBar_.reset();
}

data::Status MainWindow::SetToolBar(std::unique_ptr<gui::ToolBar> toolBar) {
    if (ownedToolBar_ && ownedToolBar_->Handle()) ::SetParent(ownedToolBar_->Handle(), nullptr);
    ownedToolBar_ = std::move(toolBar);
    toolBar_ = ownedToolBar_.get();
    if (toolBar_ && toolBar_->Handle() && ::GetParent(toolBar_->Handle()) != Handle()) {
        if (auto* parent = toolBar_->Parent()) (void)parent->Children()->Remove(*toolBar_);
        if (!::SetParent(toolBar_->Handle(), Handle()))
            return data::Fail(win::LastError("SetParent"));
    }
    placeBars();
    return {};
}

gui::Rectangle MainWindow::ClientBoundsPixels() const {
    gui::Rectangle r = FormBase::ClientBoundsPixels();
    if (toolBar_ && toolBar_->Actions()->Len() > 0) {
        int h = toolBar_->HeightPixels();
        r.Y += h;
        r.Height -= h;
    }
    // The status bar's own visibility: before the window shows, its sizes must already hold it.
    if (statusBar_ && statusBar_->Handle() &&
        (::GetWindowLongW(statusBar_->Handle(), GWL_STYLE) & WS_VISIBLE))
        r.Height -= statusBar_->HeightPixels();
    return r;
}

void MainWindow::placeBars() {
    gui::Rectangle r = ClientBoundsPixels();
    if (toolBar_ && toolBar_->Handle())
        ::MoveWindow(toolBar_->Handle(), 0, 0, r.Width, toolBar_->HeightPixels(), TRUE);
    if (statusBar_ && statusBar_->Handle())
        ::MoveWindow(statusBar_->Handle(), 0, r.Y + r.Height, r.Width, statusBar_->HeightPixels(),
                     TRUE);
}

void MainWindow::SetVisible(bool visible) {
    if (visible) {
        ::DrawMenuBar(Handle());
        if (auto* layout = Layout()) (void)layout->Update(false);
    }
    FormBase::SetVisible(visible);
}

void MainWindow::applyFont(gui::Font* font) {
    FormBase::applyFont(font);
    if (toolBar_) toolBar_->applyFont(font);
    if (statusBar_) statusBar_->applyFont(font);
}

LRESULT MainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
        case WM_SIZING:
            placeBars();
            break;
        case WM_INITMENUPOPUP:
            if (menu_) menu_->updateItemsWithImageForWindow(this);
            break;
        case WM_COMMAND:
            // A menu command: the item carries its action's id.
            if (lParam == 0 && HIWORD(wParam) == 0 && TriggerActionById(LOWORD(wParam))) return 0;
            break;
        case WM_DPICHANGED:
            // The bars sit outside the client area, where the form's walks do not reach: they
            // take the new DPI first, so the form is laid out around their new heights.
            if (toolBar_) toolBar_->ApplyDPI(HIWORD(wParam));
            if (statusBar_) statusBar_->ApplyDPI(HIWORD(wParam));
            break;
        default:
            break;
    }
    return FormBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
