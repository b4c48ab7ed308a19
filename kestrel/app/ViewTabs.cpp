#include "kestrel/app/ViewTabs.h"

#include <memory>

#include "kestrel/app/MainWindow.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"

namespace kestrel {
namespace {

std::unique_ptr<DockedViewers>& Viewers() {
    static std::unique_ptr<DockedViewers> viewers;
    return viewers;
}

bool VisualSetting(bool VisualSettings::*field) {
    KestrelSettings& settings = kestrelSettings();
    return settings.Exclusive([&] { return settings.Visual.*field; });
}

}  // namespace

void StartViewTabs(gui::TabWidget& viewTabs, HWND mainWindow) {
    DockedViewerHost host;
    host.viewTabs = &viewTabs;
    host.mainWindow = mainWindow;
    host.viewShown = [mainWindow] {
        return CurrentMainTab() == kTabView && !::IsIconic(mainWindow);
    };
    host.showViewTab = [] { GotoTab({kTabView}); };
    host.manageExternalViews = [] { return VisualSetting(&VisualSettings::ManageExternalViews); };
    host.colorExternalViews = [] { return VisualSetting(&VisualSettings::ColorExternalViews); };
    Viewers() = std::make_unique<DockedViewers>(std::move(host));
    (void)SetViewTabStarter(
        [](const ViewCommand& command, std::string_view title, std::string_view file) {
            if (DockedViewers* viewers = ViewTabs()) {
                viewers->StartInViewTab(command, title, file);
            } else {
                // No main window: the viewer only starts.
                (void)RunViewCommand(command);
            }
        });
}

void CloseViewTabs() {
    if (DockedViewers* viewers = ViewTabs()) {
        viewers->CloseViewTabs();
    }
}

void StopViewTabs() {
    (void)SetViewTabStarter({});
    Viewers().reset();
}

void ShowSelectedViewTabWindow() {
    if (DockedViewers* viewers = ViewTabs()) {
        viewers->ShowSelectedViewTabWindow();
    }
}

void ViewTabsResized() {
    if (DockedViewers* viewers = ViewTabs()) {
        viewers->Resized();
    }
}

DockedViewers* ViewTabs() {
    return Viewers().get();
}

}  // namespace kestrel
