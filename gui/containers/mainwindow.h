#pragma once
// The program's main window (and its edit window): an overlapped, resizable top-level window with
// a menu bar, a tool bar along the top and a status bar along the bottom around its client area.

#include <memory>
#include <string>

#include "gui/controls/statusbar.h"
#include "gui/controls/toolbar.h"
#include "gui/core/action.h"
#include "gui/core/form.h"
#include "gui/core/menu.h"
#include "gui/core/progressindicator.h"

namespace gui {

class MainWindow : public FormBase, public Menuer {
  public:
    ~MainWindow() override;
    gui::Menu* Menu() const override { return menu_.get(); }
    gui::ToolBar* ToolBar() const { return toolBar_; }
    gui::StatusBar* StatusBar() const { return statusBar_.get(); }
    // Replaces the tool bar (null removes it); the main window owns the new one.
    data::Status SetToolBar(std::unique_ptr<gui::ToolBar> toolBar);

    // The client area without the tool bar (when it shows any action) and the status bar (when
    // it is visible).
    gui::Rectangle ClientBoundsPixels() const override;
    void SetVisible(bool visible) override;
    void applyFont(gui::Font* font) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    friend data::Result<std::unique_ptr<MainWindow>> NewMainWindowWithName(const std::string& name);
    MainWindow() = default;
    void placeBars();

    MenuPtr menu_;
    gui::ToolBar* toolBar_ = nullptr;
    std::unique_ptr<gui::ToolBar> ownedToolBar_;
    std::unique_ptr<gui::StatusBar> statusBar_;
};

// A hidden main window named `name` (its title and state path) with an empty menu bar, an empty
// image-only tool bar and a status bar that shows once it has items.
data::Result<std::unique_ptr<MainWindow>> NewMainWindowWithName(const std::string& name);

}  // namespace gui
