/*
 * Carries out requests to change the folder, file, tab or status line, in two layers.
 * ProgramNavigation acts on the one window and current data it was given; SessionNavigation
 * forwards to whichever session Follow last named, and without one does nothing or answers empty.
 * Its requests are posted through OnSession, except ShowTab, which runs at once.
 */
#include "kestrel/app/ProgramNavigation.h"

#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

void ProgramNavigation::GotoDir(std::string_view path) {
    kestrel::GotoDir(current_, path);
}

void ProgramNavigation::GotoDirExpanded(std::string_view path) {
    kestrel::GotoDir(current_, path);
    // Posted after the switch GotoDir posts, so the tree has selected the folder by then; a switch
    // refused or a missing folder opens nothing.
    std::string folder(path);
    // Compared when the post runs: if "C:\A" was asked for but Folder still holds "C:\B", nothing
    // is expanded.
    GUA([folder, &current = current_, &panes = panes_] {
        if (current.Folder.Get() == folder) panes.ExpandDir(folder);
    });
}

void ProgramNavigation::GotoFile(std::string_view path) {
    kestrel::GotoFile(current_, path);
}

// The first page with exactly this name is chosen; an unknown name leaves the current tab.
void ProgramNavigation::ShowTab(std::string_view name) {
    gui::TabWidget* tabs = window_.mainTabs;
    if (!tabs) return;
    for (int index = 0; index < tabs->PageCount(); ++index) {
        if (tabs->Pages()->At(index).Name() == name) {
            kestrel::GotoTab(window_, current_, {index});
            return;
        }
    }
}

void ProgramNavigation::UpdateStatus() {
    kestrel::UpdateStatus(window_, current_);
}

void SessionNavigation::Follow(Navigation* navigation, const CurrentPaths* current,
                               MainWindowParts* window) {
    // Set outside the lock, so Follow and ShowTab belong on the GUI thread, where the posted calls
    // read it too.
    navigation_ = navigation;
    std::lock_guard lock(lock_);
    current_ = current;
    window_ = window;
}

gui::MainWindow* SessionNavigation::MainWindow() const {
    std::lock_guard lock(lock_);
    return window_ ? window_->mainWindow : nullptr;
}

// The copy is made under the lock, so once Follow has returned, no read still uses the earlier
// session's paths.
std::string SessionNavigation::CurrentFolder() const {
    std::lock_guard lock(lock_);
    return current_ ? current_->Folder.Get() : std::string();
}

std::string SessionNavigation::CurrentFile() const {
    std::lock_guard lock(lock_);
    return current_ ? current_->File.Get() : std::string();
}

void SessionNavigation::OnSession(std::function<void(Navigation&)> call) {
    // The session is looked up when the post runs, so a request still queued after Follow(nullptr,
    // ...) does nothing.
    GUA([this, call = std::move(call)] {
        if (navigation_) call(*navigation_);
    });
}

void SessionNavigation::GotoDir(std::string_view path) {
    // Owns a copy of the path, since the caller's view may be gone when the post runs.
    OnSession([folder = std::string(path)](Navigation& session) { session.GotoDir(folder); });
}

void SessionNavigation::GotoDirExpanded(std::string_view path) {
    OnSession(
        [folder = std::string(path)](Navigation& session) { session.GotoDirExpanded(folder); });
}

void SessionNavigation::GotoFile(std::string_view path) {
    OnSession([file = std::string(path)](Navigation& session) { session.GotoFile(file); });
}

void SessionNavigation::ShowTab(std::string_view name) {
    if (navigation_) navigation_->ShowTab(name);
}

void SessionNavigation::UpdateStatus() {
    OnSession([](Navigation& session) { session.UpdateStatus(); });
}

}  // namespace kestrel
