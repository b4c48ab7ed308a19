/*
 * Keeps a Win32 status bar control in step with a list of item objects. A change to the list first
 * alters the vector and the item's pointer to its bar, then calls update(), which sets the parts
 * before it fills them and finally shows or hides the bar. A setter on an item stores its value
 * and sends just that aspect to the control, or only stores it while the item is in no bar. When
 * the control refuses, the stored state is put back and the error returned. Clicks travel the
 * other way, from the control's notification to the item's event.
 */
#include "gui/controls/statusbar.h"

#include <commctrl.h>

#include "win/user32.h"
#include "win/win.h"

namespace gui {
namespace {

// The control reads its text up to the first NUL, so "a\0b" would silently show as "a"; such a
// text is refused instead.
data::Result<std::wstring> wideWithoutNul(const std::string& text) {
    if (text.find('\0') != std::string::npos) return data::Fail("text contains a NUL character");
    return win::Wide(text);
}

}  // namespace

data::Status StatusBar::Create(WindowBase& parent) {
    if (auto s = InitWidget(parent, STATUSCLASSNAMEW, SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0); !s)
        return s;
    // The bar starts without items and so hidden. The base version is called because the override
    // would also send the parent a WM_SIZE.
    WindowBase::SetVisible(false);
    return {};
}

void StatusBar::SetVisible(bool visible) {
    WindowBase::SetVisible(visible);
    // The message carries a zero size: it only prompts the parent to place its bars, and the
    // parent has to find its real size itself. Before the window exists there is nobody to tell.
    if (HWND parent = Handle() ? ::GetParent(Handle()) : nullptr)
        win::SendMessage(parent, WM_SIZE, 0, 0);
}

// Part edges and icons depend on the DPI, so the control needs them again after a change. A
// failure has no way out of this void method and is dropped.
void StatusBar::ApplyDPI(int dpi) {
    WidgetBase::ApplyDPI(dpi);
    (void)update();
}

LRESULT StatusBar::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMMOUSE*>(lParam);
        if (nm->hdr.code == static_cast<UINT>(NM_CLICK)) {
            auto index = static_cast<int>(nm->dwItemSpec);
            // The item number is the part's index only when a part was hit. A click elsewhere on
            // the bar can bring a number beyond the list, which must not reach At(), as that
            // panics.
            if (index >= 0 && index < items_.Len()) items_.At(index)->clicked_.Publish();
        }
    }
    return WidgetBase::WndProc(hwnd, msg, wParam, lParam);
}

std::vector<int> StatusBar::partEdges() const {
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < items_.Len(); ++i) {
        // Each width is scaled before it is added. Widths 100 and 50 give the edges 100 and 150 at
        // 96 DPI, and 150 and 225 at 144 DPI.
        right += IntFrom96DPI(items_.At(i)->Width());
        edges.push_back(right);
    }
    // An edge of -1 stretches the part to the bar's right end, so a single item's own width has no
    // effect.
    if (edges.size() == 1) edges[0] = -1;
    return edges;
}

data::Status StatusBar::setParts() {
    std::vector<int> edges = partEdges();
    // Without items the bar is hidden; the control refuses zero parts.
    if (edges.empty()) return {};
    if (!SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())))
        return data::Fail("SB_SETPARTS");
    return {};
}

data::Status StatusBar::updateIcon(int index) {
    auto& icon = items_.At(index)->icon_;
    // A null handle takes the icon off the part, which is how clearing an item's icon reaches the
    // control.
    HICON h = icon ? icon->handleForDPI(DPI()) : nullptr;
    if (!SendMessage(SB_SETICON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(h)))
        return data::Fail("SB_SETICON");
    return {};
}

// The low byte of the message's wParam is the part and the next one the drawing type, so the index
// is masked to leave the type at 0, the default border.
data::Status StatusBar::updateText(int index) {
    auto text = wideWithoutNul(items_.At(index)->text_);
    if (!text) return std::unexpected(text.error());
    // The text goes to Windows as it stands: it is never used as a format.
    if (!SendMessage(SB_SETTEXTW, MAKEWPARAM(index & 0xFF, 0),
                     reinterpret_cast<LPARAM>(text->c_str())))
        return data::Fail("SB_SETTEXT");
    return {};
}

data::Status StatusBar::updateToolTipText(int index) {
    auto text = wideWithoutNul(items_.At(index)->toolTipText_);
    if (!text) return std::unexpected(text.error());
    // The message has no meaningful return value, so only a NUL in the text can make this method
    // fail.
    SendMessage(SB_SETTIPTEXTW, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text->c_str()));
    return {};
}

data::Status StatusBar::update() {
    // The parts come first because the icon, text and tip messages address parts that must already
    // exist.
    if (auto s = setParts(); !s) return s;
    for (int i = 0; i < items_.Len(); ++i) {
        if (auto s = updateIcon(i); !s) return s;
        if (auto s = updateText(i); !s) return s;
        if (auto s = updateToolTipText(i); !s) return s;
    }
    SetVisible(items_.Len() > 0);
    return {};
}

namespace {
// The new value is stored before `apply` runs because `apply` reads it from the item. An equal
// value returns early without touching the control.
template <class T, class Apply>
data::Status setItemValue(StatusBarItem& item, T& field, T value, StatusBar* sb, Apply apply) {
    if (field == value) return {};
    T old = std::move(field);
    field = std::move(value);
    if (!sb) return {};
    if (auto s = apply(); !s) {
        field = std::move(old);
        return s;
    }
    return {};
}
}  // namespace

data::Status StatusBarItem::SetIcon(IconPtr icon) {
    // The position is looked up on each call, since inserting or removing other items shifts it.
    return setItemValue(*this, icon_, std::move(icon), sb_,
                        [this] { return sb_->updateIcon(sb_->items_.Index(*this)); });
}

data::Status StatusBarItem::SetText(std::string text) {
    return setItemValue(*this, text_, std::move(text), sb_,
                        [this] { return sb_->updateText(sb_->items_.Index(*this)); });
}

data::Status StatusBarItem::SetToolTipText(std::string text) {
    return setItemValue(*this, toolTipText_, std::move(text), sb_,
                        [this] { return sb_->updateToolTipText(sb_->items_.Index(*this)); });
}

data::Status StatusBarItem::SetWidth(int width) {
    return setItemValue(*this, width_, width, sb_, [this] { return sb_->setParts(); });
}

data::Status StatusBarItemList::Insert(int index, StatusBarItemPtr item) {
    if (item->sb_) return data::Fail("item already contained in a StatusBar");
    if (index < 0 || index > Len()) data::Panic("status bar item index out of range");
    items_.insert(items_.begin() + index, item);
    item->sb_ = sb_;
    // On failure the list is restored and sent again so that the control matches it. The second
    // result is ignored: the caller gets the error that stopped the insertion.
    if (auto s = sb_->update(); !s) {
        items_.erase(items_.begin() + index);
        item->sb_ = nullptr;
        (void)sb_->update();
        return s;
    }
    return {};
}

data::Status StatusBarItemList::RemoveAt(int index) {
    // A copy of the pointer, not a reference: the erase below would end the reference, and the
    // copy keeps the item alive for the way back.
    StatusBarItemPtr item = At(index);
    items_.erase(items_.begin() + index);
    item->sb_ = nullptr;
    if (auto s = sb_->update(); !s) {
        items_.insert(items_.begin() + index, item);
        item->sb_ = sb_;
        (void)sb_->update();
        return s;
    }
    return {};
}

data::Status StatusBarItemList::Remove(const StatusBarItem& item) {
    int index = Index(item);
    if (index < 0) return {};
    return RemoveAt(index);
}

data::Status StatusBarItemList::Clear() {
    auto old = std::move(items_);
    items_.clear();
    for (auto& i : old)
        i->sb_ = nullptr;
    // With the list empty, update() sends no parts and only hides the bar.
    if (auto s = sb_->update(); !s) {
        items_ = std::move(old);
        for (auto& i : items_)
            i->sb_ = sb_;
        (void)sb_->update();
        return s;
    }
    return {};
}

// The reference points into the vector, so it lasts only until the list changes.
const StatusBarItemPtr& StatusBarItemList::At(int index) const {
    if (index < 0 || index >= Len()) data::Panic("status bar item index out of range");
    return items_[index];
}

// Items are compared by address, so two items with equal texts stay distinct.
int StatusBarItemList::Index(const StatusBarItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return static_cast<int>(i);
    return -1;
}

}  // namespace gui
