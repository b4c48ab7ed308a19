/*
 * Connects the docked viewers to the main window through callbacks and to the rest of the program
 * through one installed starter function. Start creates both, Stop undoes both, and the calls
 * between them do nothing while no viewers exist.
 */
#include "kestrel/app/ViewTabs.h"

#include <memory>

#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {
namespace {

// Read at each call, so a changed setting counts without a new Start.
bool VisualSetting(bool VisualSettings::*field) {
    KestrelSettings& settings = kestrelSettings();
    return settings.Exclusive([&] { return settings.Visual.*field; });
}

}  // namespace

// Without viewers the installed starter is left alone, since it would not be this object's.
ProgramViewTabs::~ProgramViewTabs() {
    if (viewers_) Stop();
}

void ProgramViewTabs::Start(gui::TabWidget& viewTabs, HWND mainWindow, Navigation& navigation) {
    DockedViewerHost host;
    host.viewTabs = &viewTabs;
    host.mainWindow = mainWindow;
    host.viewShown = [mainWindow] {
        return CurrentMainTab() == kTabView && !::IsIconic(mainWindow);
    };
    // Held by reference, so the navigation must outlive the viewers.
    host.showViewTab = [&navigation] { navigation.ShowTab("View"); };
    host.manageExternalViews = [] { return VisualSetting(&VisualSettings::ManageExternalViews); };
    host.colorExternalViews = [] { return VisualSetting(&VisualSettings::ColorExternalViews); };
    viewers_ = std::make_shared<DockedViewers>(std::move(host));
    (void)SetViewTabStarter(
        [started = std::weak_ptr<DockedViewers>(viewers_)](
            const ViewCommand& command, std::string_view title, std::string_view file) {
            // The weak pointer lets Stop release the viewers although the starter still exists;
            // locking it keeps them alive until this call returns.
            if (const std::shared_ptr<DockedViewers> viewers = started.lock()) {
                viewers->StartInViewTab(command, title, file);
            } else {
                // No main window: the viewer only starts.
                (void)RunViewCommand(command);
            }
        });
}

void ProgramViewTabs::Close() {
    if (DockedViewers* viewers = Viewers()) {
        viewers->CloseViewTabs();
    }
}

// The starter goes first, so later commands no longer reach these viewers; a call already under
// way may hold them a little longer.
void ProgramViewTabs::Stop() {
    (void)SetViewTabStarter({});
    viewers_.reset();
}

void ProgramViewTabs::ShowSelected() {
    if (DockedViewers* viewers = Viewers()) {
        viewers->ShowSelectedViewTabWindow();
    }
}

void ProgramViewTabs::Resized() {
    if (DockedViewers* viewers = Viewers()) {
        viewers->Resized();
    }
}

}  // namespace kestrel
