#pragma once
// The play control strip as widgets: the 18 image buttons in a white row, built hidden under the
// viewer, each running its command when clicked. A refresh only swaps cached icons and shows or
// hides buttons. The strip is built into its parent, which owns it; once the parent is disposed the
// strip holds no widgets and does nothing. GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/controls/imageview.h"
#include "gui/core/container.h"
#include "kestrel/media/core/PlayStrip.h"

namespace kestrel {

class PlayStripView {
  public:
    // The command behind each button, by its position in kPlayStripButtons; an empty one does
    // nothing.
    using Commands = std::array<std::function<void()>, media::kPlayStripButtons.size()>;

    // The row of buttons appended to `parent`; the full-screen button is built visible only in
    // the main window.
    static std::shared_ptr<PlayStripView> BuildInto(gui::ContainerBase& parent, Commands commands,
                                                    bool mainWindow);
    // The parent lets go of the strip: its widgets are gone.
    void Dispose();
    PlayStripView(const PlayStripView&) = delete;
    PlayStripView& operator=(const PlayStripView&) = delete;

    // Null once disposed.
    gui::Composite* All() const { return all_; }
    // The button of that name ("download" ... "nextFile"); null for a name of no button, and once
    // disposed.
    gui::ImageView* Button(std::string_view name) const;
    const std::array<gui::ImageView*, media::kPlayStripButtons.size()>& Buttons() const {
        return buttons_;
    }

    // The icons and visibility a refresh gives; the row is laid out again when a button showed or
    // hid, and a refresh that changes nothing lays out nothing.
    void Show(const media::StripLook& look);
    // Shown by the viewer's tracking while a file plays: the strip, and the buttons that need a
    // seekable player or usable frame stepping.
    void Track(bool playing, bool seekable, bool frameStepping);
    // The button's icon, from the icon cache.
    void SetIcon(std::string_view name, std::string_view icon);

  private:
    explicit PlayStripView(Commands commands) : commands_(std::move(commands)) {}
    void Build(gui::ContainerBase& parent, bool mainWindow);
    // The bar and the row placed anew after buttons showed or hid.
    void LayOut();

    Commands commands_;
    gui::Composite* all_ = nullptr;
    std::array<gui::ImageView*, media::kPlayStripButtons.size()> buttons_{};
};

}  // namespace kestrel
