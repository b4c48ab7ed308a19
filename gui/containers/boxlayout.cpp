/*
 * Places a container's children in one row or column by passing their measurements to the box
 * arithmetic and returning pairs of child and rectangle. The setters here ask for a new layout
 * when something really changed. Placement and minimum size both read the same stretch factors,
 * margins and spacing, so they rest on the same figures. A container must be attached before
 * either is computed, since both dereference it.
 */
#include "gui/containers/boxlayout.h"

#include "gui/containers/scrollview.h"
#include "gui/layout/boxlayout.h"

namespace gui {

BoxLayout::BoxLayout(gui::Orientation orientation) : orientation_(orientation) {
    (void)SetMargins({9, 9, 9, 9});
    (void)SetSpacing(6);
}

std::unique_ptr<BoxLayout> BoxLayout::NewHBoxLayout() {
    return std::make_unique<BoxLayout>(Orientation::Horizontal);
}

std::unique_ptr<BoxLayout> BoxLayout::NewVBoxLayout() {
    return std::make_unique<BoxLayout>(Orientation::Vertical);
}

data::Status BoxLayout::SetOrientation(gui::Orientation orientation) {
    if (orientation == orientation_) return {};
    // An enum can be cast from an integer, so 2 can arrive here; it is refused and the old
    // orientation stays.
    if (static_cast<int>(orientation) > 1) return data::Fail("invalid Orientation value");
    orientation_ = orientation;
    return Update(false);
}

data::Status BoxLayout::SetStretchFactor(const WidgetBase& widget, int factor) {
    auto changed = stretch_.Set(Container(), widget, factor);
    if (!changed) return std::unexpected(changed.error());
    return *changed ? Update(false) : data::Status{};
}

gui::LayoutFlags BoxLayout::LayoutFlags() const {
    if (!Container()) return 0;
    auto items = ChildLayoutItems(*Container()->Children());
    return BoxLayoutFlags(orientation_, items);
}

gui::Size BoxLayout::MinSize() {
    if (!Container()) return {};
    return MinSizeForSize(Container()->ClientBoundsPixels().Size());
}

std::vector<LayoutResultItem> BoxLayout::Compute(gui::Size clientSize) {
    ContainerBase* container = Container();
    if (resetNeeded_) stretch_.Cleanup(*container);
    // The hook may resize the container (the inner composite of a scroll view).
    (void)AdjustLayoutForScrollView(*this);
    // Read again because the hook may have changed the size since the caller measured it.
    clientSize = container->ClientBoundsPixels().Size();
    const auto& children = container->Children()->Items();
    auto items = ChildLayoutItems(*container->Children(), &stretch_.Map());
    auto bounds = BoxLayoutItems(items, orientation_, Alignment(),
                                 {0, 0, clientSize.Width, clientSize.Height}, MarginsPixels(),
                                 SpacingPixels());
    std::vector<LayoutResultItem> result;
    result.reserve(bounds.size());
    // b.index counts in the container's child list, so a rectangle finds its child even if some
    // children have no layout item.
    for (const auto& b : bounds)
        result.push_back({children[b.index], b.bounds});
    return result;
}

gui::Size BoxLayout::ComputeMinSize(gui::Size offered) {
    auto items = ChildLayoutItems(*Container()->Children(), &stretch_.Map());
    return BoxLayoutMinSizeForSize(items, orientation_, Alignment(), offered, MarginsPixels(),
                                   SpacingPixels());
}

}  // namespace gui
