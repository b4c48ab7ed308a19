/*
 * Builds the viewer's menu entries and carries out what they ask, while a watch task on its own
 * thread looks at the window and posts slide show work back to the GUI thread. Menu entries and
 * posted calls both refer to the commands weakly, so neither keeps them alive. The slide show's
 * state is held twice: a plain flag for the GUI thread and an atomic copy for the task, both
 * written by SetSlideShow. Start is the way to create the commands, because it gives them shared
 * ownership first and their watch task second.
 */
#include "kestrel/viewer/ViewerMenus.h"

#include <optional>
#include <utility>

#include <windows.h>

#include "data/Dir.h"
#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ExifDialog.h"
#include "kestrel/files/FileCommands.h"
#include "kestrel/files/core/FileExif.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "kestrel/viewer/core/ViewerTasks.h"
#include "win/sentmessages.h"

namespace kestrel {
namespace {

gui::Shortcut MenuKey(gui::Modifiers modifiers, int key) {
    return {modifiers, static_cast<gui::Key>(key)};
}

// A folder listed longer ago than this is listed again before a step looks into it.
constexpr std::int64_t kStepListingAgeMs = 1000;

// The windows' side of the watch task. It never holds the commands themselves: only the GUI
// thread does, so they are never destroyed on the task's thread.
class CommandsWatch final : public WatchedViewer {
  public:
    // Copies the handle and the callables out of the place, so the task's thread never reads the
    // commands' own fields.
    CommandsWatch(GuiHandOver& gui, std::weak_ptr<ViewerCommands> commands, HWND form,
                  const ViewerMenuPlace& place,
                  std::shared_ptr<const std::atomic<bool>> slideShowOn)
        : gui_(gui),
          commands_(std::move(commands)),
          form_(form),
          player_(place.player),
          pageCurrent_(place.viewerPageCurrent),
          slideShowOn_(std::move(slideShowOn)) {}

    // An empty result means there is no window to look at: the handle was null from the start or
    // the window has been destroyed. Without a page callback the viewer's page counts as current,
    // and without a player callback the player is null.
    std::optional<WatchedScene> Look() override {
        if (!form_ || !::IsWindow(form_)) return std::nullopt;
        return WatchedScene{.minimised = ::IsIconic(form_) != FALSE,
                            .slideShowOn = slideShowOn_->load(),
                            .editorPageCurrent = !pageCurrent_ || pageCurrent_(),
                            .player = player_ ? player_() : nullptr};
    }
    // Going through SetSlideShow changes the flag, its atomic copy, the player's loop option and
    // the check mark together.
    void PostSlideShowOff() override {
        gui_.PostOnceTo("EditSlideShowOff", commands_,
                        [](ViewerCommands& commands) { commands.SetSlideShow(false); });
    }
    void PostNextFile() override {
        gui_.PostOnceTo("EditNextFile", commands_, [](ViewerCommands& commands) {
            // The user may have ended the slide show since the pass.
            if (commands.SlideShowOn()) commands.StepFile(FileStep::Next);
        });
    }

  private:
    GuiHandOver& gui_;
    const std::weak_ptr<ViewerCommands> commands_;
    const HWND form_;
    const std::function<std::shared_ptr<WatchedPlayer>()> player_;
    const std::function<bool()> pageCurrent_;
    const std::shared_ptr<const std::atomic<bool>> slideShowOn_;
};

}  // namespace

std::shared_ptr<ViewerCommands> ViewerCommands::Start(const AreaContext& context,
                                                      ViewerMenuPlace place) {
    // The watch needs a weak pointer to the commands, which exists only once make_shared has
    // returned, so the constructor cannot start it.
    auto commands = std::make_shared<ViewerCommands>(context, std::move(place));
    // `place` has been moved from by now, so its values are read from the commands' own copy.
    const ViewerMenuPlace& kept = commands->place_;
    // The handle is read once, here on the calling thread; the task works with this value from
    // then on.
    const HWND form = kept.form ? kept.form->Handle() : nullptr;
    commands->watch_ = std::make_unique<ViewerWatch>(
        std::make_shared<CommandsWatch>(commands->gui_, commands, form, kept,
                                        commands->slideShowSeen_),
        kept.watchInterval);
    return commands;
}

// The last owner must let go on the GUI thread, because StopWatch answers messages for the windows
// of the thread it runs on.
ViewerCommands::~ViewerCommands() {
    StopWatch();
}

// `watch_` stays set after a stop, so the destructor goes through the same steps again after an
// explicit call; ViewerWatch has to accept that.
void ViewerCommands::StopWatch() {
    if (!watch_) return;
    // The request has to come before the wait, which lasts until the task has ended.
    watch_->RequestStop();
    // A pass may wait for the player's engine, which may send a message to the viewer's window on
    // this thread: such messages are answered until the pass is over.
    win::AnswerSentMessagesUntil([this] { return watch_->Ended(); });
    watch_->Stop();
}

ViewerCommands::ViewerCommands(const AreaContext& context, ViewerMenuPlace place)
    : settings_(context.settings),
      files_(context.files),
      asker_(context.asker),
      gui_(context.gui),
      place_(std::move(place)) {}

gui::ActionPtr ViewerCommands::AddCommand(gui::Menu& menu, std::string text, std::string_view icon,
                                          gui::Shortcut shortcut,
                                          std::function<void(ViewerCommands&)> run) {
    gui::ActionPtr entry = NewEntry(std::move(text), icon, shortcut);
    // The commands keep several of these entries in their fields, so a strong pointer in the
    // handler would form a cycle and neither side would be freed.
    std::weak_ptr<ViewerCommands> weak = weak_from_this();
    entry->Triggered().Attach([weak, run = std::move(run)] {
        // The locked pointer keeps the commands alive until `run` returns, even if it drops the
        // last other owner.
        if (auto self = weak.lock()) run(*self);
    });
    AddEntry(menu, entry);
    return entry;
}

void ViewerCommands::AddFileMenu(gui::Menu& file) {
    AddCommand(file, "&Open", "notes", MenuKey(gui::ModControl, 'O'), [](ViewerCommands& self) {
        const std::string path = self.asker_.InputFile("Open file", "");
        ViewerScreen* viewer = self.place_.viewer ? self.place_.viewer() : nullptr;
        // An empty answer or a path without a file leaves the shown file as it is.
        if (viewer && !path.empty() && data::FileExists(path)) (void)viewer->Open(path);
    });
    AddCommand(file, "&Save", "save", MenuKey(gui::ModControl, 'S'), [](ViewerCommands& self) {
        if (ViewerScreen* viewer = self.place_.viewer ? self.place_.viewer() : nullptr)
            viewer->SaveNoteBook();
    });
    AddCommand(file, "&Close", "exit", MenuKey(gui::ModAlt, VK_F4), [](ViewerCommands& self) {
        // Posted rather than sent, so the window closes from the message loop after this handler
        // has returned.
        if (self.place_.form) ::PostMessageW(self.place_.form->Handle(), WM_CLOSE, 0, 0);
    });
    AddSeparator(file);
    AddFileStepEntries(file, "");
    AddSeparator(file);
    (void)AddShowEntries(file);
}

std::pair<gui::ActionPtr, gui::ActionPtr> ViewerCommands::AddShowEntries(gui::Menu& menu) {
    gui::ActionPtr geoTag = AddCommand(menu, "Show GeoTag", "info", {}, [](ViewerCommands& self) {
        if (data::File* shown = self.ShownRecord()) ShowGeoTagOnMap(self.settings_, shown);
    });
    gui::ActionPtr exif = AddCommand(menu, "Show EXIF", "info", {}, [](ViewerCommands& self) {
        if (data::File* shown = self.ShownRecord()) ShowEXIF(self.settings_, shown);
    });
    for (const gui::ActionPtr& entry : {geoTag, exif})
        data::Must(entry->SetVisible(false));
    // Each call adds another pair, and CheckFileEntries switches all the pairs together, whichever
    // menus they are in.
    geoTag_.push_back(geoTag);
    exif_.push_back(exif);
    return {geoTag, exif};
}

void ViewerCommands::Follow(ViewerScreen& viewer) {
    // The mode may have been chosen while there was no viewer to tell, so it is handed over here.
    viewer.SetNoteMode(mode_ == EditorMode::Note);
    // The callback holds a bare `this` and must not outlive the commands; `followed_` keeps the
    // subscription with them.
    followed_ = viewer.ShownChanged().Subscribe([this](const std::string&) { CheckFileEntries(); });
    // A file that is already shown raises no new event, so the entries are brought up to date once
    // by hand.
    CheckFileEntries();
}

void ViewerCommands::AddFileStepEntries(gui::Menu& menu, std::string_view prefix) {
    const struct {
        const char* text;
        const char* icon;
        int key;
        FileStep step;
    } steps[] = {{"&Next file", "right", VK_NEXT, FileStep::Next},
                 {"&Prev file", "left", VK_PRIOR, FileStep::Previous},
                 {"&First file", "first", VK_HOME, FileStep::First},
                 {"&Last file", "last", VK_END, FileStep::Last}};
    for (const auto& step : steps) {
        AddCommand(menu, std::string(prefix) + step.text, step.icon,
                   MenuKey(gui::ModControl, step.key),
                   [which = step.step](ViewerCommands& self) { self.StepFile(which); });
    }
    // Only one entry is remembered: SetSlideShow updates the check mark in the menu built last.
    slideShow_ = AddCommand(menu, "Sli&de show", "display", {},
                            [](ViewerCommands& self) { self.ToggleSlideShow(); });
    data::Must(slideShow_->SetCheckable(true));
    data::Must(slideShow_->SetChecked(slideShowOn_));
}

void ViewerCommands::AddEditMenu(gui::Menu& edit) {
    for (std::size_t i = 0; i < kEditorModes.size(); ++i) {
        const EditorModeEntry& mode = kEditorModes[i];
        // This relies on "Navigate" being the first of kEditorModes; the other modes keep their
        // Ctrl key in both windows.
        const gui::Shortcut key = i == 0 && place_.navigateKeyShadowed
                                      ? gui::Shortcut{}
                                      : MenuKey(gui::ModControl, mode.key);
        modes_[i] =
            AddCommand(edit, std::string(mode.text), {}, key,
                       [which = mode.mode](ViewerCommands& self) { self.ChooseMode(which); });
        data::Must(modes_[i]->SetCheckable(true));
    }
    // Choosing the current mode again, now that the entries exist, sets their check marks.
    ChooseMode(mode_);
    AddSeparator(edit);
    const struct {
        const char* text;
        const char* icon;
        int key;
        PageMove move;
    } moves[] = {{"go Next page", "right", VK_NEXT, PageMove::Next},
                 {"go Prev page", "left", VK_PRIOR, PageMove::Previous},
                 {"go First page", "first", VK_HOME, PageMove::First},
                 {"go Last page", "last", VK_END, PageMove::Last}};
    for (const auto& move : moves) {
        // The same four keys step through files with Ctrl and through pages with Alt.
        AddCommand(edit, move.text, move.icon, MenuKey(gui::ModAlt, move.key),
                   [which = move.move](ViewerCommands& self) { self.MovePage(which); });
    }
}

void ViewerCommands::ChooseMode(EditorMode mode) {
    mode_ = mode;
    if (ViewerScreen* viewer = place_.viewer ? place_.viewer() : nullptr)
        viewer->SetNoteMode(mode == EditorMode::Note);
    const std::array<bool, 4> checks = EditorModeChecks(mode);
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        // The entries are null until AddEditMenu has run, yet a mode may be chosen before that.
        if (modes_[i]) data::Must(modes_[i]->SetChecked(checks[i]));
    }
}

// Const for the commands only: the call can relist the folder in the shared file model.
data::File* ViewerCommands::ShownRecord() const {
    ViewerScreen* viewer = place_.viewer ? place_.viewer() : nullptr;
    if (!viewer || viewer->ShownFile().empty()) return nullptr;
    data::File* shown = files_.FindFile(viewer->ShownFile(), false);
    if (shown && shown->Parent) (void)shown->Parent->Refresh(kStepListingAgeMs);
    return shown;
}

// Among a.jpg, b.png and c.jpg, Next goes from a.jpg to c.jpg and then round to a.jpg, as only
// files of the shown kind count. The place's `show` decides how the found file appears.
void ViewerCommands::StepFile(FileStep step) {
    data::File* shown = ShownRecord();
    if (!shown) return;
    if (data::File* found = StepInFolder(*shown, step); found && place_.show) {
        place_.show(found->Title.Str());
    }
}

void ViewerCommands::MovePage(PageMove move) {
    if (ViewerScreen* viewer = place_.viewer ? place_.viewer() : nullptr) viewer->MovePage(move);
}

void ViewerCommands::ToggleSlideShow() {
    SetSlideShow(!slideShowOn_);
}

void ViewerCommands::SetSlideShow(bool on) {
    slideShowOn_ = on;
    slideShowSeen_->store(on);
    data::Log("EditSlideShow", on ? "ON" : "OFF");
    // The setting is copied out under Exclusive, so the player is called without holding it. With
    // Loop on, starting the show sends the player "no" and ending it sends "inf".
    const bool loop = settings_.Exclusive([this] { return settings_.MediaPlayer.Loop; });
    if (ViewerScreen* viewer = place_.viewer ? place_.viewer() : nullptr)
        viewer->Player().SetLoopOption(LoopOption(on, loop));
    if (slideShow_) data::Must(slideShow_->SetChecked(on));
}

// The EXIF setting is passed to both lookups. With no shown file, both kinds of entry are hidden.
void ViewerCommands::CheckFileEntries() {
    data::File* shown = ShownRecord();
    const bool readExif = settings_.Visual.EXIF;
    const std::shared_ptr<const EXIF> record = shown ? LoadEXIF(shown, readExif) : nullptr;
    // A null record, the shared empty one and one marked dummy all count as having no EXIF.
    const bool hasExif = record && record != EmptyEXIF() && !record->dummy;
    const bool hasGeoTag = shown && HasGeoTag(shown, readExif);
    for (const gui::ActionPtr& entry : geoTag_)
        data::Must(entry->SetVisible(hasGeoTag));
    for (const gui::ActionPtr& entry : exif_)
        data::Must(entry->SetVisible(hasExif));
}

}  // namespace kestrel
