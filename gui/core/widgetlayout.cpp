/*
 * Turns widgets into the records that layouts calculate with, and keeps stretch factors by window
 * handle. ChildLayoutItems walks the children and has WidgetLayoutItem gather the sizes, flags and
 * visibility of each. The height function stored in a record holds a plain pointer to the widget
 * or its layout, so it must not be called after either is gone.
 */
#include "gui/core/widgetlayout.h"

#include <algorithm>

namespace gui {

namespace {

// What the widget itself answers, before the minimum it was given.
std::function<int(int)> AnsweredHeightForWidth(WidgetBase& widget) {
    // This answer comes first: a container that is also a HeightForWidther is not asked through
    // its layout.
    if (auto* h = dynamic_cast<HeightForWidther*>(&widget))
        return [h](int width) { return h->HeightForWidth(width); };
    // Plain containers only: a scroll view, whose inner composite is its container, shows any
    // height of content.
    if (auto* container = dynamic_cast<ContainerBase*>(&widget); container && container->Layout()) {
        gui::Layout* layout = container->Layout();
        return [layout](int width) { return layout->MinSizeForSize({width, 0}).Height; };
    }
    return nullptr;
}

}  // namespace

std::function<int(int)> HeightForWidthOf(WidgetBase& widget) {
    std::function<int(int)> answered = AnsweredHeightForWidth(widget);
    if (!answered) return nullptr;
    // The answer stands for the widget's own hint at that width; the minimum height it was given
    // still holds, as it does for a widget that answers no height.
    const int least = widget.MinSizePixels().Height;
    return [answered = std::move(answered), least](int width) {
        return std::max(answered(width), least);
    };
}

bool OwnVisible(const WindowBase& window) {
    return window.Handle() && (::GetWindowLongW(window.Handle(), GWL_STYLE) & WS_VISIBLE);
}

bool AnyVisibleWidgetInHierarchy(WidgetBase& widget) {
    // A hidden widget ends the descent, since nothing inside it can show. A container without
    // visible children counts as not visible, even when its own flag is set.
    if (!OwnVisible(widget)) return false;
    if (auto* container = widget.AsContainer()) {
        for (auto* child : container->Children()->Items())
            if (AnyVisibleWidgetInHierarchy(*child)) return true;
        return false;
    }
    // A spacer shows nothing, however visible.
    auto* shaper = dynamic_cast<const LayoutItemShaper*>(&widget);
    if (!shaper) return true;
    LayoutItem item;
    shaper->ShapeLayoutItem(item);
    return !item.spacer;
}

LayoutItem WidgetLayoutItem(WidgetBase& widget, int stretch) {
    LayoutItem item;
    item.minSize = MinSizeEffective(widget);
    item.maxSize = MaxSizeEffective(widget);
    item.sizeHint = widget.SizeHint();
    item.flags = widget.LayoutFlags();
    item.alignment = widget.Alignment();
    item.stretch = stretch;
    item.visible = OwnVisible(widget);
    item.alwaysConsumeSpace = widget.AlwaysConsumeSpace();
    // The shaper runs after the general values and can replace them, but heightForWidth is set
    // after it and overwrites whatever it put there.
    if (auto* shaper = dynamic_cast<const LayoutItemShaper*>(&widget))
        shaper->ShapeLayoutItem(item);
    item.heightForWidth = HeightForWidthOf(widget);
    return item;
}

std::vector<LayoutItem> ChildLayoutItems(const WidgetList& children,
                                         const std::map<HWND, int>* stretchFactors) {
    std::vector<LayoutItem> items;
    items.reserve(children.Items().size());
    for (auto* child : children.Items()) {
        int stretch = 1;
        if (stretchFactors) {
            auto it = stretchFactors->find(child->Handle());
            // A factor of zero or less is passed over, and the child keeps 1.
            if (it != stretchFactors->end() && it->second > 0) stretch = it->second;
        }
        items.push_back(WidgetLayoutItem(*child, stretch));
    }
    return items;
}

int StretchFactors::Of(const WidgetBase& widget) const {
    auto it = map_.find(widget.Handle());
    return it == map_.end() ? 1 : it->second;
}

data::Result<bool> StretchFactors::Set(ContainerBase* container, const WidgetBase& widget,
                                       int factor) {
    // Tested before the errors: giving factor 1 to a widget without an entry returns false, even
    // when the container is null or does not know the widget.
    if (factor == Of(widget)) return false;
    if (!container) return data::Fail("container required");
    if (!container->Children()->containsHandle(widget.Handle()))
        return data::Fail("unknown widget");
    if (factor < 1) return data::Fail("factor must be >= 1");
    map_[widget.Handle()] = factor;
    return true;
}

void StretchFactors::Cleanup(const ContainerBase& container) {
    // The cast is needed only to reach Children(); the list is read, not changed. Windows can
    // reuse the handle of a destroyed window, so an entry left behind could hand its factor to an
    // unrelated new child.
    auto* children = const_cast<ContainerBase&>(container).Children();
    std::erase_if(map_,
                  [children](const auto& entry) { return !children->containsHandle(entry.first); });
}

void EnsureWindowClass(const wchar_t* className) {
    if (!IsToolkitWindowClass(className)) MustRegisterWindowClass(className);
}

}  // namespace gui
