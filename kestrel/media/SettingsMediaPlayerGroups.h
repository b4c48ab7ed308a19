#pragma once
// The media player's groups of the Settings tab: "Media Player", "Media Player Subtitles",
// "Media Player OSD" and "Playlists Buttons", with the binders of the two appearance groups,
// which the page fills when it is built, and their "use defaults" buttons. The settings screen
// owns one for the page it built; GUI thread.

#include <memory>
#include <vector>

#include "gui/core/databinder.h"
#include "gui/declarative/builder.h"
#include "kestrel/common/SettingsGroups.h"

namespace kestrel {

struct AreaContext;

class SettingsMediaPlayerGroups final
    : public SettingsGroups,
      public std::enable_shared_from_this<SettingsMediaPlayerGroups> {
  public:
    // The settings record, the questions and the hand-over are the area's, which outlives the
    // groups.
    explicit SettingsMediaPlayerGroups(const AreaContext& area) : area_(area) {}
    SettingsMediaPlayerGroups(const SettingsMediaPlayerGroups&) = delete;
    SettingsMediaPlayerGroups& operator=(const SettingsMediaPlayerGroups&) = delete;

    // The four groups; their handlers reach this object while it lives. Made shared.
    std::vector<gui::decl::Widget> Description() override;

    // After a confirmation the group's look becomes the defaults and its controls show them.
    // Nothing is pushed to the players: they keep the old look until the next change in the
    // group.
    void RestoreSubtitle();
    void RestoreOSD();

    // The binders of "Media Player Subtitles" (MediaPlayer.Subtitle) and "Media Player OSD"
    // (MediaPlayer.OSD); null until the page is built.
    const std::shared_ptr<gui::DataBinder>& SubtitleBinder() const { return subtitleBinder_; }
    const std::shared_ptr<gui::DataBinder>& OSDBinder() const { return osdBinder_; }

  private:
    const AreaContext& area_;
    std::shared_ptr<gui::DataBinder> subtitleBinder_, osdBinder_;
};

}  // namespace kestrel
