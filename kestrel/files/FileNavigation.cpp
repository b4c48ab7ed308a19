/*
 * Moves the panes to a folder or file, and shows the current folder again after it changed.
 * GotoDir and GotoFile look the folder up on the calling thread and post the rest to the GUI
 * thread; an unknown folder is dropped without a word to the caller. Going back and forward only
 * puts a path from the history into the address box. For a child program, the process is read on
 * the caller's thread, while the file is matched and the window docked on the GUI thread.
 * DataDirMonitor polls on a thread of its own.
 */
#include "kestrel/files/FileNavigation.h"

#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Utf.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/ChildProgramFile.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

// The posted work copies FilePanes, but that holds references, so the panes themselves must still
// exist when it runs.
void GotoDir(FilePanes panes, std::string_view dirName) {
    if (IsDebugMode()) data::Log("GotoDir", dirName);
    data::Dir* dir = panes.tree.Model()->Tree().GetByName(dirName);
    if (!dir) return;
    panes.tree.Area().gui.Post([panes, dir] {
        if (gui::TreeView* view = panes.tree.View()) (void)view->SetFocus();
        (void)panes.tree.Select(dir);
    });
}

void GotoFile(FilePanes panes, std::string_view fileName, std::function<void(data::File*)> open) {
    if (IsDebugMode()) data::Log("GotoFile", fileName);
    std::string name(fileName);
    // The mark is looked for before blanks are trimmed, so it must be the very last character:
    // "C:\p\a.txt!" gives "C:\p\a.txt" and asks for opening. A lone "!" is taken as a name.
    const bool andOpen = name.size() >= 2 && name.back() == '!';
    if (andOpen) name.pop_back();
    std::string trimmed = name;
    const auto first = trimmed.find_first_not_of(" \t\r\n");
    const auto last = trimmed.find_last_not_of(" \t\r\n");
    // A name of blanks only becomes empty here; substr with npos as its start would throw.
    trimmed = first == std::string::npos ? std::string() : trimmed.substr(first, last - first + 1);
    const data::PathParts parts = data::SplitPath(trimmed);
    data::Dir* dir = panes.tree.Model()->Tree().GetByName(parts.Folder);
    if (!dir) return;
    panes.tree.Area().gui.Post([panes, dir, name, parts, andOpen, open] {
        // Without a view, or with a current item that is no folder node, this is null and the
        // folder is selected anew.
        auto* node =
            dynamic_cast<DirNode*>(panes.tree.View() ? panes.tree.View()->CurrentItem() : nullptr);
        if (!node || node->Dir() != dir) (void)panes.tree.Select(dir);
        data::File* current = panes.selection.DataFile();
        if (current && current->Title == name) return;
        for (data::File* file : dir->Files()) {
            if (file->ID != parts.Name || file->Ext != parts.Extension) continue;
            // SetFile is false for a file the table does not list, such as a deleted one while
            // those are hidden, and such a file is not opened.
            if (file != current && panes.table.SetFile(file)) {
                if (andOpen && open) open(file);
            }
            return;
        }
    });
}

void GotoDirOrFile(FilePanes panes, std::string_view path, bool isDir) {
    if (isDir)
        GotoDir(panes, path);
    else
        GotoFile(panes, path);
}

void BackwardDir(DirNavigationHistory& history, const AddressBox& box,
                 const FileSelection& selection) {
    // Going back hands the box's present text to the history, so it needs both functions; going
    // forward needs only setText.
    if (!box.text || !box.setText) return;
    if (auto back = history.Backward(box.text(), selection.DataFile(), selection.DataDir()))
        box.setText(*back);
}

void ForwardDir(DirNavigationHistory& history, const AddressBox& box) {
    if (!box.setText) return;
    if (auto forward = history.Forward()) box.setText(*forward);
}

namespace {

// Keeps the order and length of dir->Files(), because an index found in this list is used on
// Files() again.
std::vector<FolderFile> FolderFiles(data::Dir* dir) {
    std::vector<FolderFile> files;
    for (data::File* file : dir->Files())
        files.push_back({file->Title.Str(), file->ID.Str(), file->Ext.Str()});
    return files;
}

// A title is cut after 511 characters. The buffer starts zeroed, so a failed call gives an empty
// title.
std::string WindowTitle(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return data::Utf8(std::wstring_view(text));
}

}  // namespace

void SelectDataFileFromProcessAttributes(
    FilePanes panes, std::uint32_t pid, std::function<bool()> viewTabCurrent,
    std::function<void(void* window, const std::string& id, const std::string& path)> dock) {
    const std::string commandLine = ProcessCommandLine(pid);
    HWND window = ProcessMainWindow(pid);
    const std::string title = window ? WindowTitle(window) : std::string();
    // The folder and its files are read where they belong, on the GUI thread.
    panes.tree.Area().gui.Post([panes, commandLine, window, title, viewTabCurrent, dock] {
        data::Dir* dir = panes.selection.DataDir();
        if (!dir) return;
        const std::vector<FolderFile> files = FolderFiles(dir);
        const auto select = [&](std::size_t index) {
            data::File* file = dir->Files()[index];
            if (file != panes.selection.DataFile()) (void)panes.table.SetFile(file);
        };
        const auto dockWindow = [&] {
            data::File* current = panes.selection.DataFile();
            if (window && current && dock) dock(window, current->ID.Str(), current->Title.Str());
        };
        // A match by argument selects the file even when the child has no window. An unset
        // viewTabCurrent counts as yes.
        if (auto named =
                FileNamedByArgument(data::SplitAttributes(commandLine), dir->Title.View(), files)) {
            select(*named);
            if (!viewTabCurrent || viewTabCurrent()) dockWindow();
            return;
        }
        // Docking follows even when no name matched; the window then goes with the file that is
        // already current.
        if (!window) return;
        if (auto named =
                FileNamedByWindow(data::AsciiLower(title), data::AsciiLower(commandLine), files))
            select(*named);
        dockWindow();
    });
}

DataDirMonitor::DataDirMonitor(FileTableModel& table, std::function<data::Dir*()> currentDir,
                               std::chrono::milliseconds firstWait,
                               std::chrono::milliseconds interval)
    : table_(table), currentDir_(std::move(currentDir)) {
    // Started in the body, when all other members exist, since Run uses the mutex and the flag at
    // once.
    thread_ = std::thread([this, firstWait, interval] { Run(firstWait, interval); });
}

DataDirMonitor::~DataDirMonitor() {
    {
        // Setting the flag under the lock keeps Run from missing it between its test and its
        // sleep. The join then waits for a Check under way, so the table is not used after the
        // monitor is gone.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

bool DataDirMonitor::Check() {
    data::Dir* dir = currentDir_ ? currentDir_() : nullptr;
    if (!dir || !table_.NeedsDisplay(dir)) return false;
    if (IsDebugMode()) data::Log("...DataDirMonitor...", dir->Title.View());
    table_.DisplayItem(dir);
    return true;
}

// Both waits run before the first look: with the defaults it comes after 10 + 1 = 11 seconds. The
// lock is open during Check, so the destructor can set the flag meanwhile and the next wait ends
// at once.
void DataDirMonitor::Run(std::chrono::milliseconds firstWait, std::chrono::milliseconds interval) {
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, firstWait, [this] { return stopping_; })) return;
    while (!stop_.wait_for(lock, interval, [this] { return stopping_; })) {
        lock.unlock();
        (void)Check();
        lock.lock();
    }
}

}  // namespace kestrel
