#pragma once
// Going to a folder or a file from any thread (the panes follow on the GUI thread), and the
// monitor that shows the current folder again once it changed on disk.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/FileTableModel.h"

namespace kestrel {

// The two panes that navigation moves.
struct FilePanes {
    DirTreePane& tree;
    FileTableModel& table;
    FileSelection& selection;
};

// Selects the folder (or its deepest existing ancestor) in the tree, which makes it current.
void GotoDir(FilePanes panes, std::string_view dirName);
// Selects the file's folder and then the file; a name ending in "!" asks for the file to be
// opened too (`open` is called with it).
void GotoFile(FilePanes panes, std::string_view fileName,
              std::function<void(data::File*)> open = {});

// Makes the file a child program shows the current file, from the task that adopts the child's
// windows: a command-line argument naming a file of the current folder, else the longest file
// name in the window's title or command line. `dock` then docks the child's window as a view tab
// (with the current file's ID and path; not when an argument matched and `viewTabCurrent` says
// the View tab is not current).
void SelectDataFileFromProcessAttributes(
    FilePanes panes, std::uint32_t pid, std::function<bool()> viewTabCurrent,
    std::function<void(void* window, const std::string& id, const std::string& path)> dock);

// Shows the current folder again when it changed on disk after the file table showed it: first
// after `firstWait`, then every `interval`, until the monitor goes.
class DataDirMonitor {
  public:
    // `currentDir` is called on the monitor's thread.
    DataDirMonitor(FileTableModel& table, std::function<data::Dir*()> currentDir,
                   std::chrono::milliseconds firstWait = std::chrono::seconds(10),
                   std::chrono::milliseconds interval = std::chrono::seconds(1));
    ~DataDirMonitor();
    DataDirMonitor(const DataDirMonitor&) = delete;
    DataDirMonitor& operator=(const DataDirMonitor&) = delete;

    // One look; true when the folder was handed over to be shown again.
    bool Check();

  private:
    void Run(std::chrono::milliseconds firstWait, std::chrono::milliseconds interval);

    FileTableModel& table_;
    std::function<data::Dir*()> currentDir_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kestrel
