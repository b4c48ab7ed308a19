#include "gui/core/menu.h"

#include "gui/core/window.h"
#include "gui/graphics/iconcache.h"
#include "win/win.h"

namespace gui {

class MainWindow;

data::Result<MenuPtr> newMenuBar(WindowBase* window) {
    HMENU h = ::CreateMenu();
    if (!h) return data::Fail(win::LastError("CreateMenu"));
    return MenuPtr(new Menu(h, window));
}

data::Result<MenuPtr> NewMenu() {
    HMENU h = ::CreatePopupMenu();
    if (!h) return data::Fail(win::LastError("CreatePopupMenu"));
    MenuPtr menu(new Menu(h, nullptr));
    MENUINFO mi{};
    mi.cbSize = sizeof mi;
    if (!::GetMenuInfo(h, &mi)) return data::Fail(win::LastError("GetMenuInfo"));
    mi.fMask |= MIM_STYLE;
    mi.dwStyle = MNS_CHECKORBMP;
    if (!::SetMenuInfo(h, &mi)) return data::Fail(win::LastError("SetMenuInfo"));
    return menu;
}

std::string menuItemText(const Action& action) {
    // Built by concatenation: the caption is never used as a format.
    if (action.Shortcut().Key == 0) return action.Text();
    return action.Text() + "\t" + ShortcutText(action.Shortcut());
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
        int dpi = window_ ? window_->DPI() : 96;
        if (auto bmp = iconCache().Bitmap(action.Image(), dpi); bmp && *bmp)
            mii.hbmpItem = (*bmp)->Handle();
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
    // Only a window's menu bar needs redrawing; popups draw when they open.
    if (window_ && window_->Handle() && ::GetMenu(window_->Handle()) == hMenu_.get())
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
    return {};
}

data::Status Menu::removeAction(Action& action, bool visibleChanged) {
    int index = actions_.indexInObserver(action);
    if (!::RemoveMenu(hMenu_.get(), static_cast<UINT>(index), MF_BYPOSITION))
        return data::Fail(win::LastError("RemoveMenu"));
    if (!visibleChanged) action.removeChangedHandler(this);
    redrawMenuBar();
    return {};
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
    return {};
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

}  // namespace gui
