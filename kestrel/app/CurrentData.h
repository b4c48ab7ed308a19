#pragma once
// The current folder and file that every screen follows, by full path, and the status line that
// describes what the current main tab shows. The folder and file records of the file model take
// these paths' place as they arrive; the callers stay.

#include <string>
#include <string_view>

namespace kestrel {

// The current folder and file; empty when none. Readable from any thread.
std::string DataDirPath();
std::string DataFilePath();

// Makes an existing folder current: the window's title, the pane labels, the recent folders, the
// status line and the GUI settings ("DataDir" the folder, "DataFile" empty) follow. Nothing when
// it is current already or does not exist. Callable from any thread.
void GotoDir(std::string_view path);
// Makes an existing file current, its folder first; "DataFile" keeps it, with a trailing "!"
// when it was opened outside (the "!" is taken off the path). Nothing for a missing file.
void GotoFile(std::string_view path);

// The Explorer address box's reaction to a new text: a folder or a file on disk becomes current,
// the View tab (else Email or Contacts) is shown and the View tab shows its Explorer. Shorter
// texts and anything not on disk do nothing. GUI thread.
void ViewURL(std::string_view text);

// Selects the remembered file, else the remembered folder, once (the started handler).
void RestorePreviousSelection();

// The text of the current main tab, handed to the status line. Callable from any thread.
void UpdateStatus();

}  // namespace kestrel
