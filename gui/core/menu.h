#pragma once
// Menus built from an action list: the menu bar of a main window, submenus and context menus. An
// item exists exactly while its action is in the list and visible; its position is the number of
// visible actions in front of it and its command id is the action's id.

#include <windows.h>

#include <memory>

#include "gui/core/actionlist.h"
#include "win/handles.h"

namespace gui {

class WindowBase;

class Menu : public ActionItemsView {
  public:
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    HMENU Handle() const { return hMenu_.get(); }
    WindowBase* Window() const { return window_; }
    void setWindow(WindowBase* window) { window_ = window; }
    // Destroys the Win32 menu; owners clear the list first.
    void Dispose();
    bool IsDisposed() const { return !hMenu_; }

    data::Status onActionChanged(Action& action) override;

    // Refreshes the item bitmaps (and those of the submenus) at the DPI of the window for which
    // the menu is about to open.
    void updateItemsWithImageForWindow(WindowBase* window);
    // Whether the action is in this menu or any of its submenus.
    bool containsAction(const Action& action) const;
    // The first visible, enabled action of the menu or its submenus that has the shortcut, or null.
    Action* actionWithShortcut(Shortcut shortcut) const;

  private:
    friend data::Result<std::shared_ptr<Menu>> newMenuBar(WindowBase* window);
    friend data::Result<std::shared_ptr<Menu>> NewMenu();
    Menu(HMENU hMenu, WindowBase* window) : hMenu_(hMenu), window_(window) {}

    data::Status insertAction(Action& action, bool visibleChanged) override;
    data::Status removeAction(Action& action, bool visibleChanged) override;
    data::Status handleDefaultState(Action& action);
    // Gives a popup menu the style its check marks and pictures need; `leaving` is an action on
    // its way out of the list.
    data::Status updatePopupStyle(const Action* leaving = nullptr);
    void initMenuItemInfo(MENUITEMINFOW& mii, Action& action, std::wstring& text);
    void redrawMenuBar();

    win::Menu hMenu_;
    WindowBase* window_;
    bool popup_ = false;
};

using MenuPtr = std::shared_ptr<Menu>;

// A menu bar for a window ("CreateMenu").
data::Result<MenuPtr> newMenuBar(WindowBase* window);
// A popup menu showing check marks or bitmaps in one column ("CreatePopupMenu").
data::Result<MenuPtr> NewMenu();

// The room between a menu item's picture and its caption, in 1/96 inch.
inline constexpr int MenuPictureCaptionGap = 8;

// The pictures of menu items, measured and drawn by the window a menu opens for, at its DPI; false
// when the item is no menu item with a picture.
bool measureMenuPicture(MEASUREITEMSTRUCT& item, int dpi);
bool drawMenuPicture(const DRAWITEMSTRUCT& item, int dpi);

// The text of an action's item: the caption, then a tab and the shortcut's name when it has one.
std::string menuItemText(const Action& action);

}  // namespace gui
