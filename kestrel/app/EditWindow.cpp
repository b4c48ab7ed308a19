/*
 * Builds a window around one document viewer, runs its loop and takes it apart again in a fixed
 * order. Build makes the window, then the viewer, then the commands that act on the viewer, and
 * last the menus, which need the commands. The first file, a dropped file and a file chosen
 * through the commands all reach the viewer through ShowFile. Handlers keep references to the one
 * EditWindow in RunEditWindow's frame, so it has to outlive the loop.
 */
#include "kestrel/app/EditWindow.h"

#include <cstdlib>
#include <memory>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "gui/containers/mainwindow.h"
#include "gui/graphics/font.h"
#include "kestrel/app/MainMenu.h"
#include "kestrel/app/ProgramMedia.h"
#include "kestrel/app/ProgramServices.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/core/AboutNote.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/viewer/ViewerMenus.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {
namespace {

// Has to stay at one address from Build until the loop ends, because the commands and the drop
// handler capture it by reference.
struct EditWindow {
    std::unique_ptr<gui::MainWindow> window;
    ViewerScreen* viewer = nullptr;  // owned by the window's client area
    std::shared_ptr<ViewerCommands> commands;
};

void ShowFile(EditWindow& edit, std::string_view path) {
    (void)edit.viewer->Open(path);
}

// Needs `edit.commands`, so Build calls it after ViewerCommands::Start.
void BuildMenus(EditWindow& edit, gui::Menu& bar, Asker& asker, ProgramTasks& tasks) {
    edit.commands->AddFileMenu(*AddSubMenu(bar, "&File", {}));
    edit.commands->AddEditMenu(*AddSubMenu(bar, "&Edit", {}));
    auto about = AddSubMenu(bar, "&About", {});
    gui::ActionPtr qvn = NewEntry("QVN", "WWW");
    qvn->Triggered().Attach([&tasks] { tasks.Start([] { OpenWebsite(kMakerWebsite); }); });
    AddEntry(*about, qvn);
    gui::ActionPtr kestrel = NewEntry("Kestrel", "info");
    kestrel->Triggered().Attach([&asker] { AboutKestrel(asker); });
    AddEntry(*about, kestrel);
}

// A data::Fault thrown at any step here leaves the window half built; RunEditWindow catches it and
// ends the process.
void Build(EditWindow& edit, const AreaContext& area, ProgramTasks& tasks, ProgramMedia* media) {
    edit.window = data::Must(gui::NewMainWindowWithName("EditWindow"));
    gui::MainWindow& window = *edit.window;
    window.SetPersistent(false);
    data::Must(window.SetTitle(kProductTitle));
    // The icon is optional: without one the window is built all the same.
    if (auto icon = AppIcon()) {
        data::Must(window.SetIcon(icon));
    }
    SetMinMax(window, {600, 400});
    SetVBox(*window.ClientComposite(), Box::Tight);
    // Suspended until the viewer, the menus, the size and the handlers are in place.
    window.SetSuspended(true);
    edit.viewer = &ViewerScreen::BuildInto(*window.ClientComposite(), area, LoadProgramPdfLibrary(),
                                           media ? media->ViewerCalls() : ViewerPlayer{});
    // The commands ask for the viewer through a function that reads `edit.viewer` at each call
    // instead of keeping a pointer of their own.
    edit.commands = ViewerCommands::Start(
        area, {.viewer = [&edit] { return edit.viewer; },
               .show = [&edit](const std::string& path) { ShowFile(edit, path); },
               .form = &window});
    edit.commands->Follow(*edit.viewer);
    if (media) media->SetEditViewer(edit.viewer, edit.commands);
    BuildMenus(edit, *window.Menu(), area.asker, tasks);
    // In pixels, once the menu bar is in place.
    data::Must(window.SetSizePixels({1280, 640}));
    // One drop opens at most one file; a drop of folders alone leaves the shown file as it is.
    window.DropFiles().Attach([&edit](const std::vector<std::string>& names) {
        if (std::string file = FirstDroppedFile(names); !file.empty()) {
            ShowFile(edit, file);
        }
    });
    window.Starting().Attach([] { SetPsMain(ProgramState::Running); });
    window.SetSuspended(false);
}

}  // namespace

std::string FirstDroppedFile(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (data::FileExists(name)) {
            return name;
        }
    }
    return {};
}

// `media` may be null: the viewer then gets an empty ViewerPlayer, and the steps for the players
// are skipped.
void RunEditWindow(std::string_view path, ProgramTasks& tasks, ProgramMedia* media) {
    InitGui();
    // What the viewer takes of the program; its tasks are the program's.
    ProgramAreaServices area(tasks.Spawner(), nullptr);
    // Declared after `area`, so the window and its viewer are destroyed before the services they
    // were built on.
    EditWindow edit;
    try {
        Build(edit, area.Context(), tasks, media);
    } catch (const data::Fault& fault) {
        data::Log("RunEditWindow", "ERROR", fault.error().Text());
        // std::exit does not unwind this frame: neither the steps after the loop nor the
        // destructors of `edit` and `area` run.
        std::exit(1);
    }
    ProgramPoster()->Open(*edit.window);
    ShowFile(edit, path);
    edit.window->Show();
    edit.window->Run();
    // The players let go of what they play while the viewer they draw into still exists.
    if (media) {
        media->ExitMediaPlayer();
        // Media was given the commands as a shared pointer; a copy still held there would keep
        // them alive past the reset below.
        media->SetEditViewer(nullptr, nullptr);
    }
    // The slide show's task ends before the window and its viewer go (the viewer, disposed
    // with its page, writes the shown file's note book).
    edit.commands.reset();
    ProgramPoster()->Close();
}

}  // namespace kestrel
