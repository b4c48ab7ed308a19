// Kestrel.exe at a first start, as a user starts it: in a settings folder of its own without a
// settings file, without the diary's folder, and without "Kestrel" in the user's Downloads folder.
// The program starts and closes once for the suite; each test looks at one thing that run left:
// what it said, the folder it made for the downloads, the diary it wrote.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/Path.h"
#include "data/Utf.h"
#include "kestrel/app/DiaryOnDisk_test.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryTestSupport.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

// What the one first start left, read before its folders were put back.
struct FirstStartSeen {
    DWORD process = 0;
    std::vector<std::string> spoken;
    bool downloadsFolder = false;
    bool diaryWritten = false;
    DiaryArchive diary;
};

class KestrelFirstStart : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        seen_ = std::make_unique<FirstStartSeen>();
        testing::RegisteredRecordingVoice voice;
        PrivateSettingsFolder settings;  // no settings file: the defaults, speech assist on
        PrivateDiaryFolder diaryFolder;
        const std::string downloads = SystemFolder(FOLDERID_Downloads);
        EXPECT_FALSE(downloads.empty());
        const std::filesystem::path folder(data::Wide(data::JoinPath(downloads, "Kestrel")));
        std::error_code ignored;
        std::filesystem::remove(folder, ignored);  // only when empty: nothing of the user's goes
        seen_->process = RunKestrelAndClose();
        if (seen_->process == 0) return;
        seen_->spoken = voice.Spoken(seen_->process);
        voice.Forget(seen_->process);
        seen_->downloadsFolder = !downloads.empty() && std::filesystem::is_directory(folder);
        const std::string diary = DiaryFilePath(std::string(kDiaryFolder));
        seen_->diaryWritten = std::filesystem::exists(data::Wide(diary));
        if (seen_->diaryWritten) seen_->diary = ReadArchive(diary);
    }
    static void TearDownTestSuite() { seen_.reset(); }
    void SetUp() override { ASSERT_NE(seen_->process, 0u) << "the first start did not run"; }

    static std::unique_ptr<FirstStartSeen> seen_;
};
std::unique_ptr<FirstStartSeen> KestrelFirstStart::seen_;

TEST_F(KestrelFirstStart, SaysStartingFirstAndStoppingThenStoppedAtAClose) {
    const std::vector<std::string>& spoken = seen_->spoken;
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken.front(), "Starting");
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()),
              (std::vector<std::string>{"Stopping", "Stopped"}));
}

// "Kestrel" in the user's Downloads folder is there once the program has started, for the TV
// guide, the weather charts and the web pictures that write into it.
TEST_F(KestrelFirstStart, MakesTheKestrelFolderInTheDownloadsFolder) {
    EXPECT_TRUE(seen_->downloadsFolder);
}

TEST_F(KestrelFirstStart, WithoutTheDiarysFolderWritesAnEmptyDiaryAtTheClose) {
    ASSERT_TRUE(seen_->diaryWritten) << DiaryFilePath(std::string(kDiaryFolder));
    EXPECT_EQ(seen_->diary.members, std::vector<std::string>{"Kestrel.json"});
    // The keys in their order, the lists null, the nine options false, one TAB a level.
    EXPECT_EQ(seen_->diary.text, testing_support::Tabbed(testing_support::kEmptyDiary));
}

}  // namespace
}  // namespace kestrel
