#include "gui/core/menu.h"

#include "gui/core/action.h"
#include "gui/core/menutext.h"
#include "gui/core/window.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/iconcache.h"
#include "gui/graphics/rectangle.h"
#include "win/win.h"

namespace gui {

class MainWindow;

data::Result<MenuPtr> newMenuBar(WindowBase* window) {
    HMENU h = ::CreateMenu();
    if (!h) return data::Fail(win::LastError("CreateMenu"));
    return MenuPtr(new Menu(h, window));
}

namespace {

// Windows shows an item's check mark or its picture in one column (MNS_CHECKORBMP) and starts the
// captions clear of the widest picture. Wine starts them after the width of a check mark whatever
// the pictures' width, so a picture wider than a check mark runs into its caption; there the
// captions follow the pictures' measured width only when the menu has no such shared column.
bool captionsFollowPictureWidth() {
    static const bool wine = [] {
        HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
    }();
    return wine;
}

// The style of a popup menu. Where the captions follow the pictures' measured width a menu
// without check marks has no check column, and one with check marks has it beside the pictures.
DWORD popupStyle(bool checkMarks) {
    if (!captionsFollowPictureWidth()) return MNS_CHECKORBMP;
    return checkMarks ? 0 : MNS_NOCHECK;
}

data::Status setPopupStyle(HMENU h, DWORD style) {
    MENUINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIM_STYLE;
    if (!::GetMenuInfo(h, &mi)) return data::Fail(win::LastError("GetMenuInfo"));
    if (mi.dwStyle == style) return {};
    mi.fMask |= MIM_STYLE;
    mi.dwStyle = style;
    if (!::SetMenuInfo(h, &mi)) return data::Fail(win::LastError("SetMenuInfo"));
    return {};
}

}  // namespace

data::Result<MenuPtr> NewMenu() {
    HMENU h = ::CreatePopupMenu();
    if (!h) return data::Fail(win::LastError("CreatePopupMenu"));
    MenuPtr menu(new Menu(h, nullptr));
    menu->popup_ = true;
    if (auto s = setPopupStyle(h, popupStyle(false)); !s) return data::Fail(s.error());
    return menu;
}

data::Status Menu::updatePopupStyle(const Action* leaving) {
    if (!popup_) return {};
    bool checkMarks = false;
    for (auto& a : actions_.Items()) {
        if (a.get() != leaving && a->Visible() && (a->Checkable() || a->Checked()))
            checkMarks = true;
    }
    return setPopupStyle(hMenu_.get(), popupStyle(checkMarks));
}

std::string menuTextWithShortcut(std::string_view caption, const Shortcut& shortcut) {
    // Built by concatenation: the caption is never used as a format. The shortcut column starts
    // right behind the widest caption (Wine leaves no gap there): two blanks keep them apart.
    return std::string(caption) + "\t  " + ShortcutText(shortcut);
}

std::string menuItemText(const Action& action) {
    if (action.Shortcut().Key == 0) return action.Text();
    return menuTextWithShortcut(action.Text(), action.Shortcut());
}

Menu::~Menu() {
    for (auto& a : actions_.Items())
        a->removeChangedHandler(this);
    Dispose();
}

void Menu::Dispose() {
    hMenu_.reset();
}

void Menu::initMenuItemInfo(MENUITEMINFOW& mii, Action& action, std::wstring& text) {
    mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    if (action.Image()) {
        mii.fMask |= MIIM_BITMAP;
        // Drawn by the window the menu opens for (WM_MEASUREITEM, WM_DRAWITEM), with its alpha:
        // a plain item bitmap is copied without it, transparent parts black (and inverted when
        // the item is highlighted under Wine). The picture is made there, as the menu first
        // opens: made for every entry of a menu bar as it is built, they held up a window's start.
        mii.hbmpItem = HBMMENU_CALLBACK;
    }
    if (action.Checkable()) mii.fMask |= MIIM_CHECKMARKS;
    if (action.Menu()) {
        mii.fMask |= MIIM_SUBMENU;
        mii.hSubMenu = action.Menu()->Handle();
    }
    if (action.IsSeparator()) {
        mii.fType = MFT_SEPARATOR;
    } else {
        text = win::Wide(menuItemText(action));
        mii.dwTypeData = text.data();
        mii.cch = static_cast<UINT>(text.size());
    }
    mii.wID = action.ID();
    if (!action.Enabled()) mii.fState |= MFS_DISABLED;
    if (action.Checked()) mii.fState |= MFS_CHECKED;
    if (action.Exclusive()) mii.fType |= MFT_RADIOCHECK;
}

void Menu::redrawMenuBar() {
    // Only a window's menu bar needs redrawing; popups draw when they open. A hidden window's bar
    // waits for its showing (MainWindow::SetVisible draws it): each redraw recomputes the frame
    // and the visible region of every child, once for every menu of the bar built.
    if (window_ && window_->Handle() && ::IsWindowVisible(window_->Handle()) &&
        ::GetMenu(window_->Handle()) == hMenu_.get())
        ::DrawMenuBar(window_->Handle());
}

data::Status Menu::handleDefaultState(Action& action) {
    if (!action.Default()) return {};
    ::SetMenuDefaultItem(hMenu_.get(), static_cast<UINT>(-1), FALSE);
    for (auto& other : actions_.Items()) {
        if (other.get() == &action) continue;
        if (auto s = other->SetDefault(false); !s) return s;
    }
    return {};
}

data::Status Menu::insertAction(Action& action, bool visibleChanged) {
    if (auto s = handleDefaultState(action); !s) return s;
    bool added = false;
    if (!visibleChanged && !action.hasChangedHandler(this)) {
        action.addChangedHandler(this);
        added = true;
    }
    auto fail = [&](data::Error e) -> data::Status {
        if (added) action.removeChangedHandler(this);
        return data::Fail(std::move(e));
    };
    if (!action.Visible()) return {};
    int index = actions_.indexInObserver(action);
    MENUITEMINFOW mii;
    std::wstring text;
    initMenuItemInfo(mii, action, text);
    if (!::InsertMenuItemW(hMenu_.get(), static_cast<UINT>(index), TRUE, &mii))
        return fail(data::Error("InsertMenuItem failed"));
    if (action.Default()) ::SetMenuDefaultItem(hMenu_.get(), static_cast<UINT>(index), TRUE);
    if (action.Menu()) action.Menu()->window_ = window_;
    redrawMenuBar();
    return updatePopupStyle();
}

data::Status Menu::removeAction(Action& action, bool visibleChanged) {
    int index = actions_.indexInObserver(action);
    if (!::RemoveMenu(hMenu_.get(), static_cast<UINT>(index), MF_BYPOSITION))
        return data::Fail(win::LastError("RemoveMenu"));
    if (!visibleChanged) action.removeChangedHandler(this);
    redrawMenuBar();
    return updatePopupStyle(&action);
}

data::Status Menu::onActionChanged(Action& action) {
    if (auto s = handleDefaultState(action); !s) return s;
    if (!action.Visible()) return {};
    int index = actions_.indexInObserver(action);
    if (index < 0) return {};
    MENUITEMINFOW mii;
    std::wstring text;
    initMenuItemInfo(mii, action, text);
    if (!::SetMenuItemInfoW(hMenu_.get(), static_cast<UINT>(index), TRUE, &mii))
        return data::Fail("SetMenuItemInfo failed");
    if (action.Default()) ::SetMenuDefaultItem(hMenu_.get(), static_cast<UINT>(index), TRUE);
    if (action.Exclusive() && action.Checked()) {
        // The run of adjacent exclusive actions around this one is its radio group.
        auto& items = actions_.Items();
        int pos = actions_.Index(action), first = pos, last = pos;
        while (first > 0 && items[first - 1]->Exclusive())
            --first;
        while (last + 1 < static_cast<int>(items.size()) && items[last + 1]->Exclusive())
            ++last;
        int firstVisible = -1, lastVisible = -1;
        for (int i = first; i <= last; ++i) {
            if (!items[i]->Visible()) continue;
            if (firstVisible < 0) firstVisible = actions_.indexInObserver(*items[i]);
            lastVisible = actions_.indexInObserver(*items[i]);
        }
        if (!::CheckMenuRadioItem(hMenu_.get(), static_cast<UINT>(firstVisible),
                                  static_cast<UINT>(lastVisible), static_cast<UINT>(index),
                                  MF_BYPOSITION))
            return data::Fail("CheckMenuRadioItem failed");
    }
    return updatePopupStyle();
}

void Menu::updateItemsWithImageForWindow(WindowBase* window) {
    WindowBase* own = window_;
    if (!own) window_ = window;
    for (auto& a : actions_.Items()) {
        if (a->Image()) (void)onActionChanged(*a);
        if (a->Menu()) a->Menu()->updateItemsWithImageForWindow(window);
    }
    window_ = own;
}

Action* Menu::actionWithShortcut(Shortcut shortcut) const {
    for (auto& a : actions_.Items()) {
        if (!a->Visible() || !a->Enabled()) continue;
        if (a->Shortcut().Key != 0 && a->Shortcut() == shortcut) return a.get();
        if (a->Menu())
            if (Action* found = a->Menu()->actionWithShortcut(shortcut)) return found;
    }
    return nullptr;
}

bool Menu::containsAction(const Action& action) const {
    for (auto& a : actions_.Items()) {
        if (a.get() == &action) return true;
        if (a->Menu() && a->Menu()->containsAction(action)) return true;
    }
    return false;
}

namespace {
// The picture of a menu item's action at a DPI, or null.
Bitmap* menuPicture(UINT id, int dpi) {
    Action* action = ActionById(static_cast<std::uint16_t>(id));
    if (!action || !action->Image()) return nullptr;
    auto bmp = iconCache().Bitmap(action->Image(), dpi);
    return bmp && *bmp ? bmp->get() : nullptr;
}
}  // namespace

bool measureMenuPicture(MEASUREITEMSTRUCT& item, int dpi) {
    if (item.CtlType != ODT_MENU) return false;
    Bitmap* picture = menuPicture(item.itemID, dpi);
    if (!picture) return false;
    // Windows keeps its captions clear of the picture column by itself; where the captions
    // follow the measured width, the width holds the gap Windows leaves.
    const int gap = captionsFollowPictureWidth() ? ScaleInt(MenuPictureCaptionGap, dpi / 96.0) : 0;
    item.itemWidth = static_cast<UINT>(picture->Size().Width + gap);
    item.itemHeight = static_cast<UINT>(picture->Size().Height);
    return true;
}

bool drawMenuPicture(const DRAWITEMSTRUCT& item, int dpi) {
    if (item.CtlType != ODT_MENU) return false;
    Bitmap* picture = menuPicture(item.itemID, dpi);
    if (!picture) return false;
    const gui::Size size = picture->Size();
    const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - size.Height) / 2;
    (void)picture->alphaBlendPart(item.hDC, {item.rcItem.left, top, size.Width, size.Height},
                                  {0, 0, size.Width, size.Height}, 255);
    return true;
}

}  // namespace gui
