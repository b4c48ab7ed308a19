/*
 * Mirrors a list of actions as buttons of a Win32 tool bar control. insertAction subscribes to an
 * action and adds its button, onActionChanged rewrites that button later, and both take its state,
 * style, image and text from initButtonForAction. The control and the actions are tied by the
 * action id, used as command id: clicks and menu choices come back through WndProc, which looks
 * the action up by it. The image list is created on first need, and button image indexes are valid
 * only for the list now set.
 */
#include "gui/controls/toolbar.h"

#include <commctrl.h>

#include "gui/core/menu.h"
#include "gui/graphics/font.h"
#include "gui/graphics/iconcache.h"
#include "win/win.h"

namespace gui {

ToolBar::~ToolBar() {
    // Actions are shared and may outlive the bar, and their handler lists hold plain pointers, so
    // the bar must take itself out of each.
    for (auto& a : actions_.Items())
        a->removeChangedHandler(this);
}

data::Status ToolBar::Create(WindowBase& parent, gui::Orientation orientation,
                             ToolBarButtonStyle buttonStyle) {
    buttonStyle_ = buttonStyle;
    bool vertical = orientation == gui::Orientation::Vertical;
    // Buttons of a vertical bar share one width, while a horizontal bar keeps 0, which makes
    // initButtonForAction size each button to its content.
    if (vertical) defaultButtonWidth_ = 100;
    DWORD style = CCS_NODIVIDER | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS;
    style |= vertical ? (CCS_VERT | CCS_NORESIZE) : TBSTYLE_WRAPABLE;
    if (buttonStyle != ToolBarButtonImageAboveText) style |= TBSTYLE_LIST;
    if (auto s = InitWidget(parent, TOOLBARCLASSNAMEW, style, 0); !s) return s;
    auto ex = SendMessage(TB_GETEXTENDEDSTYLE, 0, 0);
    // With TBSTYLE_LIST, mixed buttons show a caption only where BTNS_SHOWTEXT is set; the text of
    // the others appears as tool tip.
    SendMessage(TB_SETEXTENDEDSTYLE, 0, ex | TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
    return {};
}

gui::Orientation ToolBar::Orientation() const {
    return (::GetWindowLongW(Handle(), GWL_STYLE) & CCS_VERT) ? gui::Orientation::Vertical
                                                              : gui::Orientation::Horizontal;
}

void ToolBar::SetImageList(std::unique_ptr<ImageList> list) {
    // The control gets the new handle before the assignment below destroys the old list, so it is
    // not left with a dead one. A text-only bar keeps the list but passes null.
    HIMAGELIST h = list && buttonStyle_ != ToolBarButtonTextOnly ? list->Handle() : nullptr;
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(h));
    imageList_ = std::move(list);
}

data::Status ToolBar::SetMaxTextRows(int n) {
    if (!SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(n), 0))
        return data::Fail("SendMessage(TB_SETMAXTEXTROWS)");
    maxTextRows_ = n;
    return {};
}

data::Status ToolBar::SetDefaultButtonWidth(int width) {
    if (width == defaultButtonWidth_) return {};
    if (width < 0) return data::Fail("width must be >= 0");
    // The field must change before the loop, because initButtonForAction reads it to choose
    // BTNS_AUTOSIZE.
    int old = std::exchange(defaultButtonWidth_, width);
    for (auto& a : actions_.Items()) {
        if (auto s = onActionChanged(*a); !s) {
            defaultButtonWidth_ = old;
            return s;
        }
    }
    return applyDefaultButtonWidth();
}

data::Status ToolBar::applyDefaultButtonWidth() {
    if (defaultButtonWidth_ == 0) return {};
    int w = IntFrom96DPI(defaultButtonWidth_);
    if (!SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(w, w)))
        return data::Fail("SendMessage(TB_SETBUTTONWIDTH)");
    auto size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE, 0, 0));
    if (!SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(defaultButtonWidth_, HIWORD(size))))
        return data::Fail("SendMessage(TB_SETBUTTONSIZE)");
    return {};
}

gui::LayoutFlags ToolBar::LayoutFlags() const {
    if (Orientation() == gui::Orientation::Vertical)
        return static_cast<gui::LayoutFlags>(ShrinkableVert | GrowableVert | GreedyVert);
    return gui::LayoutFlags{};
}

gui::Size ToolBar::SizeHint() const {
    if (actions_.Len() == 0) return {};
    auto size = static_cast<DWORD>(const_cast<ToolBar*>(this)->SendMessage(TB_GETBUTTONSIZE, 0, 0));
    gui::Size s{defaultButtonWidth_ ? defaultButtonWidth_ : LOWORD(size), HIWORD(size)};
    SIZE ideal{};
    bool vertical = Orientation() == gui::Orientation::Vertical;
    // The ideal size replaces only the bar's long side; the other stays that of one button. With
    // buttons 22 high and an ideal width of 200, a horizontal bar asks for 200 by 22.
    if (const_cast<ToolBar*>(this)->SendMessage(TB_GETIDEALSIZE, vertical ? TRUE : FALSE,
                                                reinterpret_cast<LPARAM>(&ideal))) {
        if (vertical)
            s.Height = ideal.cy;
        else
            s.Width = ideal.cx;
    }
    return s;
}

void ToolBar::applyFont(gui::Font* font) {
    WidgetBase::applyFont(font);
    (void)applyDefaultButtonWidth();
    updateParentLayoutWithReset(false);
}

void ToolBar::ApplyDPI(int dpi) {
    WindowBase::ApplyDPI(dpi);
    gui::Size size{16, 16};
    Color mask{};
    if (imageList_) {
        size = imageList_->ImageSize();
        mask = imageList_->MaskColor();
    }
    // A new list starts empty, so the old indexes mean nothing in it, and each visible action with
    // an image is rewritten below. If no list can be made, the old one stays in use.
    auto list = newImageList(size, mask, dpi);
    if (!list) return;
    SetImageList(std::move(*list));
    for (auto& a : actions_.Items())
        if (a->Image()) (void)onActionChanged(*a);
}

std::string ToolBar::buttonText(const Action& action) const {
    std::string text;
    if (buttonStyle_ == ToolBarButtonImageOnly && action.Shortcut().Key != 0)
        text = action.Text() + " (" + ShortcutText(action.Shortcut()) + ")";
    else
        text = action.Text();
    if (text.empty()) text = action.ToolTip();
    return text;
}

data::Result<ToolBar::Button> ToolBar::initButtonForAction(Action& action) {
    Button b;
    bool vertical = Orientation() == gui::Orientation::Vertical;
    if (vertical) b.state |= TBSTATE_WRAP;
    if (action.Checked()) b.state |= TBSTATE_CHECKED;
    if (action.Enabled()) b.state |= TBSTATE_ENABLED;
    if (!vertical && defaultButtonWidth_ == 0) b.style |= BTNS_AUTOSIZE;
    if (action.Checkable()) b.style |= BTNS_CHECK;
    if (action.Exclusive()) b.style |= BTNS_GROUP;
    if (buttonStyle_ != ToolBarButtonImageOnly && !action.Text().empty()) b.style |= BTNS_SHOWTEXT;
    // With handlers, the button acts by itself and has a separate arrow for the menu; without any,
    // a click anywhere on it opens the menu.
    if (action.Menu())
        b.style |= action.Triggered().HasHandlers() ? BTNS_DROPDOWN : BTNS_WHOLEDROPDOWN;
    if (action.IsSeparator()) b.style = BTNS_SEP;
    if (buttonStyle_ != ToolBarButtonTextOnly && action.Image()) {
        auto bmp = iconCache().Bitmap(action.Image(), DPI());
        if (!bmp) return std::unexpected(bmp.error());
        if (!imageList_) {
            auto list = newImageList({16, 16}, Color{}, DPI());
            if (!list) return std::unexpected(list.error());
            SetImageList(std::move(*list));
        }
        auto index = imageList_->AddMasked(*bmp);
        if (!index) return std::unexpected(index.error());
        b.image = *index;
    }
    b.text = win::Wide(buttonText(action));
    return b;
}

data::Status ToolBar::insertAction(Action& action, bool visibleChanged) {
    // Notes whether this call subscribed, so that a failure undoes only its own subscription.
    // After a visibility change the subscription exists already.
    bool added = false;
    if (!visibleChanged && !action.hasChangedHandler(this)) {
        action.addChangedHandler(this);
        added = true;
    }
    auto fail = [&](data::Error e) -> data::Status {
        if (added) action.removeChangedHandler(this);
        return data::Fail(std::move(e));
    };
    // A hidden action gets no button but stays subscribed, so it can be inserted when it becomes
    // visible.
    if (!action.Visible()) return {};
    auto b = initButtonForAction(action);
    if (!b) return fail(b.error());
    WindowBase::SetVisible(true);
    TBBUTTON tbb{};
    tbb.iBitmap = b->image;
    tbb.idCommand = action.ID();
    tbb.fsState = b->state;
    tbb.fsStyle = b->style;
    tbb.iString = b->text.empty() ? 0 : reinterpret_cast<INT_PTR>(b->text.c_str());
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (!SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(actions_.indexInObserver(action)),
                     reinterpret_cast<LPARAM>(&tbb)))
        return fail(data::Error("SendMessage(TB_ADDBUTTONS)"));
    if (auto s = applyDefaultButtonWidth(); !s) return s;
    SendMessage(TB_AUTOSIZE, 0, 0);
    updateParentLayoutWithReset(false);
    return {};
}

data::Status ToolBar::removeAction(Action& action, bool visibleChanged) {
    // An action that is only hidden keeps its handler, through which it can come back.
    if (!visibleChanged) action.removeChangedHandler(this);
    if (!SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(actions_.indexInObserver(action)), 0))
        return data::Fail("SendMessage(TB_DELETEBUTTON) failed");
    updateParentLayoutWithReset(false);
    return {};
}

data::Status ToolBar::onActionChanged(Action& action) {
    if (!action.Visible()) return {};
    auto b = initButtonForAction(action);
    if (!b) return std::unexpected(b.error());
    TBBUTTONINFOW tbbi{};
    tbbi.cbSize = sizeof tbbi;
    tbbi.dwMask = TBIF_IMAGE | TBIF_STATE | TBIF_STYLE | TBIF_TEXT;
    tbbi.iImage = b->image >= 0 ? b->image : I_IMAGENONE;
    tbbi.fsState = b->state;
    tbbi.fsStyle = b->style;
    tbbi.pszText = b->text.data();
    // Without TBIF_BYINDEX in the mask, the control takes the parameter as command id, so
    // positions do not matter.
    if (!SendMessage(TB_SETBUTTONINFOW, action.ID(), reinterpret_cast<LPARAM>(&tbbi)))
        return data::Fail("SendMessage(TB_SETBUTTONINFO) failed");
    return {};
}

LRESULT ToolBar::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NOTIFY: {
            auto* nmtb = reinterpret_cast<NMTOOLBARW*>(lParam);
            if (nmtb->hdr.code != static_cast<UINT>(TBN_DROPDOWN)) break;
            Action* a = ActionById(static_cast<std::uint16_t>(nmtb->iItem));
            if (!a || !a->Menu()) return 0;
            RECT r;
            if (!SendMessage(TB_GETRECT, static_cast<WPARAM>(nmtb->iItem),
                             reinterpret_cast<LPARAM>(&r)))
                return 0;
            // The menu opens at the button's lower left corner: a button from (40, 0) to (64, 22)
            // gives (40, 22), which is then turned into screen coordinates.
            POINT p{r.left, r.bottom};
            if (!::ClientToScreen(hwnd, &p)) return 0;
            a->Menu()->updateItemsWithImageForWindow(this);
            ::TrackPopupMenuEx(a->Menu()->Handle(), TPM_NOANIMATION, p.x, p.y, hwnd, nullptr);
            return 0;
        }
        case WM_COMMAND:
            // Button clicks and choices from the popup menu, which names this window as owner,
            // both arrive here with a high word of 0. An unknown id goes on to the base class.
            if (HIWORD(wParam) == 0 && TriggerActionById(LOWORD(wParam))) return 0;
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_MOUSELEAVE:
            ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        default:
            break;
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
