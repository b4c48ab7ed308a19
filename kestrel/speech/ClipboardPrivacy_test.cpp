#include "kestrel/speech/ClipboardPrivacy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace kestrel {
namespace {

HGLOBAL Block(const void* bytes, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// Puts a text on the clipboard with the marks a password manager adds, then asks as the reader
// does.
bool Excluded(bool excludeMark, std::optional<DWORD> historyFlag) {
    EXPECT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t text[] = L"hunter2";
    SetClipboardData(CF_UNICODETEXT, Block(text, sizeof text));
    if (excludeMark) {
        SetClipboardData(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"),
                         Block("", 1));
    }
    if (historyFlag) {
        SetClipboardData(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"),
                         Block(&*historyFlag, sizeof(DWORD)));
    }
    CloseClipboard();
    EXPECT_TRUE(OpenClipboard(nullptr));
    bool excluded = ClipboardExcludedFromMonitoring();
    EmptyClipboard();
    CloseClipboard();
    return excluded;
}

// The reader used to read aloud and keep whatever was copied, passwords included.
TEST(ClipboardPrivacy, ContentMarkedByItsSourceIsExcluded) {
    EXPECT_FALSE(Excluded(false, std::nullopt));
    EXPECT_TRUE(Excluded(true, std::nullopt));
    EXPECT_TRUE(Excluded(false, DWORD{0}));
    EXPECT_FALSE(Excluded(false, DWORD{1}));
}

}  // namespace
}  // namespace kestrel
