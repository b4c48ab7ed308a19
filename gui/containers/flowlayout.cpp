/*
 * Adapts the flow algorithm to a container's widgets: children and their stretch factors become
 * plain layout items, and the computed rectangles are paired with the widgets again. Placement and
 * minimum size build their items from the same stretch map.
 */
#include "gui/containers/flowlayout.h"

#include "gui/containers/scrollview.h"
#include "gui/layout/flowlayout.h"

namespace gui {

FlowLayout::FlowLayout() {
    (void)SetMargins({9, 9, 9, 9});
    (void)SetSpacing(6);
}

data::Status FlowLayout::SetStretchFactor(const WidgetBase& widget, int factor) {
    auto changed = stretch_.Set(Container(), widget, factor);
    if (!changed) return std::unexpected(changed.error());
    // Setting the factor a widget already has succeeds without a layout update.
    return *changed ? Update(false) : data::Status{};
}

gui::LayoutFlags FlowLayout::LayoutFlags() const {
    return FlowLayoutFlags;
}

gui::Size FlowLayout::MinSize() {
    // A layout not yet attached to a container reports a zero size.
    if (!Container()) return {};
    return MinSizeForSize(Container()->ClientBoundsPixels().Size());
}

std::vector<LayoutResultItem> FlowLayout::Compute(gui::Size clientSize) {
    ContainerBase* container = Container();
    if (resetNeeded_) stretch_.Cleanup(*container);
    (void)AdjustLayoutForScrollView(*this);
    // The size passed in is discarded and read again, since the scroll view adjustment above may
    // have changed the client area.
    clientSize = container->ClientBoundsPixels().Size();
    const auto& children = container->Children()->Items();
    auto items = ChildLayoutItems(*container->Children(), &stretch_.Map());
    auto bounds = FlowLayoutItems(items, Alignment(), {0, 0, clientSize.Width, clientSize.Height},
                                  MarginsPixels(), SpacingPixels());
    std::vector<LayoutResultItem> result;
    result.reserve(bounds.size());
    // Each result carries its item's index, which must match the position in the child list.
    for (const auto& b : bounds)
        result.push_back({children[b.index], b.bounds});
    return result;
}

gui::Size FlowLayout::ComputeMinSize(gui::Size offered) {
    auto items = ChildLayoutItems(*Container()->Children(), &stretch_.Map());
    return FlowLayoutMinSizeForSize(items, Alignment(), offered, MarginsPixels(), SpacingPixels());
}

}  // namespace gui
