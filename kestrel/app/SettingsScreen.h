#pragma once
// The Settings tab's page: one scroll view in which the group boxes of the settings flow from left
// to right and wrap to the width of the window, followed by a horizontal spacer.
//
// The screen object keeps what the groups' handlers reach (their widgets, binders, editors and
// subscriptions). The container it is built into owns it: both go together. GUI thread.

#include <memory>
#include <vector>

#include "data/Error.h"
#include "gui/core/container.h"
#include "gui/declarative/builder.h"
#include "kestrel/app/SettingsBooksGroups.h"
#include "kestrel/app/SettingsMediaPlayerGroups.h"
#include "kestrel/app/SettingsProgram.h"

namespace kestrel {

class SettingsScreen {
  public:
    // Builds the page into the container, which keeps the screen until it is disposed, over what
    // the page takes of the running program.
    [[nodiscard]] static data::Result<SettingsScreen*> BuildInto(
        gui::ContainerBase& page, const SettingsPageServices& services);

    explicit SettingsScreen(const SettingsPageServices& services)
        : books_(std::make_shared<SettingsBooksGroups>(services.current)),
          program_(std::make_shared<SettingsProgramGroups>(services)),
          media_(std::make_shared<SettingsMediaPlayerGroups>(services.area.asker)),
          asker_(services.area.asker) {}
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // The page's description.
    std::vector<gui::decl::Widget> Description();

    SettingsBooksGroups& Books() { return *books_; }
    SettingsProgramGroups& Program() { return *program_; }
    SettingsMediaPlayerGroups& MediaPlayer() { return *media_; }

    // The page is going: the groups stop following what they showed.
    void Dispose();

  private:
    // Shared with the handlers, which reach them only while they live.
    std::shared_ptr<SettingsBooksGroups> books_;
    std::shared_ptr<SettingsProgramGroups> program_;
    std::shared_ptr<SettingsMediaPlayerGroups> media_;
    Asker& asker_;  // the Run Programs table's
};

}  // namespace kestrel
