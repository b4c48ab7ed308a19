#pragma once
// The Settings tab's page: one scroll view in which the group boxes of the settings flow from left
// to right and wrap to the width of the window, followed by a horizontal spacer. The areas hand
// the groups (SettingsGroups.h); the page puts them one after the other.
//
// The screen object keeps what the groups' handlers reach (their widgets, binders, editors and
// subscriptions). The container it is built into owns it: both go together. GUI thread.

#include <memory>
#include <vector>

#include "data/Error.h"
#include "gui/core/container.h"
#include "gui/declarative/builder.h"
#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

class SettingsScreen {
  public:
    using Groups = std::vector<std::shared_ptr<SettingsGroups>>;

    // Builds the page of the groups into the container, which keeps the screen until it is
    // disposed.
    [[nodiscard]] static data::Result<SettingsScreen*> BuildInto(gui::ContainerBase& page,
                                                                 Groups groups);

    explicit SettingsScreen(Groups groups) : groups_(std::move(groups)) {}
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // The page's description.
    std::vector<gui::decl::Widget> Description();

    // The page's groups of that kind, when it has them.
    template <class Kind>
    Kind* Find() const {
        for (const std::shared_ptr<SettingsGroups>& each : groups_)
            if (auto* found = dynamic_cast<Kind*>(each.get())) return found;
        return nullptr;
    }

    // The page is going: the groups stop following what they showed.
    void Dispose();

  private:
    // Shared with the handlers, which reach them only while they live.
    Groups groups_;
};

}  // namespace kestrel
