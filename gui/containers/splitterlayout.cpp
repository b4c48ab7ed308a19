/*
 * Places a splitter's children along one axis: even indices are panes, odd ones the handles
 * between them. A pass in Update takes a snapshot of the panes, shares the space out anew if that
 * was asked for or a pane's visibility changed, then has SplitterArrange work out the places and
 * applies them. What is kept between passes lives in a map keyed by window handle. Each snapshot
 * points into that map, so a pane's record must not be erased while a snapshot is in use.
 */
#include "gui/containers/splitterlayout.h"

#include <algorithm>

#include "gui/containers/splitter.h"
#include "gui/core/widgetlayout.h"
#include "gui/layout/boxlayout.h"
#include "win/user32.h"

namespace gui {

namespace {

int Along(Orientation o, gui::Size s) {
    return o == Orientation::Horizontal ? s.Width : s.Height;
}

}  // namespace

ContainerBase* SplitterLayout::Container() const {
    return splitter_;
}

void SplitterLayout::SetContainer(ContainerBase* container) {
    // A container that is not a Splitter casts to null and so detaches the layout; Update then
    // fails with "container required".
    auto* splitter = dynamic_cast<Splitter*>(container);
    if (splitter == splitter_) return;
    splitter_ = splitter;
    if (splitter_) (void)Update(true);
}

gui::LayoutFlags SplitterLayout::LayoutFlags() const {
    if (!splitter_) return 0;
    return BoxLayoutFlags(orientation_, ChildLayoutItems(*splitter_->Children()));
}

data::Status SplitterLayout::SetMargins(gui::Margins margins) {
    // Stored before the pass, so the margins are kept even when Update fails for want of a
    // container.
    margins_ = margins;
    return Update(false);
}

int SplitterLayout::Spacing() const {
    return splitter_ ? splitter_->HandleWidth() : 0;
}

data::Status SplitterLayout::SetSpacing(int) {
    return data::Fail("not supported");
}

data::Status SplitterLayout::SetOrientation(gui::Orientation orientation) {
    if (orientation == orientation_) return {};
    if (static_cast<int>(orientation) > 1) return data::Fail("invalid Orientation value");
    orientation_ = orientation;
    return Update(false);
}

SplitterItem* SplitterLayout::Item(const WidgetBase& widget) {
    auto it = items_.find(widget.Handle());
    return it == items_.end() ? nullptr : &it->second;
}

SplitterItem& SplitterLayout::EnsureItem(const WidgetBase& widget) {
    // A pane seen for the first time gets a default record here. Map entries stay where they are
    // when others are added, so pointers already handed out remain good.
    return items_[widget.Handle()];
}

void SplitterLayout::DropItem(const WidgetBase& widget) {
    items_.erase(widget.Handle());
}

void SplitterLayout::ForEachItem(const std::function<void(SplitterItem&)>& f) {
    for (auto& [hwnd, item] : items_)
        f(item);
}

bool SplitterLayout::Fixed(const WidgetBase& widget) const {
    auto it = items_.find(widget.Handle());
    return it != items_.end() && it->second.fixed;
}

int SplitterLayout::StretchFactor(const WidgetBase& widget) const {
    auto it = items_.find(widget.Handle());
    // A missing record or a factor of 0 or less counts as 1.
    return it == items_.end() || it->second.stretchFactor <= 0 ? 1 : it->second.stretchFactor;
}

data::Status SplitterLayout::SetStretchFactor(const WidgetBase& widget, int factor) {
    // The comparison uses the effective factor, so setting 1 on a pane without a record succeeds
    // at once and creates none.
    if (factor == StretchFactor(widget)) return {};
    if (factor < 1) return data::Fail("factor must be >= 1");
    if (!splitter_) return data::Fail("container required");
    EnsureItem(widget).stretchFactor = factor;
    return Update(false);
}

std::vector<SplitterPane> SplitterLayout::Panes() {
    std::vector<SplitterPane> panes;
    const auto& children = splitter_->Children()->Items();
    // Steps over the handles: of five children, 0, 2 and 4 become panes 0, 1 and 2.
    for (std::size_t i = 0; i < children.size(); i += 2) {
        WidgetBase& w = *children[i];
        SplitterPane pane;
        pane.visible = AnyVisibleWidgetInHierarchy(w);
        pane.minSize = MinSizeEffective(w);
        pane.maxExtent = Along(orientation_, MaxSizeEffective(w));
        gui::LayoutFlags growable =
            orientation_ == Orientation::Horizontal ? GrowableHorz : GrowableVert;
        pane.growable = (w.LayoutFlags() & growable) != 0;
        pane.currentExtent = Along(orientation_, w.SizePixels());
        pane.item = &EnsureItem(w);
        panes.push_back(pane);
    }
    return panes;
}

int SplitterLayout::SpaceForPanes() const {
    if (!splitter_) return 0;
    int shown = 0;
    const auto& children = splitter_->Children()->Items();
    for (std::size_t i = 1; i < children.size(); i += 2)
        if (OwnVisible(*children[i])) ++shown;
    return SplitterSpaceForPanes(orientation_, splitter_->ClientBoundsPixels().Size(), margins_,
                                 splitter_->HandleWidth(), shown);
}

void SplitterLayout::Reset() {
    const auto& children = splitter_->Children()->Items();
    // Records of windows that are no longer children go first. Windows can reuse a window handle,
    // so a stale record could otherwise pass to a new pane.
    std::erase_if(items_, [&](const auto& entry) {
        return !splitter_->Children()->containsHandle(entry.first);
    });
    auto panes = Panes();
    // A handle shows between two visible panes only.
    auto handles = SplitterHandleVisibility(panes);
    // Handle k lies between panes k and k + 1: handle 1 is child 3, between children 2 and 4.
    for (std::size_t k = 0; k < handles.size(); ++k) {
        WidgetBase& handle = *children[2 * k + 1];
        if (OwnVisible(handle) != handles[k])
            win::ShowWindow(handle.Handle(), handles[k] ? SW_SHOWNA : SW_HIDE);
    }
    bool anyVisible = false;
    for (const auto& pane : panes)
        anyVisible = anyVisible || pane.visible;
    // A splitter without a visible pane hides itself, and shows again once a pane is visible.
    if (OwnVisible(*splitter_) != anyVisible) {
        suspended_ = true;
        splitter_->SetVisible(anyVisible);
        suspended_ = false;
    }
    // SpaceForPanes counts the shown handles, so it has to be called after their visibility is set
    // above.
    SplitterReset(panes, orientation_, SpaceForPanes());
}

gui::Size SplitterLayout::MinSize() {
    if (!splitter_) return {};
    return MinSizeForSize(splitter_->ClientBoundsPixels().Size());
}

// The proposed size is ignored: the minimum follows from the panes, orientation, margins and
// handle width.
gui::Size SplitterLayout::MinSizeForSize(gui::Size) {
    if (!splitter_) return {};
    auto panes = Panes();
    return SplitterMinSize(panes, orientation_, margins_, splitter_->HandleWidth());
}

data::Status SplitterLayout::Update(bool reset) {
    if (!splitter_) return data::Fail("container required");
    // Noted before the early returns below, so a reset asked for while the splitter is suspended
    // is carried out by a later pass.
    if (reset) resetNeeded_ = true;
    if (splitter_->Suspended()) return {};
    // A complete set is odd, since n panes have n - 1 handles: two panes and one handle make 3
    // children, while 2 or 4 children mean that one is still to come.
    const auto& children = splitter_->Children()->Items();
    // A new pane waits for the handle the splitter adds next to it.
    if (!children.empty() && children.size() % 2 == 0) return {};
    // A pane whose content came or went without the pane's own visibility changing (a container
    // filled after the last reset) is shared out anew by this pass, not at some later show.
    auto panes = Panes();
    const bool visibilityChanged = std::ranges::any_of(
        panes, [](const SplitterPane& pane) { return pane.visible != pane.item->wasVisible; });
    if (resetNeeded_ || visibilityChanged) {
        // Cleared before Reset runs, so that a request arriving meanwhile is not wiped out.
        resetNeeded_ = false;
        Reset();
        // Reset works on a snapshot of its own, which leaves this one out of date.
        panes = Panes();
    }
    gui::Size client = splitter_->ClientBoundsPixels().Size();
    // With a client area of 0 by 0 nothing is placed, and FirstFixed and LastFixed stay pending
    // for a later pass.
    if (client == gui::Size{}) return {};
    int n = static_cast<int>(children.size());
    // Fixing a pane may give it a size of its own, read again below.
    if (splitter_->FirstFixed > 0 || splitter_->LastFixed > 0) {
        // Both counts are in children, handles included: a FirstFixed of 3 fixes children 0 and 2.
        for (int i = 0; i < n && i < splitter_->FirstFixed; i += 2)
            (void)splitter_->SetFixed(*children[i], true);
        // With five children a LastFixed of 3 starts at child 2 and fixes 2 and 4. The lower bound
        // of 0 covers a count larger than the number of children.
        for (int i = std::max(0, n - splitter_->LastFixed); i < n; ++i)
            if (i % 2 == 0) (void)splitter_->SetFixed(*children[i], true);
        splitter_->FirstFixed = 0;
        splitter_->LastFixed = 0;
        panes = Panes();
    }
    auto places = SplitterArrange(panes, orientation_, client, margins_, splitter_->HandleWidth());
    std::vector<LayoutResultItem> items;
    // Places run parallel to the children; one without a value is left out of the results.
    for (std::size_t i = 0; i < places.size() && i < children.size(); ++i)
        if (places[i]) items.push_back({children[i], *places[i]});
    return ApplyLayoutResults(*splitter_, items);
}

}  // namespace gui
