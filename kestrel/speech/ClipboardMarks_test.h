#pragma once
// Copies texts the way password managers do, for the tests of the clipboard's privacy marks.

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

namespace kestrel::testing {

inline HGLOBAL ClipboardBlock(const void* bytes, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// Puts the text on the clipboard, with the mark that excludes it from monitoring and with the
// clipboard-history flag when asked. False when the clipboard can't be opened.
inline bool CopyWithMarks(const std::wstring& text, bool excludeMark,
                          std::optional<DWORD> historyFlag) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT,
                     ClipboardBlock(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    if (excludeMark) {
        SetClipboardData(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"),
                         ClipboardBlock("", 1));
    }
    if (historyFlag) {
        SetClipboardData(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"),
                         ClipboardBlock(&*historyFlag, sizeof(DWORD)));
    }
    CloseClipboard();
    return true;
}

}  // namespace kestrel::testing
