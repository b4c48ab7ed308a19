#include "kestrel/app/EditWindow.h"

#include <cstdlib>
#include <memory>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "gui/containers/mainwindow.h"
#include "gui/controls/label.h"
#include "gui/graphics/font.h"
#include "kestrel/app/MainMenu.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/core/AboutNote.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

struct EditWindow {
    std::unique_ptr<gui::MainWindow> window;
    gui::Label* viewer = nullptr;  // the viewer's page: it names the shown file
};

void ShowFile(EditWindow& edit, std::string_view path) {
    (void)edit.viewer->SetText(path);
}

void BuildMenus(gui::Menu& bar) {
    // The viewer's File, Edit and Play entries come with the viewer.
    auto about = AddSubMenu(bar, "&About", {});
    gui::ActionPtr qvn = NewEntry("QVN", "WWW");
    qvn->Triggered().Attach([] { StartTask([] { OpenWebsite(kMakerWebsite); }); });
    AddEntry(*about, qvn);
    gui::ActionPtr kestrel = NewEntry("Kestrel", "info");
    kestrel->Triggered().Attach(AboutKestrel);
    AddEntry(*about, kestrel);
}

void Build(EditWindow& edit) {
    edit.window = data::Must(gui::NewMainWindowWithName("EditWindow"));
    gui::MainWindow& window = *edit.window;
    window.SetPersistent(false);
    data::Must(window.SetTitle(kProductTitle));
    if (auto icon = AppIcon()) {
        data::Must(window.SetIcon(icon));
    }
    SetMinMax(window, {600, 400});
    SetVBox(*window.ClientComposite(), Box::Tight);
    window.SetSuspended(true);
    edit.viewer = NewTitleLabel(*window.ClientComposite(), "");
    edit.viewer->SetName("Viewer");
    BuildMenus(*window.Menu());
    // In pixels, once the menu bar is in place.
    data::Must(window.SetSizePixels({1280, 640}));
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

void RunEditWindow(std::string_view path) {
    InitGui();
    EditWindow edit;
    try {
        Build(edit);
    } catch (const data::Fault& fault) {
        data::Log("RunEditWindow", "ERROR", fault.error().Text());
        std::exit(1);
    }
    ProgramPoster()->Open(*edit.window);
    ShowFile(edit, path);
    edit.window->Show();
    edit.window->Run();
    ProgramPoster()->Close();
}

}  // namespace kestrel
