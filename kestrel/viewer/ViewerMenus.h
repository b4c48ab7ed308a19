#pragma once
// The viewer's menus and what their entries do: the File menu of the edit window (open, close,
// the steps to another file of the shown file's kind, the slide show, the shown file's EXIF and
// geotag), the Edit menu of both windows (the four modes, the page moves), and the viewer's watch
// task, which wakes at every whole five seconds of the program's clock for the commands' life: it
// steps and ends the slide show through the GUI thread and switches the internal player's picture
// of sound and video as the viewer's page shows and leaves. GUI thread only, but for that task.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Event.h"
#include "gui/core/action.h"
#include "gui/core/form.h"
#include "gui/core/menu.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/viewer/core/EditorModes.h"
#include "kestrel/viewer/core/FolderSteps.h"
#include "kestrel/viewer/core/ViewerNavigation.h"
#include "kestrel/viewer/core/ViewerTasks.h"
#include "kestrel/viewer/core/ViewerWatch.h"

namespace kestrel {

class ViewerScreen;

// Where the commands act.
struct ViewerMenuPlace {
    // The viewer, once it is built (the main window builds it when its page first shows).
    std::function<ViewerScreen*()> viewer;
    // Shows a file that a step found: the main window selects it in its file pane, the edit
    // window opens it in its viewer.
    std::function<void(const std::string& path)> show;
    // The window whose minimising ends the slide show.
    gui::FormBase* form = nullptr;
    // In the main window Ctrl+N belongs to View ▸ "Files, Dirs, Bookings": "Navigate" then has
    // no key, so that no two entries show the same one.
    bool navigateKeyShadowed = false;
    // The internal player for the watch task, called on its thread; null while none exists. None
    // given: the window has no player.
    std::function<std::shared_ptr<WatchedPlayer>()> player;
    // Whether the viewer's page is the one its window shows now (in the main window the View tab
    // with its Editor tab), called on the watch task's thread. None given: the window shows
    // nothing else.
    std::function<bool()> viewerPageCurrent;
    // How often the watch task looks: five seconds in the program, shorter in tests.
    data::Duration watchInterval = kSlideShowInterval;
};

class ViewerCommands : public std::enable_shared_from_this<ViewerCommands> {
  public:
    // The commands with their watch task running. The file steps look in the context's mirror of
    // the folders; the slide show's loop is the settings'.
    static std::shared_ptr<ViewerCommands> Start(const AreaContext& context, ViewerMenuPlace place);
    ViewerCommands(const AreaContext& context, ViewerMenuPlace place);
    ViewerCommands(const ViewerCommands&) = delete;
    ViewerCommands& operator=(const ViewerCommands&) = delete;
    // Ends the watch task as StopWatch does.
    ~ViewerCommands();

    // The edit window's whole File menu.
    void AddFileMenu(gui::Menu& file);
    // The four file steps and the slide show, their texts after `prefix` (the main window's own
    // File menu says "go &Next file").
    void AddFileStepEntries(gui::Menu& menu, std::string_view prefix);
    // The Edit menu: the modes, a separator, the page moves.
    void AddEditMenu(gui::Menu& edit);
    // "Show GeoTag" and "Show EXIF" of the shown file, hidden until it has a position or an
    // EXIF record (the edit window's File menu has them, the main window's View menu); the two
    // entries.
    std::pair<gui::ActionPtr, gui::ActionPtr> AddShowEntries(gui::Menu& menu);
    // Shows and hides the entries of AddShowEntries as the viewer shows files, for as long as
    // the viewer lives, and gives it the chosen mode. GUI thread.
    void Follow(ViewerScreen& viewer);

    void ChooseMode(EditorMode mode);
    EditorMode Mode() const { return mode_; }
    // Shows the file the step reaches from the shown one; nothing without a shown file or a match.
    void StepFile(FileStep step);
    void MovePage(PageMove move);
    void ToggleSlideShow();
    void SetSlideShow(bool on);
    bool SlideShowOn() const { return slideShowOn_; }
    // Shows "Show GeoTag" and "Show EXIF" as the shown file has a position or an EXIF record.
    void CheckFileEntries();
    // Ends the watch task and waits for a pass that runs, answering the messages sent to this
    // thread's windows meanwhile: the program ends it so before the players and the window go.
    // GUI thread.
    void StopWatch();

    const std::array<gui::ActionPtr, 4>& ModeEntries() const { return modes_; }
    const gui::ActionPtr& SlideShowEntry() const { return slideShow_; }
    const std::vector<gui::ActionPtr>& GeoTagEntries() const { return geoTag_; }
    const std::vector<gui::ActionPtr>& ExifEntries() const { return exif_; }

  private:
    gui::ActionPtr AddCommand(gui::Menu& menu, std::string text, std::string_view icon,
                              gui::Shortcut shortcut, std::function<void(ViewerCommands&)> run);
    // The shown file's record in the file model, its folder listed afresh; null without one.
    data::File* ShownRecord() const;

    KestrelSettings& settings_;
    data::DirTree& files_;
    Asker& asker_;
    GuiHandOver& gui_;
    ViewerMenuPlace place_;
    EditorMode mode_ = EditorMode::Navigate;
    bool slideShowOn_ = false;
    // What the watch task reads of slideShowOn_.
    std::shared_ptr<std::atomic<bool>> slideShowSeen_ = std::make_shared<std::atomic<bool>>(false);
    std::array<gui::ActionPtr, 4> modes_{};
    gui::ActionPtr slideShow_;
    std::vector<gui::ActionPtr> geoTag_, exif_;
    data::Subscription followed_;         // the viewer's shown file
    std::unique_ptr<ViewerWatch> watch_;  // last: stopped before the rest goes
};

}  // namespace kestrel
