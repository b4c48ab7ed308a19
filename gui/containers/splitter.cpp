/*
 * Keeps panes at even child positions and a handle at each odd one between them. Inserting or
 * removing a pane runs the hooks here, which add or drop one handle through the same child list
 * and so run again for that handle. Pane sizes live in the layout's items: a drag moves just the
 * handle, and releasing the button resizes the two neighbours and writes their items. Saving reads
 * those items, restoring fills them, and a resize of the splitter itself clears the explicit
 * sizes. Create must come first, because it sets the layout that the other methods use.
 */
#include "gui/containers/splitter.h"

#include "data/Log.h"
#include "data/ScopeExit.h"
#include "gui/containers/tabwidget.h"
#include "gui/core/graphicseffects.h"
#include "gui/core/widgetlayout.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/cursor.h"
#include "win/user32.h"

namespace gui {

data::Result<Splitter*> Splitter::New(ContainerBase& parent, gui::Orientation orientation) {
    return gui::New<Splitter>(parent, orientation);
}

data::Status Splitter::Create(ContainerBase& parent, gui::Orientation orientation) {
    if (static_cast<int>(orientation) > 1) return data::Fail("invalid Orientation value");
    EnsureWindowClass(L"Gui_Splitter_Class");
    EnsureWindowClass(L"Gui_SplitterHandle_Class");
    // The bare pointer is taken before ownership moves to the base class, and before the window
    // exists, because WndProc reads it on WM_SIZE.
    auto layout = std::make_unique<SplitterLayout>(orientation);
    layout_ = layout.get();
    if (auto s = InitWidget(parent, L"Gui_Splitter_Class", WS_VISIBLE, WS_EX_CONTROLPARENT); !s)
        return s;
    (void)ContainerBase::SetLayout(std::move(layout));
    // The parent's background shows between and around the panes.
    SetBackground(SharedNullBrush());
    // Lets the pane sizes take part when a parent container saves or restores its children.
    SetPersistent(true);
    return {};
}

// The pane items belong to the splitter's own layout and layout_ points at it, so a replacement
// would break both.
data::Status Splitter::SetLayout(std::unique_ptr<gui::Layout>) {
    return data::Fail("not supported");
}

data::Status Splitter::SetHandleWidth(int width) {
    if (width == handleWidth_) return {};
    if (width < 1) return data::Fail("invalid handle width");
    handleWidth_ = width;
    return layout_->Update(false);
}

// A pane without height, or one to be fixed without width, first gets 100 by 100 pixels, so that a
// fixed pane has a size to keep.
data::Status Splitter::SetFixed(WidgetBase& widget, bool fixed) {
    SplitterItem* item = layout_->Item(widget);
    if (!item) return data::Fail("unknown widget");
    item->fixed = fixed;
    gui::Rectangle b = widget.BoundsPixels();
    if (b.Height == 0 || (fixed && b.Width == 0)) {
        if (auto s = widget.SetBoundsPixels({b.X, b.Y, 100, 100}); !s) return s;
        item->size = 100;
    }
    return {};
}

void Splitter::SetHandleCursor(SplitterHandle& handle) {
    handle.SetCursor(Orientation() == Orientation::Vertical ? CursorSizeNS() : CursorSizeWE());
}

// The splitter owns the handle before the child list sees it; if the insertion fails, releasing it
// destroys it again. Inserting it runs onInsertedWidget once more, which makes no pane item and no
// further handle for a handle.
data::Status Splitter::InsertHandle(int index) {
    auto handle = std::make_unique<SplitterHandle>();
    if (auto s = handle->Create(this); !s) return s;
    SplitterHandle* h = handle.get();
    SetHandleCursor(*h);
    Adopt(std::move(handle));
    if (auto s = Children()->Insert(index, *h); !s) {
        ReleaseOwned(*h);
        return s;
    }
    h->MouseDown().Attach(
        [this, h](int x, int y, MouseButton b) { OnHandleMouseDown(*h, x, y, b); });
    h->MouseMove().Attach([this, h](int x, int y, MouseButton) { OnHandleMouseMove(*h, x, y); });
    h->MouseUp().Attach([this, h](int, int, MouseButton) { OnHandleMouseUp(*h); });
    return {};
}

// Does nothing when the child at the position is no handle. Otherwise removing_ is raised so that
// onRemovingWidget lets the handle go, and it is lowered again on every way out.
data::Status Splitter::RemoveHandle(int index) {
    auto* handle = dynamic_cast<SplitterHandle*>(&Children()->At(index));
    if (!handle) return {};
    removing_ = true;
    const data::ScopeExit clear([this] { removing_ = false; });
    // A handle can go in the middle of a drag; the pointer must not outlive it.
    if (draggedHandle_ == handle) draggedHandle_ = nullptr;
    if (auto s = Children()->RemoveAt(index); !s) return s;
    // Sizes fixed by a drag were for the old set of panes, so they are dropped before the space is
    // shared out anew.
    layout_->ForEachItem([](SplitterItem& item) {
        item.explicitSize = 0;
        item.keepSize = false;
    });
    (void)layout_->Update(true);
    ReleaseOwned(*handle);  // destroys the handle
    return {};
}

// Gives a new pane a fresh item and a visibility handler, then restores the alternation of panes
// and handles by adding a handle when the number of children has become even.
data::Status Splitter::onInsertedWidget(int index, WidgetBase& widget) {
    bool isHandle = dynamic_cast<SplitterHandle*>(&widget) != nullptr;
    if (!isHandle) {
        SplitterItem& item = layout_->EnsureItem(widget);
        item = SplitterItem{};
        WidgetBase* pane = &widget;
        // Lays out again only if what the pane shows differs from what its item recorded in
        // wasVisible. The subscription is kept by window handle, so that onRemovedWidget can drop
        // it.
        visibleHandlers_[widget.Handle()] = widget.VisibleChanged().Subscribe([this, pane] {
            if (layout_->Suspended()) return;
            SplitterItem* item = layout_->Item(*pane);
            if (item && AnyVisibleWidgetInHierarchy(*pane) != item->wasVisible)
                (void)layout_->Update(true);
        });
    }
    if (auto s = ContainerBase::onInsertedWidget(index, widget); !s) return s;
    // The handle goes to the odd position at or after the new pane. Inserting at 0 gives 0 - 0 + 1
    // = 1, after the pane; appending at 3 gives 3 - 1 + 1 = 3, which pushes the pane to 4.
    if (!isHandle && Children()->Len() % 2 == 0)
        if (auto s = InsertHandle(index - index % 2 + 1); !s) return s;
    updateFocusEffectMargins();
    return {};
}

data::Status Splitter::onRemovingWidget(int index, WidgetBase& widget) {
    if (dynamic_cast<SplitterHandle*>(&widget) && !removing_)
        return data::Fail("cannot remove splitter handle");
    return ContainerBase::onRemovingWidget(index, widget);
}

data::Status Splitter::onRemovedWidget(int index, WidgetBase& widget) {
    bool isHandle = dynamic_cast<SplitterHandle*>(&widget) != nullptr;
    if (!isHandle) {
        visibleHandlers_.erase(widget.Handle());
    }
    if (auto s = ContainerBase::onRemovedWidget(index, widget); !s) return s;
    // With panes left, the handle before the removed pane goes too; for the first pane it is the
    // one that followed, now at position 0. Removing the only pane leaves no children and no
    // handle to drop.
    if (!isHandle && Children()->Len() >= 2)
        if (auto s = RemoveHandle(index > 0 ? index - 1 : 0); !s) return s;
    updateFocusEffectMargins();
    return {};
}

void Splitter::updateFocusEffectMargins() {
    gui::Layout* parentLayout = nullptr;
    // The parent's margins are touched only if all four are at least 9, enough to give up 5 and
    // keep 4.
    if (ContainerBase* parent = Parent(); parent && parent->Layout()) {
        gui::Margins pm = parent->Layout()->Margins();
        if (pm.HNear >= 9 && pm.VNear >= 9 && pm.HFar >= 9 && pm.VFar >= 9)
            parentLayout = parent->Layout();
    }
    // The two flags are gathered over all children and need not come from the same one. Handles,
    // tab widgets and containers do not count as plain.
    bool affected = false, plainChild = false;
    for (WidgetBase* child : Children()->Items()) {
        if (FocusEffect && child->GraphicsEffects().Contains(FocusEffect.get())) affected = true;
        if (!dynamic_cast<SplitterHandle*>(child) && !dynamic_cast<TabWidget*>(child) &&
            !child->AsContainer())
            plainChild = true;
    }
    int m = affected && plainChild ? 5 : 0;
    if (parentLayout) (void)parentLayout->SetMargins({9 - m, 9 - m, 9 - m, 9 - m});
    if (layout_->Margins() != gui::Margins{m, m, m, m}) (void)layout_->SetMargins({m, m, m, m});
}

// Clearing removes the panes one by one from the last, each with the handle before it, so that
// handles, pane records and event handlers go the same way as for a single removal.
data::Status Splitter::onClearingWidgets() {
    // The length is read anew each time because one removal takes two children: from five,
    // removing position 4 also drops handle 3. The last child is thus a pane each time, which
    // onRemovingWidget does not refuse.
    while (Children()->Len() > 0) {
        int last = Children()->Len() - 1;
        if (auto s = Children()->RemoveAt(last); !s) return s;
    }
    return {};
}

data::Status Splitter::onClearedWidgets() {
    return ContainerBase::onClearedWidgets();
}

// Walks from the position by step, -1 or 1, past hidden panes and hidden handles, and gives null
// when it runs off either end.
WidgetBase* Splitter::VisibleNeighbour(int index, int step) const {
    auto* children = const_cast<Splitter*>(this)->Children();
    for (int i = index + step; i >= 0 && i < children->Len(); i += step)
        if (OwnVisible(children->At(i))) return &children->At(i);
    return nullptr;
}

void Splitter::OnHandleMouseDown(SplitterHandle& handle, int x, int y, MouseButton button) {
    if (button != LeftButton) return;
    draggedHandle_ = &handle;
    // The grab point is in the handle's own coordinates; the moves are measured against it.
    mouseDownPos_ = {x, y};
    handle.SetDragging(true);
}

// Moves only the handle; the panes keep their bounds until the button is released. Moves without a
// drag begun on this handle are ignored.
void Splitter::OnHandleMouseMove(SplitterHandle& handle, int x, int y) {
    if (draggedHandle_ != &handle) return;
    int index = Children()->Index(handle);
    WidgetBase* prev = VisibleNeighbour(index, -1);
    WidgetBase* next = VisibleNeighbour(index, 1);
    if (!prev || !next) return;
    gui::Rectangle hb = handle.BoundsPixels(), pb = prev->BoundsPixels(), nb = next->BoundsPixels();
    gui::Size pmin = MinSizeEffective(*prev), nmin = MinSizeEffective(*next);
    bool horizontal = Orientation() == Orientation::Horizontal;
    int pos;
    if (horizontal) {
        // The mouse position is relative to the handle, which moves along, so its current place is
        // added. A handle at 200 grabbed at 2, with the mouse now at -148, asks for 200 - 148 - 2
        // = 50, before the limits of both neighbours are applied.
        pos = SplitterDragPosition(x + hb.X - mouseDownPos_.X, pb.X, pmin.Width, nb.X + nb.Width,
                                   nmin.Width, handleWidth_);
        if (!win::SetWindowPos(handle.Handle(), nullptr, pos, hb.Y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
            return;
    } else {
        pos = SplitterDragPosition(y + hb.Y - mouseDownPos_.Y, pb.Y, pmin.Height, nb.Y + nb.Height,
                                   nmin.Height, handleWidth_);
        if (!win::SetWindowPos(handle.Handle(), nullptr, hb.X, pos, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
            return;
    }
    ::InvalidateRect(prev->Handle(), nullptr, TRUE);
    ::InvalidateRect(next->Handle(), nullptr, TRUE);
    ::InvalidateRect(handle.Handle(), nullptr, TRUE);
}

void Splitter::OnHandleMouseUp(SplitterHandle& handle) {
    if (draggedHandle_ != &handle) return;
    int index = Children()->Index(handle);
    WidgetBase* prev = VisibleNeighbour(index, -1);
    WidgetBase* next = VisibleNeighbour(index, 1);
    // The drag ends here even if a neighbour is missing, so no later move can continue it.
    draggedHandle_ = nullptr;
    handle.SetDragging(false);
    if (!prev || !next) return;
    prev->invalidateBorderInParent();
    next->invalidateBorderInParent();
    // Both panes stop painting while their bounds change one after the other; the scope exit
    // resumes and repaints them on the failure returns too.
    prev->SetSuspended(true);
    next->SetSuspended(true);
    const data::ScopeExit resume([prev, next] {
        next->SetSuspended(false);
        (void)next->Invalidate();
        prev->SetSuspended(false);
        (void)prev->Invalidate();
    });
    gui::Rectangle hb = handle.BoundsPixels(), pb = prev->BoundsPixels(), nb = next->BoundsPixels();
    int prevSize, nextSize;
    if (Orientation() == Orientation::Horizontal) {
        // The outer edges of the pair stay put. With the left pane at 0, a handle 5 wide dropped
        // at 120 and a right edge at 405, the left pane gets 120 and the right one 280, starting
        // at 125.
        prevSize = hb.X - pb.X;
        int nextStart = hb.X + hb.Width;
        nextSize = nb.X + nb.Width - nextStart;
        if (!prev->SetBoundsPixels({pb.X, pb.Y, prevSize, pb.Height})) return;
        if (!next->SetBoundsPixels({nextStart, nb.Y, nextSize, nb.Height})) return;
    } else {
        prevSize = hb.Y - pb.Y;
        int nextStart = hb.Y + hb.Height;
        nextSize = nb.Y + nb.Height - nextStart;
        if (!prev->SetBoundsPixels({pb.X, pb.Y, pb.Width, prevSize})) return;
        if (!next->SetBoundsPixels({nb.X, nextStart, nb.Width, nextSize})) return;
    }
    // Recorded only after both resizes succeeded, so that later layout passes and SaveState see
    // the dragged sizes.
    if (auto* item = layout_->Item(*prev)) item->size = item->explicitSize = prevSize;
    if (auto* item = layout_->Item(*next)) item->size = item->explicitSize = nextSize;
}

// Steps by two to visit the panes and skip the handles. A pane without an item is saved at its
// present extent.
data::Status Splitter::SaveState() {
    std::vector<int> sizes;
    for (int i = 0; i < Children()->Len(); i += 2) {
        WidgetBase& pane = Children()->At(i);
        int extent =
            Orientation() == Orientation::Horizontal ? pane.WidthPixels() : pane.HeightPixels();
        SplitterItem* item = layout_->Item(pane);
        sizes.push_back(item ? SavedPaneSize(*item, extent) : extent);
    }
    if (auto s = WriteState(FormatSplitterState(sizes)); !s) return s;
    return ContainerBase::SaveState();
}

// An empty state, or one for another number of panes, counts as success and changes nothing. A
// size that cannot be parsed is an error.
data::Status Splitter::RestoreState() {
    auto state = ReadState();
    if (!state) return std::unexpected(state.error());
    if (state->empty()) return {};
    // Three children are two panes and a handle: 3 / 2 + 1 = 2.
    int panes = Children()->Len() / 2 + 1;
    auto parts = SplitterStateParts(*state, panes);
    if (!parts) {
        data::LogLine(
            "*Splitter.RestoreState: the saved state names another number of panes; left as laid "
            "out");
        return {};
    }
    // No layout pass should run on half-restored sizes; the scope exit lifts both suspensions, the
    // layout's first, even after an error.
    SetSuspended(true);
    layout_->SetSuspended(true);
    const data::ScopeExit resume([this] {
        layout_->SetSuspended(false);
        SetSuspended(false);
    });
    // A saved size may be a fraction, which is taken of this space.
    int space = layout_->SpaceForPanes();
    for (int i = 0; i < Children()->Len(); ++i) {
        WidgetBase& child = Children()->At(i);
        if (i % 2 == 0) {
            auto size = ParsePaneSize((*parts)[i / 2], space);
            if (!size) return std::unexpected(size.error());
            SplitterItem& item = layout_->EnsureItem(child);
            item.size = item.explicitSize = *size;
        }
        if (child.Persistent())
            if (auto s = child.RestoreState(); !s) return s;
    }
    return {};
}

// Sizes set by a drag fit the old extent, so they are cleared before the base class handles the
// new one. The items keep their plain size.
LRESULT Splitter::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE && layout_)
        layout_->ForEachItem([](SplitterItem& item) { item.explicitSize = 0; });
    return ContainerBase::WndProc(hwnd, msg, wParam, lParam);
}

}  // namespace gui
