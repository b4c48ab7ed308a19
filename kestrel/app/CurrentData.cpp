#include "kestrel/app/CurrentData.h"

#include <mutex>
#include <optional>
#include <string>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/GuiSettings.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/CommentSet.h"
#include "kestrel/shell/core/CurrentSelection.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/MenuActions.h"
#include "kestrel/shell/core/Startup.h"
#include "kestrel/shell/core/StatusBar.h"

namespace kestrel {
namespace {

std::mutex currentLock;
std::string dataDir, dataFile;

std::string PathWithoutMark(std::string_view path) {
    if (!path.empty() && path.back() == '!') {
        path.remove_suffix(1);
    }
    return std::string(path);
}

// The ID a folder or file is shown by: its last level, made safe as a name.
std::string PathIDOf(std::string_view path) {
    auto levels = data::PathLevels(path);
    return levels.empty() ? std::string() : data::PathID(levels.back());
}

std::optional<std::string> IDOf(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    return PathIDOf(path);
}

// The title of the current selection, on the GUI thread.
void ShowTitle() {
    MainWindowWidgets& handles = Handles();
    if (!handles.mainWindow) {
        return;
    }
    std::optional<std::string> dirID = IDOf(DataDirPath());
    std::optional<std::string> fileID = IDOf(DataFilePath());
    std::optional<std::string_view> dirView, fileView;
    if (dirID) {
        dirView = *dirID;
    }
    if (fileID) {
        fileView = *fileID;
    }
    (void)handles.mainWindow->SetTitle(MainWindowTitle(dirView, fileView));
}

// Outside any books: "Files #", "Directories" and "Bookings #".
void ShowPaneLabels() {
    MainWindowWidgets& handles = Handles();
    PaneLabels labels = PaneLabelsFor("", std::nullopt);
    if (handles.dirsLabel) {
        (void)handles.dirsLabel->SetText(labels.Dirs);
    }
    if (handles.filesLabel) {
        (void)handles.filesLabel->SetText(labels.Files);
    }
    if (handles.bookingLabel) {
        (void)handles.bookingLabel->SetText(labels.Bookings);
    }
}

std::optional<StatusDir> DirStatus(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    StatusDir dir;
    dir.ID = PathIDOf(path);
    if (auto entries = data::ListDirectory(path)) {
        for (const auto& entry : *entries) {
            if (entry.IsDir) {
                ++dir.Dirs;
            } else {
                ++dir.Files;
                dir.Size += entry.Size;
            }
        }
    }
    return dir;
}

}  // namespace

std::string DataDirPath() {
    std::lock_guard lock(currentLock);
    return dataDir;
}

std::string DataFilePath() {
    std::lock_guard lock(currentLock);
    return dataFile;
}

void GotoDir(std::string_view path) {
    if (IsDebugMode()) {
        data::Log("SetDataDir", path);
    }
    std::string folder(path);
    if (!data::DirExists(folder)) {
        return;
    }
    {
        std::lock_guard lock(currentLock);
        if (dataDir == folder) {
            return;
        }
        dataDir = folder;
        dataFile.clear();
    }
    GUA([folder] {
        ShowTitle();
        ShowPaneLabels();
        // Comments belong to books: outside them the panes do not apply.
        CommentSet(Handles().dirComment, "~");
        CommentSet(Handles().fileComment, "~");
        CommentSet(Handles().bookingComment, "~");
        // The address box shows the folder; its change reaction finds it current already.
        if (Handles().urlEdit) {
            (void)Handles().urlEdit->SetText(folder);
        }
        SetRecentDir(folder);
        if (MainWindowExists()) {
            RememberDataDir(folder);
        }
        if (Handles().editorFile) {
            (void)Handles().editorFile->SetText("");
        }
        ShowDirInPanes(folder);
        UpdateStatus();
    });
}

void GotoFile(std::string_view path) {
    const bool outside = !path.empty() && path.back() == '!';
    std::string file = PathWithoutMark(path);
    if (!data::FileExists(file)) {
        return;
    }
    GotoDir(data::SplitPath(file).Folder);
    {
        std::lock_guard lock(currentLock);
        dataFile = file;
    }
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] {
        settings.LastUsed.FileID = PathIDOf(file);
        settings.LastUsed.FileExt = data::SplitPath(file).Extension;
    });
    GUA([file, outside] {
        ShowTitle();
        SetRecentFile(file);
        if (MainWindowExists()) {
            RememberDataFile(file, outside);
        }
        if (Handles().editorFile) {
            (void)Handles().editorFile->SetText(file);
        }
        ShowFileInPanes(file);
        UpdateStatus();
    });
}

void ViewURL(std::string_view text) {
    if (text.size() < 3) {
        return;
    }
    std::string path(text);
    if (data::DirExists(path)) {
        GotoDir(path);
    } else if (data::FileExists(path)) {
        GotoFile(path);
    } else {
        return;
    }
    // Outside books the folder is shown on the View tab, or kept on Email or Contacts.
    GotoTab({kTabView, kTabEmail, kTabContacts});
    gui::TabWidget* viewTabs = Handles().viewTabs;
    if (viewTabs && Handles().mainTabs && Handles().mainTabs->CurrentIndex() == kTabView &&
        viewTabs->CurrentIndex() > kViewTabEditor) {
        (void)viewTabs->SetCurrentIndex(kViewTabExplorer);
    }
}

void RestorePreviousSelection() {
    KestrelSettings& settings = kestrelSettings();
    std::string file, dir;
    settings.Exclusive([&] {
        file = settings.prevDataFileName;
        dir = settings.prevDataDirName;
    });
    RestorePrevSelection(file, dir, GotoFile, GotoDir);
    settings.Exclusive([&] {
        settings.prevDataFileName = file;
        settings.prevDataDirName = dir;
    });
}

void UpdateStatus() {
    StatusValues values;
    values.MainTab = CurrentMainTab();
    values.ViewTab = CurrentViewTab();
    std::string file = DataFilePath();
    if (!file.empty()) {
        StatusFile status;
        status.Extension = data::SplitPath(file).Extension;
        if (auto entries = data::ListDirectory(data::SplitPath(file).Folder)) {
            std::string name = data::PathLevels(file).back();
            for (const auto& entry : *entries) {
                if (entry.Name == name) {
                    status.Size = entry.Size;
                }
            }
        }
        values.View.File = status;
    }
    values.View.Dir = DirStatus(DataDirPath());
    values.Balance.Dir = values.View.Dir;
    if (auto text = UpdateStatusText(values)) {
        SetStatusBarText(*text);
    }
}

}  // namespace kestrel
