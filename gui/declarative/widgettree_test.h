#pragma once
// Tests' walk over a built window: every widget of one type, in tree order; their binders read
// again or settled; a button clicked.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "gui/controls/pushbutton.h"
#include "gui/core/container.h"
#include "gui/core/window.h"
#include "gui/declarative/builder.h"

namespace gui::testing {

template <class W>
void CollectWidgets(gui::WindowBase& window, std::vector<W*>& found) {
    if (auto* w = dynamic_cast<W*>(&window)) found.push_back(w);
    if (gui::ContainerBase* container = gui::decl::ContainerOf(window))
        for (gui::WidgetBase* child : container->Children()->Items())
            CollectWidgets(*child, found);
}

// Every widget of type W in the window, in tree order.
template <class W>
std::vector<W*> All(gui::WindowBase& window) {
    std::vector<W*> found;
    CollectWidgets(window, found);
    return found;
}

// Has the data binder of the container inside each widget read its source again, as the widget
// shows it when built anew; a failure for a widget that holds no container.
template <class W>
void ResetBindersOf(const std::vector<W*>& widgets) {
    for (W* widget : widgets) {
        gui::ContainerBase* inside = gui::decl::ContainerOf(*widget);
        ASSERT_NE(inside, nullptr);
        if (const auto& binder = inside->DataBinder()) {
            ASSERT_TRUE(binder->Reset());
        }
    }
}

// True when no binder of the containers inside the widgets holds a change still to be written
// (one that writes a moment after the change waits for its timer).
template <class W>
bool BindersSettled(const std::vector<W*>& widgets) {
    for (W* widget : widgets) {
        gui::ContainerBase* inside = gui::decl::ContainerOf(*widget);
        if (inside && inside->DataBinder() && inside->DataBinder()->Dirty()) return false;
    }
    return true;
}

// Clicks the window's push button of that text, as the mouse does; a failure when it has none.
inline void ClickButton(gui::WindowBase& window, std::string_view text) {
    for (gui::PushButton* button : All<gui::PushButton>(window)) {
        if (button->Text() == text) {
            ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text;
}

}  // namespace gui::testing
