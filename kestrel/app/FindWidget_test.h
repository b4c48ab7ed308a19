#pragma once
// A test's way to a widget of the running main window by its name, searched depth first.

#include <string>

#include "gui/core/container.h"
#include "gui/core/widget.h"

namespace kestrel {

// The widget of type W named `name` within `widget`, or null. GUI thread.
template <typename W>
W* FindNamed(gui::WidgetBase* widget, const std::string& name) {
    if (!widget) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<W*>(widget); found && widget->Name() == name) {
        return found;
    }
    if (auto* container = dynamic_cast<gui::ContainerBase*>(widget)) {
        for (gui::WidgetBase* child : container->Children()->Items()) {
            if (W* found = FindNamed<W>(child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace kestrel
