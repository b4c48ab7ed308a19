#pragma once
// What a container needs of the data binder attached to it: the widgets whose properties it binds.

#include <vector>

namespace gui {

class WidgetBase;

class DataBinder {
  public:
    virtual ~DataBinder() = default;
    // The widgets with a property bound to a path, in the order the container found them; an
    // empty list binds none.
    virtual void SetBoundWidgets(std::vector<WidgetBase*> widgets) = 0;
};

}  // namespace gui
