/*
 * Implements the children list of a container and what its child windows share: creation, moving
 * between containers, effective sizes, inherited font and enabled state, and repainting of the
 * effects around a widget. InitWidget creates the window and then adds it to the container's list,
 * whose observer may refuse it; SetParent moves the window first and then brings lists and
 * ownership in line. Setters that affect the size or place of a widget ask the parent for a new
 * layout. The lists hold plain pointers, and each widget keeps its own parent and a cached form,
 * so both sides have to change together.
 */
#include "gui/core/widget.h"

#include <algorithm>

#include "gui/core/container.h"
#include "gui/core/form.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/property.h"
#include "gui/core/tooltip.h"
#include "gui/graphics/font.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

WidgetBase& WidgetList::At(int index) const {
    if (index < 0 || index >= Len()) data::Panic("widget index out of range");
    return *items_[index];
}

int WidgetList::Index(const WidgetBase& widget) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == &widget) return static_cast<int>(i);
    return -1;
}

bool WidgetList::containsHandle(HWND hwnd) const {
    for (auto* w : items_)
        if (w->Handle() == hwnd) return true;
    return false;
}

// An index equal to Len appends. The list changes between the two observer calls, so
// onInsertedWidget already finds the widget in place, and an error from it takes the entry out
// again.
data::Status WidgetList::Insert(int index, WidgetBase& widget) {
    if (index < 0 || index > Len()) data::Panic("widget index out of range");
    if (Contains(widget)) return data::Fail("cannot insert same widget multiple times");
    if (observer_)
        if (auto s = observer_->onInsertingWidget(index, widget); !s) return s;
    items_.insert(items_.begin() + index, &widget);
    if (observer_) {
        if (auto s = observer_->onInsertedWidget(index, widget); !s) {
            items_.erase(items_.begin() + index);
            return s;
        }
    }
    return {};
}

data::Status WidgetList::Remove(WidgetBase& widget) {
    int index = Index(widget);
    // A widget that is not in the list counts as removed, so callers need not check first.
    if (index < 0) return {};
    return RemoveAt(index);
}

data::Status WidgetList::RemoveAt(int index) {
    WidgetBase& widget = At(index);
    // An observer may ask for the removal of the same widget while it is being told of it. The
    // nested call succeeds at once and leaves the work to the outer one; every way out below
    // therefore has to reset widgetInRemoval_.
    if (&widget == widgetInRemoval_) return {};
    if (observer_) {
        widgetInRemoval_ = &widget;
        if (auto s = observer_->onRemovingWidget(index, widget); !s) {
            widgetInRemoval_ = nullptr;
            return s;
        }
    }
    items_.erase(items_.begin() + index);
    if (observer_) {
        if (auto s = observer_->onRemovedWidget(index, widget); !s) {
            // The refused removal is undone at the same index, which keeps the order of the
            // children.
            items_.insert(items_.begin() + index, &widget);
            widgetInRemoval_ = nullptr;
            return s;
        }
    }
    // The cached form belongs to the old place; Form() looks it up anew when next asked.
    widget.form_ = nullptr;
    widgetInRemoval_ = nullptr;
    return {};
}

data::Status WidgetList::Clear() {
    if (observer_)
        if (auto s = observer_->onClearingWidgets(); !s) return s;
    // The entries are swapped out rather than erased: the observer sees an empty list, and a
    // refusal swaps them back in their old order. The cached forms are dropped only once the
    // clearing stands.
    std::vector<WidgetBase*> old;
    old.swap(items_);
    if (observer_) {
        if (auto s = observer_->onClearedWidgets(); !s) {
            items_.swap(old);
            return s;
        }
    }
    for (auto* w : old)
        w->form_ = nullptr;
    return {};
}

FormBase* Ancestor(const WindowBase& widget) {
    if (!widget.Handle()) return nullptr;
    // GA_ROOT follows parents but not owners, so a widget in an owned dialog gets the dialog and
    // not the window that owns it.
    auto* root = WindowBase::FromHandle(::GetAncestor(widget.Handle(), GA_ROOT));
    return root ? root->AsForm() : nullptr;
}

// Each axis is handled alone, and one without a maximum stays without. A maximum of 80 x 0 with a
// content minimum of 100 x 20 gives 100 x 0.
gui::Size MaxSizeEffective(const WidgetBase& widget) {
    gui::Size max = widget.MaxSizePixels();
    if (max.Width <= 0 && max.Height <= 0) return max;
    const gui::Size content = widget.ContentMinSize();
    if (max.Width > 0) max.Width = std::max(max.Width, content.Width);
    if (max.Height > 0) max.Height = std::max(max.Height, content.Height);
    return max;
}

// The maximum wins over a larger minimum or hint. A minimum of 50 x 0, a hint of 120 x 20 and an
// effective maximum of 100 x 0 give 100 x 20.
gui::Size MinSizeEffective(const WidgetBase& widget) {
    gui::Size min = widget.MinSizePixels();
    gui::Size hint = widget.MinSizeHint();
    gui::Size max = MaxSizeEffective(widget);
    gui::Size result{std::max(min.Width, hint.Width), std::max(min.Height, hint.Height)};
    if (max.Width > 0 && max.Width < result.Width) result.Width = max.Width;
    if (max.Height > 0 && max.Height < result.Height) result.Height = max.Height;
    return result;
}

// Any change of the effects repaints the frame around the widget.
class WidgetBase::EffectsObserver : public WidgetGraphicsEffectListObserver {
  public:
    explicit EffectsObserver(WidgetBase& widget) : widget_(widget) {}
    data::Status onClearedGraphicsEffects() override {
        widget_.invalidateBorderInParent();
        return {};
    }
    data::Status onInsertedGraphicsEffect(int, WidgetGraphicsEffect&) override {
        widget_.invalidateBorderInParent();
        return {};
    }
    data::Status onRemovedGraphicsEffect(int, WidgetGraphicsEffect&) override {
        widget_.invalidateBorderInParent();
        return {};
    }

  private:
    WidgetBase& widget_;
};

// The observer is declared before the list that holds its pointer, so it is built first and
// destroyed last. Swapping the two members in the header would break this.
WidgetBase::WidgetBase()
    : effectsObserver_(std::make_unique<EffectsObserver>(*this)),
      graphicsEffects_(std::make_unique<WidgetGraphicsEffectList>(effectsObserver_.get())) {}

WidgetBase::~WidgetBase() {
    // A widget destroyed without Dispose must not leave its handle among the tool tip's tools,
    // where a later window that reuses the handle would find the old text.
    if (Handle()) (void)globalToolTip().RemoveTool(*this);
}

void WidgetBase::invalidateBorderInParent() {
    if (!parent_ || !parent_->Layout() || IsDisposed() || parent_->IsDisposed()) return;
    // A parent that does not show is painted whole when it does.
    if (!::IsWindowVisible(parent_->Handle())) return;
    gui::Rectangle b = BoundsPixels();
    // The spacing is kept in 1/96 inch; the strips are pixels of the parent's client area, as
    // wide as the gap to the neighbours and never narrower than the effects reach.
    int s = std::max(parent_->IntFrom96DPI(parent_->Layout()->Spacing()), kGraphicsEffectReach);
    // The left and right strips include the corners, the top and bottom ones only the widget's
    // width, so nothing is covered twice and the widget itself is left out. With s = 6 and a
    // widget of 100 x 20 at (10, 10), the left strip spans x 4 to 10 and y 4 to 36, the top one x
    // 10 to 110 and y 4 to 10.
    const RECT strips[] = {
        {b.X - s, b.Y - s, b.X, b.Y + b.Height + s},
        {b.X + b.Width, b.Y - s, b.X + b.Width + s, b.Y + b.Height + s},
        {b.X, b.Y - s, b.X + b.Width, b.Y},
        {b.X, b.Y + b.Height, b.X + b.Width, b.Y + b.Height + s},
    };
    for (const RECT& r : strips)
        ::InvalidateRect(parent_->Handle(), &r, TRUE);
}

data::Status WidgetBase::InitWidget(WindowBase& parent, const wchar_t* className, DWORD style,
                                    DWORD exStyle) {
    ContainerBase* container = parent.AsContainer();
    // Set before the window exists, so that Font and Enabled, if asked during creation, already
    // answer through the container. Without a container parent_ stays null and the widget joins no
    // list.
    if (container) parent_ = container;
    // A compound widget (group box, scroll view) answers AsContainer with its inner composite,
    // whose window then holds the new one.
    WindowBase* window = container ? static_cast<WindowBase*>(container) : &parent;
    if (auto s = InitWindow(window, className, style | WS_CHILD, exStyle); !s) return s;
    if (container) {
        if (auto s = container->Children()->Add(*this); !s) {
            // A refused widget must not leave a window behind that the container does not list.
            Dispose();
            return s;
        }
    }
    return {};
}

// Makes the tip a bindable property. Its event is the one that SetToolTipText publishes, so a
// binding also notices texts set directly.
data::Status WidgetBase::init() {
    // A refusal by the tool tip is not the binding's concern.
    MustRegisterProperty("ToolTipText",
                         NewTextProperty([this] { return std::string(ToolTipText()); },
                                         [this](const std::string& text) -> data::Status {
                                             (void)SetToolTipText(text);
                                             return {};
                                         },
                                         toolTipTextChanged_.Event()));
    return {};
}

std::string WidgetBase::ToolTipText() {
    return globalToolTip().Text(*this);
}

data::Status WidgetBase::SetToolTipText(std::string_view text) {
    // A widget joins the shared tool tip with its first text: every tool costs the tool tip work
    // on each of the tool's messages, and most widgets never have a tip.
    if (!inToolTip_ && Handle()) {
        if (auto s = globalToolTip().AddTool(*this); !s) return s;
        // Noted only after success, so a failed registration is tried again with the next text.
        inToolTip_ = true;
    }
    if (auto s = globalToolTip().SetText(*this, text); !s) return s;
    // Published after each successful call, even when the text is the same as before.
    toolTipTextChanged_.Publish();
    return {};
}

FormBase* WidgetBase::Form() {
    // Only a form that was found is kept. A null answer is looked up again on the next call, so
    // asking too early does no lasting harm.
    if (!form_) form_ = clientOf_ ? clientOf_ : Ancestor(*this);
    return form_;
}

data::Status WidgetBase::SetAlignment(Alignment2D alignment) {
    // AlignHFarVFar serves as the upper limit of the valid values. An unchanged alignment returns
    // below without costing a layout.
    if (alignment > AlignHFarVFar) return data::Fail("invalid Alignment value");
    if (alignment == alignment_) return {};
    alignment_ = alignment;
    updateParentLayoutWithReset(false);
    return {};
}

data::Status WidgetBase::SetAlwaysConsumeSpace(bool always) {
    alwaysConsumeSpace_ = always;
    updateParentLayoutWithReset(false);
    return {};
}

data::Status WidgetBase::BringToTop() {
    if (parent_)
        if (auto s = parent_->BringToTop(); !s) return s;
    return WindowBase::BringToTop();
}

bool WidgetBase::Enabled() const {
    if (!WindowBase::Enabled()) return false;
    // The question climbs through the parents, so a widget in a disabled container reports
    // disabled although its own state is unchanged.
    return parent_ ? parent_->Enabled() : true;
}

gui::Font* WidgetBase::Font() const {
    // The default font counts as "none set": a widget given the default explicitly still takes its
    // parent's font.
    if (auto* own = WindowBase::Font(); own != Font::Default()) return own;
    return parent_ ? parent_->Font() : Font::Default();
}

void WidgetBase::applyFont(gui::Font* font) {
    WindowBase::applyFont(font);
    // The font changes what text measures, so the layout is requested after the new font is
    // applied.
    updateParentLayoutWithReset(false);
}

// Converts the base class's screen position into the client area of the parent window; the size
// stays. With the parent's client origin at (300, 200), a widget at (310, 220) on the screen is at
// (10, 20). Without a parent window the screen position is returned, and a failed conversion gives
// an empty rectangle.
gui::Rectangle WidgetBase::BoundsPixels() const {
    gui::Rectangle b = WindowBase::BoundsPixels();
    HWND parent = Handle() ? ::GetParent(Handle()) : nullptr;
    if (parent) {
        POINT p{b.X, b.Y};
        if (!::ScreenToClient(parent, &p)) return {};
        b.X = p.x;
        b.Y = p.y;
    }
    return b;
}

data::Status WidgetBase::SetMinMaxSize(gui::Size min, gui::Size max) {
    auto s = WindowBase::SetMinMaxSize(min, max);
    updateParentLayoutWithReset(false);
    return s;
}

data::Status WidgetBase::SetParent(ContainerBase* parent) {
    if (parent == parent_) return {};
    LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
    if (style == 0) return data::Fail(win::LastError("GetWindowLong"));
    // Windows expects WS_CHILD to be set before a window gets a parent and cleared only after it
    // has lost it, hence the opposite order of steps in the two branches.
    if (parent) {
        ::SetLastError(0);
        // SetWindowLong returns the previous value, so zero alone proves no failure; the last
        // error, cleared beforehand, decides.
        if (!::SetWindowLongW(Handle(), GWL_STYLE, (style & ~WS_POPUP) | WS_CHILD) &&
            ::GetLastError() != 0)
            return data::Fail(win::LastError("SetWindowLong"));
        if (!::SetParent(Handle(), parent->Handle()))
            return data::Fail(win::LastError("SetParent"));
    } else {
        // Without a parent the window would otherwise appear on the desktop by itself.
        SetVisible(false);
        if (!::SetParent(Handle(), nullptr) && ::GetLastError() != 0)
            return data::Fail(win::LastError("SetParent"));
        ::SetLastError(0);
        if (!::SetWindowLongW(Handle(), GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP) &&
            ::GetLastError() != 0)
            return data::Fail(win::LastError("SetWindowLong"));
    }
    // Read after the move, so the position is relative to the new parent and the widget keeps its
    // place on the screen. SWP_FRAMECHANGED makes the changed style take effect.
    gui::Rectangle b = BoundsPixels();
    if (!win::SetWindowPos(Handle(), HWND_BOTTOM, b.X, b.Y, b.Width, b.Height, SWP_FRAMECHANGED))
        return data::Fail(win::LastError("SetWindowPos"));
    ContainerBase* old = parent_;
    // Set before the lists change: an observer that calls SetParent with the same container then
    // returns at once instead of starting a second move.
    parent_ = parent;
    WidgetList* oldList = old ? old->Children() : nullptr;
    WidgetList* newList = parent ? parent->Children() : nullptr;
    if (oldList != newList) {
        if (oldList) (void)oldList->Remove(*this);
        if (newList && !newList->containsHandle(Handle())) (void)newList->Add(*this);
    }
    // Ownership follows the widget to its new container.
    if (old && parent) {
        // ReleaseOwned may give nothing, and then there is nothing to adopt. With a null parent
        // this step is skipped altogether.
        if (auto owned = old->ReleaseOwned(*this)) parent->Adopt(std::move(owned));
    }
    return {};
}

}  // namespace gui
