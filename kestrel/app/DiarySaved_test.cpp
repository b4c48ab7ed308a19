// Kestrel.exe loads the diary of the test prefix's C:\Kestrel as it starts and writes it at its
// close: a diary that can't be read is told, set aside unchanged under its dated name, and
// replaced by an empty one (a first start without the folder: FirstStart_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/Path.h"
#include "data/Utf.h"
#include "kestrel/app/DiaryOnDisk_test.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryTestSupport.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::RegisteredRecordingVoice;

// The texts of a window of another process and of its children.
std::string WindowTexts(HWND window) {
    std::string texts;
    const auto add = [&texts](HWND part) {
        wchar_t text[2048] = {};
        ::SendMessageW(part, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
        texts += data::Utf8(text) + "\n";
    };
    add(window);
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            wchar_t text[2048] = {};
            ::SendMessageW(child, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
            *reinterpret_cast<std::string*>(data) += data::Utf8(text) + "\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Starts Kestrel.exe, lets the start-up's warning (when one is expected) be read and closed,
// closes the main window and waits for the end. Returns the warning's texts.
std::string StartAndClose(bool warned) {
    RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    std::string warning;
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel();
    if (!kestrel) return warning;
    if (warned) {
        HWND box = kestrel->WaitForWindow(L"Warning");
        EXPECT_TRUE(box) << "no warning";
        if (box) {
            warning = WindowTexts(box);
            ::PostMessageW(box, WM_CLOSE, 0, 0);
        }
    }
    HWND main = kestrel->WaitForWindow(L"QVN Kestrel");
    EXPECT_TRUE(main) << "no main window";
    if (main) ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);
    return warning;
}

TEST(KestrelDiary, AnUnreadableDiaryIsToldSetAsideUnchangedAndReplacedByAnEmptyOne) {
    PrivateDiaryFolder folder;
    fs::create_directories(data::Wide(kDiaryFolder));
    const std::string path = DiaryFilePath(std::string(kDiaryFolder));
    const std::string text = "a text file, not a diary\r\n";
    testing_support::WriteBytes(path, text);

    const std::string warning = StartAndClose(true);
    EXPECT_NE(warning.find("ERROR loading C:\\Kestrel\\Kestrel.Diary.kst"), std::string::npos)
        << warning;
    const std::vector<std::string> names = folder.Names();
    std::string copy;
    for (const std::string& name : names)
        if (name.starts_with("Kestrel.Diary#") && name.ends_with(".kst")) copy = name;
    ASSERT_FALSE(copy.empty()) << ::testing::PrintToString(names);
    EXPECT_NE(warning.find(copy), std::string::npos) << warning;
    EXPECT_EQ(testing_support::FileBytes(data::JoinPath(std::string(kDiaryFolder), copy)), text);
    const DiaryArchive archive = ReadArchive(path);
    EXPECT_EQ(archive.members, std::vector<std::string>{"Kestrel.json"});
    EXPECT_EQ(archive.text, testing_support::Tabbed(testing_support::kEmptyDiary));
}

}  // namespace
}  // namespace kestrel
