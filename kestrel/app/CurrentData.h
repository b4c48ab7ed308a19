#pragma once
// The current folder and file that every screen follows, by full path, and the status line that
// describes what the current main tab shows. The folder and file records of the file model take
// these paths' place as they arrive; the callers stay.

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "kestrel/common/core/Current.h"

namespace kestrel {

struct MainWindowParts;
struct StatusDir;

// The current folder and file by full path (empty: none; the file without the "!" of a file
// opened outside), and the current folder's place in the books. GotoDir and GotoFile set them on
// the GUI thread; a screen that shows something of them subscribes to their Changed events (GUI
// thread) and reads them from any thread. The program session owns them.
class CurrentPaths {
  public:
    Current<std::string> Folder;
    Current<std::string> File;
    // Whether the current file was opened outside ("!"); set just before File changes.
    bool FileOpenedOutside = false;
    // Whether the current file is to show on the View tab's Editor page (a step of the viewer, a
    // file opened into it), not on the Explorer page; set just before File changes.
    bool FileInEditor = false;

    // Whether the current folder is the folder of a period of the current books, and that
    // period's ID (empty otherwise); the label words of the current folder (its books' name and
    // the levels below, or its path's levels outside books). Readable from any thread.
    bool DirIsPeriod() const;
    std::string DirPeriodID() const;
    std::string AccountLabel() const;
    // Written on the GUI thread when the current folder's books have been found.
    void SetBooksPlace(bool isPeriod, std::string periodID, std::string label);

  private:
    mutable std::mutex placeLock_;
    bool isPeriod_ = false;
    std::string periodID_, label_;
};

// Makes an existing folder current, with no current file: the folder's value changes on the GUI
// thread, and its subscribers follow (FollowCurrentData). Nothing when it is current already,
// does not exist, or is asked for while a folder change is being told. Callable from any thread.
void GotoDir(CurrentPaths& current, std::string_view path);
// Makes an existing file current, its folder first; "DataFile" keeps it, with a trailing "!"
// when it was opened outside (the "!" is taken off the path). Nothing for a missing file or while
// a folder or file change is being told. Callable from any thread.
// `inEditor`: the file shows on the Editor page whatever the view settings say.
void GotoFile(CurrentPaths& current, std::string_view path, bool inEditor = false);

// The Explorer address box of `window`: its reaction to a new text: a folder or a file on disk
// becomes current, the View tab (else Email or Contacts) is shown and the View tab shows its
// Explorer. Shorter texts and anything not on disk do nothing. GUI thread.
void ViewURL(MainWindowParts& window, CurrentPaths& current, std::string_view text);
// The address box's text confirmed with Enter: made current as by ViewURL or, when no folder or
// file of that name exists, a note on the status line and the text in red, kept for correction.
// GUI thread.
void ViewTypedURL(MainWindowParts& window, CurrentPaths& current);
// A text the program puts in the address box (back, forward): shown there and gone to at once.
// GUI thread.
void SetAddressAndView(MainWindowParts& window, CurrentPaths& current, const std::string& text);

// Selects the remembered file, else the remembered folder, once (the started handler).
void RestorePreviousSelection(CurrentPaths& current);

// The ID a folder or file is shown by: its last level, made safe as a name.
std::string PathIDOf(std::string_view path);
// The folder's ID and counts for the status line; none for no folder.
std::optional<StatusDir> DirStatus(const std::string& path);
// Shows what the program made current in the address box of `window` (which shows it in the web
// view); its change reaction leaves the choice of tab to the caller. GUI thread.
void FillAddressBox(const MainWindowParts& window, const std::string& text);

// Keeps the current main tab of `window` when it is a candidate and suits the current folder of
// `current`, else shows the first candidate. GUI thread.
void GotoTab(const MainWindowParts& window, const CurrentPaths& current,
             std::initializer_list<int> candidates);

// The text of the current main tab of `window`, handed to the status line. Callable from any
// thread.
void UpdateStatus(const MainWindowParts& window, const CurrentPaths& current);

}  // namespace kestrel
