#pragma once
// An area's share of the Settings tab as it hands it to the page: the groups it describes, one
// after the other, and what their handlers keep while the page lives. kestrel/app lists the
// shares in the order of the page; the page knows none of their fields. GUI thread.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gui/declarative/builder.h"

namespace kestrel {

class SettingsGroups {
  public:
    virtual ~SettingsGroups() = default;
    // The groups, in the order of the page; their handlers reach this object while it lives.
    virtual std::vector<gui::decl::Widget> Description() = 0;
    // The page is going: the groups stop following what they showed.
    virtual void Dispose() {}
};

// A share whose groups keep nothing of their own: their descriptions, made as the page is built.
class PlainSettingsGroups final : public SettingsGroups {
  public:
    explicit PlainSettingsGroups(std::function<std::vector<gui::decl::Widget>()> describe)
        : describe_(std::move(describe)) {}
    std::vector<gui::decl::Widget> Description() override { return describe_(); }

  private:
    std::function<std::vector<gui::decl::Widget>()> describe_;
};

}  // namespace kestrel
