#include "kestrel/speech/ClipboardPrivacy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "kestrel/speech/ClipboardMarks_test.h"

namespace kestrel {
namespace {

// Puts a text on the clipboard with the marks a password manager adds, then asks as the reader
// does.
bool Excluded(bool excludeMark, std::optional<DWORD> historyFlag) {
    EXPECT_TRUE(testing::CopyWithMarks(L"hunter2", excludeMark, historyFlag));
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
