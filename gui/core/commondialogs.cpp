/*
 * Shows the Windows file and folder dialogs from the fields of a FileDialog and writes the choice
 * back. The open and save variants share show, which fills an OPENFILENAMEW and answers true for
 * accepted, false for cancelled and a failure for a dialog error. The free functions prepare its
 * filter and flags and split the buffer of a multiple selection. ShowBrowseFolder uses the shell's
 * folder dialog instead, with OLE initialized around it.
 */
#include "gui/core/commondialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <filesystem>

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "win/ole32.h"
#include "win/user32.h"
#include "win/win.h"

namespace gui {

std::wstring filterBuffer(const std::string& filter) {
    std::wstring buffer = win::Wide(filter);
    for (auto& c : buffer)
        if (c == L'|') c = L'\0';
    // The first NUL ends the last pattern and the second ends the list: "Text|*.txt" becomes Text,
    // NUL, *.txt, NUL, NUL.
    buffer.push_back(L'\0');
    buffer.push_back(L'\0');
    return buffer;
}

std::vector<std::string> splitMultiSelection(const std::wstring& buffer) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start < buffer.size()) {
        std::size_t end = buffer.find(L'\0', start);
        if (end == std::wstring::npos) end = buffer.size();
        // An empty part marks the end of the list; the rest of the buffer is unused zeros.
        if (end == start) break;
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> paths;
    if (parts.size() == 1) {
        paths.push_back(win::Narrow(parts[0]));
    } else {
        // The parts "C:\d", "a.txt" and "b.txt" give "C:\d\a.txt" and "C:\d\b.txt". Without parts
        // the loop does not run and the result is empty.
        for (std::size_t i = 1; i < parts.size(); ++i)
            paths.push_back(win::Narrow((std::filesystem::path(parts[0]) / parts[i]).wstring()));
    }
    return paths;
}

DWORD fileDialogFlags(bool save, DWORD flags, bool showReadOnlyCB) {
    // A file to open must exist; a file to save into is often new.
    if (!save) flags |= OFN_FILEMUSTEXIST;
    if (!showReadOnlyCB) flags |= OFN_HIDEREADONLY;
    return flags;
}

data::Result<bool> FileDialog::show(FormBase* owner, bool save, DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner ? owner->Handle() : nullptr;
    // The structure keeps only pointers, so this and the other wide strings must live until the
    // dialog has returned.
    std::wstring filter = filterBuffer(Filter);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    std::wstring initialDir = win::Wide(InitialDirPath), title = win::Wide(Title);
    ofn.lpstrInitialDir = initialDir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = fileDialogFlags(save, flags | Flags, ShowReadOnlyCB);
    // Taken from the merged flags, so OFN_ALLOWMULTISELECT in the caller's Flags also sends the
    // result to FilePaths.
    bool multi = (ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    std::wstring file(multi ? 65536 : 1024, L'\0');
    if (!multi) {
        std::wstring initial = win::Wide(FilePath);
        // Leaves the last of the 1024 units for the closing NUL.
        initial.resize(std::min<std::size_t>(initial.size(), 1023));
        std::copy(initial.begin(), initial.end(), file.begin());
    }
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    BOOL ok = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (!ok) {
        // The dialog returns zero both for a cancel and for an error; only an error has a code
        // other than 0.
        DWORD code = ::CommDlgExtendedError();
        if (code == 0) return false;
        return data::Fail("Error " + std::to_string(code));
    }
    // Written back so that the next dialog starts with the filter the user chose.
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    if (multi)
        FilePaths = splitMultiSelection(file);
    else
        FilePath = win::Utf16PtrToString(file.c_str());
    return true;
}

data::Result<bool> FileDialog::ShowOpen(FormBase* owner) {
    return show(owner, false, 0);
}

data::Result<bool> FileDialog::ShowOpenMultiple(FormBase* owner) {
    return show(owner, false, OFN_ALLOWMULTISELECT | OFN_EXPLORER);
}

data::Result<bool> FileDialog::ShowSave(FormBase* owner) {
    return show(owner, true, 0);
}

namespace {
int CALLBACK browseCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM) {
    return AtSystemEntry<int>(0, [&] {
        if (msg == BFFM_SELCHANGED) {
            wchar_t path[MAX_PATH] = {};
            // Shell items without a file system path, such as virtual folders, can be selected in
            // the tree; OK stays disabled for them.
            BOOL hasPath =
                ::SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
            win::SendMessage(hwnd, BFFM_ENABLEOK, 0, hasPath && path[0] ? 1 : 0);
        }
        return 0;
    });
}
}  // namespace

data::Result<bool> FileDialog::ShowBrowseFolder(FormBase* owner) {
    // Declared before the item lists so that it is destroyed after them.
    win::OleInitializer ole;
    if (!ole.ok())
        return data::Fail("OleInitialize Error: " +
                          std::to_string(static_cast<long>(ole.result())));
    std::wstring initial = win::Wide(InitialDirPath);
    if (initial.size() > 259) initial.resize(259);
    // Stays null when InitialDirPath is empty. A folder given here becomes the root of the tree,
    // so the user cannot go above it.
    win::CoTaskMem<ITEMIDLIST> root;
    if (!initial.empty() &&
        FAILED(::SHParseDisplayName(initial.c_str(), nullptr, root.put(), 0, nullptr)))
        (void)root.put();  // the desktop
    std::wstring title = win::Wide(Title);
    BROWSEINFOW bi{};
    bi.hwndOwner = owner ? owner->Handle() : nullptr;
    bi.pidlRoot = root.get();
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_NEWDIALOGSTYLE;
    bi.lpfn = browseCallback;
    win::CoTaskMem<ITEMIDLIST> chosen;
    *chosen.put() = ::SHBrowseForFolderW(&bi);
    if (!chosen.get()) return false;
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(chosen.get(), path)) {
        // Drops the earlier path, which could otherwise pass for the new choice.
        FilePath.clear();
        return data::Fail("SHGetPathFromIDList failed");
    }
    FilePath = win::Utf16PtrToString(path);
    return !FilePath.empty();
}

}  // namespace gui
