/*
 * Wraps the Windows calls for windows, files, volumes and shell folders, taking and returning
 * narrow strings where Windows wants wide ones. The window searches start from handle lists
 * gathered by one enumeration callback and then filter them by process, visibility, caption or
 * class. Failures come back as plain values such as an empty string, a null handle or false, so
 * callers check the result. Brushes and volume names are cached for the life of the process, each
 * map behind its own mutex. The template functions build on one another, from the Documents folder
 * up to the URL of a rendered page.
 */
#include "kestrel/common/WindowsShell.h"

#include <shellapi.h>
#include <shlobj.h>

#include <map>
#include <mutex>

#include "data/Path.h"
#include "data/WildCard.h"
#include "gui/core/application.h"
#include "kestrel/common/core/ProcessList.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "win/handles.h"
#include "win/ole32.h"
#include "win/win.h"

namespace kestrel {

namespace {

std::mutex mainWindowHandlesLock;
std::mutex brushCacheLock;
std::map<COLORREF, HBRUSH> brushCache;
std::mutex volumeNamesLock;
std::map<std::string, std::string> volumeNames;

// The LPARAM carries the address of the caller's vector, which is valid because both enumerations
// finish before their callers return. TRUE asks for the next window, whereas FALSE would end the
// walk.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    return gui::AtSystemEntry(FALSE, [&] {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    });
}

// A caption longer than 511 characters is cut to fit the buffer. A length of 0 means either no
// caption or a failed call, and both give an empty string.
std::string WindowText(HWND window) {
    wchar_t text[512];
    const int length = ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return length > 0 ? win::Narrow(std::wstring_view(text, static_cast<std::size_t>(length)))
                      : std::string();
}

std::string ClassName(HWND window) {
    wchar_t text[256];
    const int length = ::GetClassNameW(window, text, static_cast<int>(std::size(text)));
    return length > 0 ? win::Narrow(std::wstring_view(text, static_cast<std::size_t>(length)))
                      : std::string();
}

// A wide string passed by c_str() ends at its first zero for Windows, so a name with a zero inside
// would silently ask about a shorter path. Callers refuse such names first.
bool HoldsZero(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

}  // namespace

// The list covers the top-level windows, hidden and owned ones included; narrowing it down is left
// to IsMainWindow.
std::vector<HWND> MainWindowHandles() {
    std::lock_guard lock(mainWindowHandlesLock);
    std::vector<HWND> windows;
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// A window that has gone leaves the process id at 0. The limited query right is enough for reading
// the path and is granted for more processes than full query access.
std::string ExecutableHWND(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == 0) return {};
    win::KernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    wchar_t path[1000];
    DWORD size = static_cast<DWORD>(std::size(path));
    // On the way in, size is the room in the buffer; on the way out, it is the length of the path
    // without the closing zero.
    if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size) || size == 0) return {};
    return win::Narrow(std::wstring_view(path, size));
}

// An owned window, such as a typical dialog, does not count even when it is visible.
bool IsMainWindow(HWND window) {
    return ::IsWindowVisible(window) && !::GetWindow(window, GW_OWNER) && !::GetParent(window);
}

HWND ProcessMainWindow(std::uint32_t pid) {
    for (HWND window : MainWindowHandles()) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == pid && IsMainWindow(window)) return window;
    }
    return nullptr;
}

// One entry is added per window, so a program with three windows appears three times and a process
// that can't be opened gives an empty string. ProgramsOfWindows receives the list in that raw
// form.
std::vector<std::string> ListPathRunningExe(std::string_view defaultApp) {
    std::vector<std::string> paths;
    for (HWND window : MainWindowHandles())
        paths.push_back(ExecutableHWND(window));
    return ProgramsOfWindows(defaultApp, paths);
}

// Compares client areas, without borders and title bars. Each rectangle starts in its own window's
// coordinates and is moved to screen coordinates as two points, since the two could not be
// compared otherwise. Areas that merely touch, such as 0 to 100 and 100 to 200, do not overlap.
bool AreOverlappingWindows(HWND first, HWND second) {
    RECT a{}, b{};
    if (!::GetClientRect(first, &a) || !::GetClientRect(second, &b)) return false;
    if (!::MapWindowPoints(first, nullptr, reinterpret_cast<POINT*>(&a), 2) &&
        ::GetLastError() != 0) {
        return false;
    }
    if (!::MapWindowPoints(second, nullptr, reinterpret_cast<POINT*>(&b), 2) &&
        ::GetLastError() != 0) {
        return false;
    }
    RECT common{};
    return ::IntersectRect(&common, &a, &b) && common.right > common.left &&
           common.bottom > common.top;
}

bool IsWindowMinimized(HWND window) {
    return window && (::GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZE) != 0;
}

bool CopyScrollPos(HWND fromWindow, HWND toWindow, bool horizontal) {
    const int bar = horizontal ? SB_HORZ : SB_VERT;
    SCROLLINFO from{sizeof from, SIF_RANGE | SIF_POS}, to{sizeof to, SIF_RANGE | SIF_POS};
    if (!::GetScrollInfo(fromWindow, bar, &from) || !::GetScrollInfo(toWindow, bar, &to))
        return false;
    // With different ranges the same position would mean different places in the two windows, so
    // nothing is moved.
    if (from.nMax != to.nMax) return false;
    const UINT message = horizontal ? WM_HSCROLL : WM_VSCROLL;
    bool sent = false;
    // The target is moved by line messages so that it scrolls its own contents, one message per
    // step of difference. From position 4 to 7 this sends three steps forward, and the second loop
    // then does nothing because 4 is not above 7. Equal positions send nothing, and the result is
    // false.
    for (int position = to.nPos; position < from.nPos; ++position, sent = true)
        ::SendMessageW(toWindow, message, horizontal ? SB_LINERIGHT : SB_LINEDOWN, 0);
    for (int position = to.nPos; position > from.nPos; --position, sent = true)
        ::SendMessageW(toWindow, message, horizontal ? SB_LINELEFT : SB_LINEUP, 0);
    return sent;
}

// The cache owns the brushes, so callers use them without deleting them. A new colour starts as a
// null entry; the type check also replaces a handle that has stopped being a brush.
HBRUSH BrushColor(COLORREF color) {
    std::lock_guard lock(brushCacheLock);
    HBRUSH& brush = brushCache[color];
    if (!brush || ::GetObjectType(brush) != OBJ_BRUSH) brush = ::CreateSolidBrush(color);
    return brush;
}

// The enumeration also visits children of children, so the list holds descendants at any depth,
// not just direct children.
std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> windows;
    ::EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The window itself is tested first and must match both patterns. Then each listed window is
// searched with a depth one smaller, and the first match ends the search. A depth of 0 tests the
// given window alone.
HWND FindWindow(HWND window, std::string_view caption, std::string_view className,
                int searchDepth) {
    if (data::IsWildcardIC(WindowText(window), caption) &&
        data::IsWildcardIC(ClassName(window), className)) {
        return window;
    }
    if (searchDepth <= 0) return nullptr;
    for (HWND child : ChildWindows(window))
        if (HWND found = FindWindow(child, caption, className, searchDepth - 1)) return found;
    return nullptr;
}

// The returned number is not a real handle: a value above 32 means success, and smaller ones are
// error codes.
std::intptr_t FileShellExecute(HWND owner, std::string_view operation, std::string_view fileName) {
    const auto result = ::ShellExecuteW(owner, win::Wide(operation).c_str(),
                                        win::Wide(fileName).c_str(), L"", nullptr, SW_SHOW);
    return reinterpret_cast<std::intptr_t>(result);
}

int FileShowProperties(HWND owner, std::string_view fileName) {
    // Kept in a variable because info stores only a pointer to the text, which has to stay valid
    // through the call.
    const std::wstring file = win::Wide(fileName);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Lets the shell find verbs supplied by an item's shortcut menu, which is where "properties"
    // comes from.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = owner;
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOW;
    return ::ShellExecuteExW(&info);
}

std::intptr_t OpenWebsite(std::string_view url) {
    return FileShellExecute(nullptr, "open", url);
}

std::string SystemFolder(const KNOWNFOLDERID& folder) {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(folder, 0, nullptr, &path);
    std::string text = SUCCEEDED(result) && path ? win::Utf16PtrToString(path) : std::string();
    ::CoTaskMemFree(path);
    return text;
}

std::string SystemDirectory() {
    wchar_t path[MAX_PATH * 2];
    const UINT length = ::GetSystemDirectoryW(path, static_cast<UINT>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return {};
    return win::Narrow(std::wstring_view(path, length));
}

std::optional<DiskTotal> DirDiskTotal(std::string_view dirName) {
    if (HoldsZero(dirName)) return std::nullopt;
    ULARGE_INTEGER free{}, total{}, available{};
    DiskTotal disk;
    if (::GetDiskFreeSpaceExW(win::Wide(dirName).c_str(), &free, &total, &available)) {
        disk.Free = static_cast<std::int64_t>(free.QuadPart);
        disk.Total = static_cast<std::int64_t>(total.QuadPart);
        disk.Available = static_cast<std::int64_t>(available.QuadPart);
    }
    return disk;
}

std::string GetVolumeName(std::string_view volume) {
    if (HoldsZero(volume)) return {};
    {
        std::lock_guard lock(volumeNamesLock);
        const auto found = volumeNames.find(std::string(volume));
        if (found != volumeNames.end()) return found->second;
    }
    wchar_t label[100] = {};
    if (!::GetVolumeInformationW(win::Wide(volume).c_str(), label, 100, nullptr, nullptr, nullptr,
                                 nullptr, 0)) {
        return {};
    }
    std::string name = win::Utf16PtrToString(label);
    std::lock_guard lock(volumeNamesLock);
    volumeNames.insert_or_assign(std::string(volume), name);
    return name;
}

void PrepareSystemImageList() {
    const win::OleInitializer ole;
    SHFILEINFOW info{};
    // Any existing path will do: the list is made for the first one asked about.
    wchar_t windows[MAX_PATH];
    const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
    (void)::SHGetFileInfoW(length > 0 && length < MAX_PATH ? windows : L"C:\\", 0, &info,
                           sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
}

ScreenExtent Screensize(int border, double width, double height) {
    win::WindowDC screen(nullptr);
    const int screenWidth = screen ? ::GetDeviceCaps(screen.get(), HORZRES) : 0;
    const int screenHeight = screen ? ::GetDeviceCaps(screen.get(), VERTRES) : 0;
    return kestrel::Screensize(screenWidth, screenHeight, border, width, height);
}

std::string TemplatesFolder() {
    const std::string folder =
        data::JoinPath(SystemFolder(FOLDERID_Documents), "Kestrel", "Templates");
    SeedTemplatesFolder(folder, ResourceFile("Templates"));
    return folder;
}

data::MarkDown NewMarkDown() {
    return data::NewMarkDown(TemplatesFolder());
}

void SetFileHidden(const std::string& path, bool hidden) {
    const std::wstring file = win::Wide(path);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    const DWORD wanted =
        hidden ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
    if (wanted != attributes) ::SetFileAttributesW(file.c_str(), wanted);
}

std::string WebMarkdownURL(std::string_view url, bool textIsMD, std::string_view templatesFolder) {
    return kestrel::WebMarkdownURL(url, textIsMD, templatesFolder,
                                   [](const std::string& path) { SetFileHidden(path, true); });
}

std::string WebMarkdownURL(std::string_view url, bool textIsMD) {
    return WebMarkdownURL(url, textIsMD, TemplatesFolder());
}

}  // namespace kestrel
