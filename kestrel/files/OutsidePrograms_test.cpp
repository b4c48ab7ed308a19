#include "kestrel/files/OutsidePrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "data/FileOps.h"
#include "data/Path.h"
#include "data/Utf.h"
#include "kestrel/files/core/ClipboardTestSetup_test.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing_support::ClipboardSetup;

// Whether Wine's recycle bin holds a name: it lands in the trash of the Linux user's HOME, with a
// suffix when the name is there already. The test's environment points HOME at a folder of its
// own and names it in KESTREL_TEST_HOME (Wine does not pass HOME on); without it nothing is
// checked.
// Wine sends to its trash only when the trash folders exist (it does not make them).
void MakeTrash() {
    const char* home = std::getenv("KESTREL_TEST_HOME");
    if (!home || home[0] != '/') return;
    for (const char* part : {"files", "info"})
        (void)data::MakeDirs("Z:" + std::string(home) + "/.local/share/Trash/" + part);
}

std::optional<bool> InTrash(std::string_view name) {
    const char* home = std::getenv("KESTREL_TEST_HOME");
    if (!home || home[0] != '/') return std::nullopt;
    const data::Result<std::vector<data::DirEntry>> trash =
        data::ListDirectory("Z:" + std::string(home) + "/.local/share/Trash/files");
    if (!trash) return false;
    for (const data::DirEntry& entry : *trash) {
        if (entry.Name.rfind(name, 0) == 0) return true;
    }
    return false;
}

TEST(RecycleBin, FilesAndFoldersWithQuotesInTheirNames) {
    ClipboardSetup setup;
    data::Dir* dir = setup.Enter("");
    setup.temp.Write("it's.txt", "quote");
    setup.temp.MakeDirs(
        "Trip \xE2\x80\x98"
        "24\xE2\x80\x99");
    setup.temp.Write(
        "Trip \xE2\x80\x98"
        "24\xE2\x80\x99/photo.jpg",
        "jpg");
    setup.rules->recycler = RecyclePath;
    MakeTrash();
    const std::string quoted = setup.temp / "it's.txt";
    FileData().SetLabel(quoted, "red");
    (void)dir->Refresh(0);
    data::File* file = dir->FindFile("it's", "txt", false);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Trash());
    EXPECT_FALSE(file->Exists());
    EXPECT_FALSE(fs::exists(setup.temp.Fs("it's.txt")));
    EXPECT_EQ(FileData().Label(quoted), "red") << "the recycle bin keeps the label";

    data::Dir* trip = dir->FindDir(
        "Trip \xE2\x80\x98"
        "24\xE2\x80\x99");
    ASSERT_NE(trip, nullptr);
    (void)trip->Refresh(0);
    ASSERT_TRUE(trip->Trash());
    EXPECT_FALSE(trip->Exists());
    EXPECT_TRUE(trip->Files().empty());
    EXPECT_FALSE(data::DirExists(trip->Title.View()));
    const std::string tripName =
        "Trip \xE2\x80\x98"
        "24\xE2\x80\x99";
    EXPECT_NE(InTrash("it's.txt"), std::optional<bool>(false));
    EXPECT_NE(InTrash(tripName), std::optional<bool>(false));

    setup.temp.Write("gone.txt");
    FileData().SetLabel(setup.temp / "gone.txt", "blue");
    setup.rules->permanentDelete = true;
    (void)dir->Refresh(0);
    ASSERT_TRUE(dir->FindFile("gone", "txt", false)->Trash());
    EXPECT_EQ(FileData().Label(setup.temp / "gone.txt"), "");
    FileData().SetLabel(quoted, "");
}

// Where the bin cannot take a file the shell would delete it for good unasked: the recycling
// either lands the file in the bin or fails and leaves it where it was, for the user to decide.
TEST(RecycleBin, AFileTheBinCannotTakeStaysWhereItWas) {
    const char* home = std::getenv("KESTREL_TEST_HOME");
    if (!home || home[0] != '/') GTEST_SKIP() << "no home of the test's own";
    const std::string trash = "Z:" + std::string(home) + "/.local/share/Trash";
    std::error_code ignored;
    fs::remove_all(fs::path(data::Wide(trash)), ignored);
    ClipboardSetup setup;
    setup.temp.Write("kept.txt", "kept");
    const std::string path = setup.temp / "kept.txt";
    const data::Status recycled = RecyclePath(path, false);
    const bool inBin = InTrash("kept.txt").value_or(false);
    MakeTrash();
    if (recycled) {
        EXPECT_TRUE(inBin) << "recycled, yet not in the bin: deleted for good";
    } else {
        EXPECT_TRUE(data::FileExists(path)) << recycled.error().Message();
    }
}

// A folder moved by the real copy program: three files in two subfolders.
class Xcopy : public ::testing::Test {
  protected:
    void SetUp() override {
        source_ = setup_.MakeTripAndTarget();
        ClipboardSeams seams;
        seams.currentDir = [this] { return setup_.currentDir; };
        seams.runProgram = [](std::string_view program, const std::vector<std::string>& args) {
            data::Result<std::string> output = RunHidden(program, args);
            return output ? *output : output.error().Text();
        };
        setup_.clipboard =
            std::make_unique<FileClipboard>(setup_.tree, *setup_.asker, std::move(seams));
    }
    std::string PasteCut(std::string switches) {
        setup_.clipboard->copySwitches = std::move(switches);
        setup_.clipboard->CutCurrentDir();
        setup_.Enter("Target");
        setup_.clipboard->PasteDir();
        const std::vector<std::string> notes = setup_.Notes();
        return notes.size() == 1 ? notes[0] : "notes: " + std::to_string(notes.size());
    }

    ClipboardSetup setup_;
    data::Dir* source_ = nullptr;
};

TEST_F(Xcopy, CutWithSwitchesThatCopyTheWholeTree) {
    const std::string note = PasteCut("/E/V/Y/I/H/R/K/F");
    EXPECT_EQ(note.rfind("MOVE DIR: done\r\n", 0), 0u) << note;
    EXPECT_NE(note.find("\r\nremoved: " + source_->Title.Str()), std::string::npos) << note;
    EXPECT_FALSE(fs::exists(setup_.temp.Fs("Trip")));
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Target/Trip/a/b/three.txt")));
}

TEST_F(Xcopy, CutWithTheDefaultSwitchesKeepsTheSourceWhenFilesAreMissing) {
    const std::string note = PasteCut(FileClipboard(setup_.tree, *setup_.asker, {}).copySwitches);
    if (note.rfind("MOVE DIR: done", 0) == 0) GTEST_SKIP() << "this xcopy copies the whole tree";
    EXPECT_EQ(note.rfind("MOVE DIR: failed or source file altered during copy, check result "
                         "manually please\r\n",
                         0),
              0u)
        << note;
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Trip/a/b/three.txt")));
    EXPECT_TRUE(fs::exists(setup_.temp.Fs("Trip/one.txt")));
}

TEST(RunHidden, QuotesArguments) {
    EXPECT_EQ(QuotedArgument(L"plain"), L"plain");
    EXPECT_EQ(QuotedArgument(L"C:\\a b\\c"), L"\"C:\\a b\\c\"");
    EXPECT_EQ(QuotedArgument(L"say \"hi\""), L"\"say \\\"hi\\\"\"");
    EXPECT_EQ(QuotedArgument(L"end\\ x\\"), L"\"end\\ x\\\\\"");
    EXPECT_EQ(QuotedArgument(L""), L"\"\"");
}

TEST(RunHidden, ProgramThatIsNotThere) {
    EXPECT_FALSE(RunHidden("kestrel-no-such-program.exe", {}));
}

}  // namespace
}  // namespace kestrel
