#pragma once
// Thin operations on the desktop's windows and the Windows shell, for the features that need no
// toolkit window: the top-level windows and the programs behind them, shell verbs on files and
// addresses, known folders, disk space and volume labels, the screen size, and searches through
// child windows.

#include <shlobj.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/MarkDown.h"
#include "kestrel/common/core/MarkdownPage.h"

namespace kestrel {

// All top-level windows of the desktop in the system's order; one enumeration at a time.
std::vector<HWND> MainWindowHandles();
// The full path of the program that owns the window; empty when it can't be had.
std::string ExecutableHWND(HWND window);
// Visible, without owner and without parent.
bool IsMainWindow(HWND window);
// The first top-level main window of the process, or null.
HWND ProcessMainWindow(std::uint32_t pid);
// The programs that own top-level windows, after `defaultApp` (see ProgramsOfWindows).
std::vector<std::string> ListPathRunningExe(std::string_view defaultApp);
// Whether the client areas of two windows overlap on the screen.
bool AreOverlappingWindows(HWND first, HWND second);
// The window's style has the minimised bit; false for no window.
bool IsWindowMinimized(HWND window);
// Brings the scroll bar of `toWindow` to the position of `fromWindow`'s by line messages, counting
// one unit a line; false when the ranges' maxima differ or nothing was sent.
bool CopyScrollPos(HWND fromWindow, HWND toWindow, bool horizontal);
// The program's one solid brush of a colour (0x00BBGGRR); made again when the cached brush was
// deleted. The brushes live until the program ends.
HBRUSH BrushColor(COLORREF color);
// The child windows (all descendants) in the system's order.
std::vector<HWND> ChildWindows(HWND parent);
// The window, or the first found among its children down to `searchDepth` levels, whose title and
// class match the '*' patterns (letter case ignored); null when none.
HWND FindWindow(HWND window, std::string_view caption, std::string_view className, int searchDepth);

// A shell verb ("open", "edit", "print" ...) on a file or address, owned by `owner` (may be
// null); the shell's result, above 32 on success.
std::intptr_t FileShellExecute(HWND owner, std::string_view operation, std::string_view fileName);
// The file's properties sheet; non-zero on success.
int FileShowProperties(HWND owner, std::string_view fileName);
// A web page in the user's browser, a file in its program.
std::intptr_t OpenWebsite(std::string_view url);

// A known shell folder of the current user (FOLDERID_Documents, FOLDERID_Downloads ...); empty
// when the query fails.
std::string SystemFolder(const KNOWNFOLDERID& folder);
// The system folder (System32) as the system reports it.
std::string SystemDirectory();

struct DiskTotal {
    std::int64_t Free = 0;       // available to the calling user
    std::int64_t Total = 0;      // in all
    std::int64_t Available = 0;  // free in all
};
// The disk space of the disk that holds the folder; zeros when the system call fails, nothing for
// a name that holds a zero character.
std::optional<DiskTotal> DirDiskTotal(std::string_view dirName);
// The label of a volume root ("C:\"), cached after the first success; empty on failure (asked
// again next time).
std::string GetVolumeName(std::string_view volume);

// Has the shell make its small system image list, the icons of files and folders. The shell
// builds it at its first use, which takes long (some 80 ms under Wine): called on a task at the
// start, it is ready when the folder tree shows its first icon.
void PrepareSystemImageList();

// The size a window takes of the primary screen (see the portable Screensize).
ScreenExtent Screensize(int border, double width, double height);

// The user's templates folder, <Documents>\Kestrel\Templates, seeded from the resource folder's
// Templates when it holds no file.
std::string TemplatesFolder();
// The markdown renderer bound to the templates folder; a new one at every call.
data::MarkDown NewMarkDown();

// Sets or clears the hidden attribute, writing only when it changes; failures are ignored.
void SetFileHidden(const std::string& path, bool hidden);
// The address a web view shows for `url`: the rendered, hidden sibling of a markdown file, with
// the templates of `templatesFolder` (by default the user's templates folder).
std::string WebMarkdownURL(std::string_view url, bool textIsMD, std::string_view templatesFolder);
std::string WebMarkdownURL(std::string_view url, bool textIsMD);

}  // namespace kestrel
