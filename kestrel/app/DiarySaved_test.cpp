// Kestrel.exe loads the diary of the test prefix's C:\Kestrel as it starts and writes it at its
// close: a first start without the folder leaves an empty diary, and a diary that can't be read is
// told, set aside unchanged under its dated name, and replaced by an empty one.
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
#include "data/Zip.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryTestSupport.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::RegisteredRecordingVoice;

// The diary's folder, emptied away for the test; what was there is put back afterwards.
class PrivateDiaryFolder {
  public:
    PrivateDiaryFolder() : folder_(data::Wide(kDiaryFolder)), kept_(folder_) {
        kept_ += L".kept-by-diary-tests";
        std::error_code ignored;
        fs::remove_all(kept_, ignored);
        if (fs::exists(folder_)) fs::rename(folder_, kept_);
    }
    ~PrivateDiaryFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        if (fs::exists(kept_)) fs::rename(kept_, folder_, ignored);
    }
    PrivateDiaryFolder(const PrivateDiaryFolder&) = delete;
    PrivateDiaryFolder& operator=(const PrivateDiaryFolder&) = delete;

    // The folder's file names.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ignored))
            names.push_back(data::Utf8(entry.path().filename().wstring()));
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path folder_, kept_;
};

// The archive's member names and the text of its only member.
struct DiaryArchive {
    std::vector<std::string> members;
    std::string text;
};
DiaryArchive ReadArchive(const std::string& path) {
    DiaryArchive archive;
    auto reader = data::ZipReader::Open(testing_support::FileBytes(path));
    if (!reader) return archive;
    for (const data::ZipEntry& entry : reader->Entries())
        archive.members.push_back(entry.Name);
    if (archive.members.size() == 1) archive.text = reader->Read(reader->Entries()[0]).value_or("");
    return archive;
}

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

TEST(KestrelDiary, AFirstStartWithoutTheFolderWritesAnEmptyDiaryAtTheClose) {
    PrivateDiaryFolder folder;
    (void)StartAndClose(false);
    const std::string path = DiaryFilePath(std::string(kDiaryFolder));
    ASSERT_TRUE(fs::exists(data::Wide(path))) << path;
    const DiaryArchive archive = ReadArchive(path);
    EXPECT_EQ(archive.members, std::vector<std::string>{"Kestrel.json"});
    // The keys in their order, the lists null, the nine options false, one TAB a level.
    EXPECT_EQ(archive.text, testing_support::Tabbed(testing_support::kEmptyDiary));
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
