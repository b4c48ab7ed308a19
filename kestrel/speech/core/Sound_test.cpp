/*
 * Tests the sound lookup on real folders and the folder dialogue with scripted answers. A fixture
 * builds fresh program, user and empty folders for each test that needs files and removes them
 * afterwards. The dialogue tests hand over the answers in the order the questions come, then check
 * the result, the stored folder and the questions asked.
 */
#include "kestrel/speech/core/Sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "data/Path.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class SoundFolders : public ::testing::Test {
  protected:
    SoundFolders() {
        static std::atomic<int> counter = 0;
        // The clock value and the counter together keep the folders of different tests and of test
        // runs at the same time apart.
        root_ = fs::temp_directory_path() /
                ("kestrel-sound-test-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                 std::to_string(counter++));
        fs::create_directories(root_ / "program");
        fs::create_directories(root_ / "user");
        fs::create_directories(root_ / "empty");
    }
    ~SoundFolders() override {
        // With an error code, remove_all reports a failed cleanup here instead of throwing out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string Dir(const char* name) const { return (root_ / name).string(); }
    void Touch(const char* dir, const char* name) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the test goes on. The content is a mere filler, as the lookup goes by file names.
        std::ofstream(root_ / dir / name) << "RIFF";
    }

    fs::path root_;
};

TEST_F(SoundFolders, UserSoundsReplaceProgramSoundsOfTheSameID) {
    Touch("program", "note.wav");
    Touch("program", "boip.wav");
    Touch("program", "LOUD.WAV");  // only lower-case extensions count
    Touch("program", "readme.txt");
    Touch("user", "boip.wav");
    SoundMap sounds = SoundFiles(Dir("program"), Dir("user"));
    // "boip" exists in both folders and must come with the user's path, while "note" keeps the
    // program's.
    EXPECT_EQ(sounds, (SoundMap{{"boip", data::JoinPath({Dir("user"), "boip.wav"})},
                                {"note", data::JoinPath({Dir("program"), "note.wav"})}}));
    EXPECT_EQ(SoundFiles(Dir("program"), " ").size(), 2u);
    EXPECT_EQ(SoundFiles(Dir("missing"), Dir("missing")).size(), 0u);
}

TEST(Sound, IDsBeginWithTheEmptyIDInNaturalOrderIgnoringCase) {
    // The map itself orders by bytes, which puts Boip and Ding10 before axish. The expected order
    // therefore shows that case is ignored and that 2 sorts before 10.
    SoundMap sounds{{"Ding10", "a"}, {"ding2", "b"}, {"axish", "c"}, {"Boip", "d"}};
    EXPECT_EQ(SoundFileIDs(sounds), (data::Strings{"", "axish", "Boip", "ding2", "Ding10"}));
    EXPECT_EQ(SoundFileIDs({}), (data::Strings{""}));
}

TEST_F(SoundFolders, ChoosingAFolderWithSoundsStoresItAndListsThem) {
    Touch("user", "boip.wav");
    // The first answer agrees to replace the current folder, the second is the folder chosen.
    auto asker =
        std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true, Dir("user")});
    std::string soundDir = Dir("program");
    EXPECT_TRUE(SelectSoundDirectory(soundDir, *asker));
    EXPECT_EQ(soundDir, Dir("user"));
    EXPECT_EQ(
        asker->Asked(),
        (std::vector<std::string>{
            "Confirm: Replace sound directory\r\n" + Dir("program"), "Dir: Use sound directory",
            "Note: new sounds are available for selection (after program restart)\r\n\r\n" +
                data::JoinPath({Dir("user"), "boip.wav"})}));
}

TEST_F(SoundFolders, AFolderWithoutSoundsNeedsConfirmation) {
    for (bool sure : {false, true}) {
        // With no current folder the question about replacing it is left out, so the script starts
        // with the folder and the confirmation is the second question.
        auto asker =
            std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{Dir("empty"), sure});
        std::string soundDir;
        EXPECT_EQ(SelectSoundDirectory(soundDir, *asker), sure);
        EXPECT_EQ(soundDir, sure ? Dir("empty") : "");
        EXPECT_EQ(asker->Asked()[1],
                  "Confirm: This directory does not contain any sound files.\r\nAre you Sure");
    }
}

TEST_F(SoundFolders, TheSameOrAMissingOrNoFolderChangesNothingSilently) {
    // In turn the current folder, one that does not exist, and a blank answer.
    for (std::string answer : {Dir("user"), Dir("missing"), std::string(" ")}) {
        auto asker =
            std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{true, answer});
        std::string soundDir = Dir("user");
        EXPECT_FALSE(SelectSoundDirectory(soundDir, *asker));
        EXPECT_EQ(soundDir, Dir("user"));
        // Just the confirmation and the folder choice: no note follows when nothing changes.
        EXPECT_EQ(asker->Asked().size(), 2u);
    }
    auto refuse = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false});
    std::string soundDir = Dir("user");
    EXPECT_FALSE(SelectSoundDirectory(soundDir, *refuse));
    // A refusal ends the dialogue before a folder is asked for.
    EXPECT_EQ(refuse->Asked().size(), 1u);
}

}  // namespace
}  // namespace kestrel
