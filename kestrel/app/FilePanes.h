#pragma once
// The main window's folder tree and file table over the program's mirror. They follow the
// current folder and file of the program's session, and choosing a folder or a file in them goes
// through GotoDir and GotoFile, so the title and the status line follow too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "gui/core/container.h"
#include "kestrel/files/core/PaneBooks.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

class CurrentPaths;
struct AreaContext;
struct BooksTables;
struct MainWindowParts;
struct SidePaneParts;

// The folder tree and the file table with their commands, the clipboard, the folder monitor and
// the Explorer's back and forward steps over the current folder and file of `current` and the
// widgets of `window`, asking the books what they need through `books`; the tree's file tools
// take the services of `area`, and the bookings pane and the files' books data follow the current
// books of `tables`, both of which outlive the panes. One at a time, made and ended on the GUI
// thread around the main window's run (ProgramSession does).
class SidePanes {
  public:
    SidePanes(const AreaContext& area, PaneBooks& books, BooksTables& tables, CurrentPaths& current,
              MainWindowParts& window);
    ~SidePanes();
    SidePanes(const SidePanes&) = delete;
    SidePanes& operator=(const SidePanes&) = delete;

    // The views in their places of the main window: "DirTreeView" and the file table, showing the
    // current folder and file; a failure is logged and leaves the place empty.
    void BuildDirTree(gui::ContainerBase& parent, std::function<void(std::uint16_t)> keyUp = {});
    void BuildFileTable(gui::ContainerBase& parent);
    // The bookings table in the bookings pane.
    void BuildBookingTable(gui::ContainerBase& parent, Navigation& navigation);

    // The panes show the current folder, or the current file within it: the file model follows
    // either way, the views once they are built. GUI thread (the current values' followers call
    // them after each change).
    void ShowDir(std::string_view path);
    void ShowFile(std::string_view path);
    // Opens the folder's node in the tree so that its subfolders show; nothing for a folder
    // outside the mirror or without the tree. GUI thread.
    void ExpandDir(std::string_view path);

    // The Explorer view's back and forward steps: the address box climbs from the current file
    // to its folder, else from the current folder to its parent, and forward takes back what back
    // left. GUI thread.
    void BackwardDir();
    void ForwardDir();

    // Starts the monitor that reads the current folder again into the file model when it changed
    // on disk; it ends with the panes.
    void StartDataDirMonitor();

    // The folder and file comment boxes show the current folder's and file's comments of the
    // current books ("~", not applying, outside them); ShowDir and ShowFile call them.
    // ConnectCommentBoxes, once the main window is built, makes the end of editing a box store
    // its text in the books (nothing outside them). GUI thread.
    void DirCommentSet();
    void FileCommentSet();
    void ConnectCommentBoxes();

    // File ▸ &Account's entries, as the panes' own: a document moved into the current folder, a
    // new period of the current books, new books in the current folder.
    void AddAccountDocument();
    void InsertAccountPeriod();
    void MakeAccountDatabaseHere();
    // File ▸ "Open Directory" and "Create Directory", as the folder tree's own: the current
    // folder in the Windows file explorer, a new subfolder of it.
    void OpenDirectory();
    void MakeSubDirHere();

  private:
    std::shared_ptr<SidePaneParts> panes_;
};

}  // namespace kestrel
