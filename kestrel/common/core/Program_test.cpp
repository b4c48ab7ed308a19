/*
 * Checks how shortcuts are validated, sorted and turned into commands. Validation runs against a
 * real temporary folder with one existing file, and a scripted asker supplies the answers and
 * records what was asked. The other tests work on plain strings and need no files.
 */
#include "kestrel/common/core/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
  protected:
    // The content doesn't matter: the file has to exist so that Validate accepts its path without
    // asking.
    void SetUp() override { std::ofstream(existing_) << "x"; }

    // Declared first because the two members below are initialised from it.
    TemporaryFolder temporary_{"kestrel-program"};
    fs::path folder_ = temporary_.Path();
    std::string existing_ = temporary_ / "tool.exe";
};

TEST_F(ProgramTest, ValidateNormalisesTheIDAndTellsEachRefusal) {
    // One byte over the limit of 40; the row with 40 times 'b' sits exactly on it and passes.
    const std::string longID(41, 'a');
    // In "  Été_1 " the accented letters are not ASCII and separate words like blanks do, which
    // leaves "t _1". A blank ID is refused and stays as it was typed.
    const struct {
        std::string id, title;
        bool accepted;
        std::string storedID, note;
    } cases[] = {
        {"Notepad++", existing_, true, "Notepad", ""},
        {"My calc-2 (new)", existing_, true, "My calc 2 new", ""},
        {"  Été_1 ", existing_, true, "t _1", ""},
        {std::string(40, 'b'), existing_, true, std::string(40, 'b'), ""},
        {longID, existing_, false, longID, "Note: Invalid program.ID (max 40 long)"},
        {"", existing_, false, "", "Note: Missing program.ID"},
        {"  ", existing_, false, "  ", "Note: Missing program.ID"},
        {"Calc", " ", false, "Calc", "Note: Missing program.Path"},
        {"Calc", folder_.string(), false, "Calc", ""},  // a folder is no program: asked, No
    };
    for (const auto& c : cases) {
        // The one scripted answer is No, so a path that leads to the question is refused.
        auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{false});
        Program program{c.id, c.title};
        EXPECT_EQ(Validate(program, *asker), c.accepted) << c.id;
        EXPECT_EQ(program.ID, c.storedID) << c.id;
        const auto asked = asker->Asked();
        // The folder row has no expected note: its question is not compared here, and the wording
        // is checked in the next test.
        if (!c.note.empty()) {
            EXPECT_EQ(asked, std::vector<std::string>{c.note}) << c.id;
        }
    }
}

TEST_F(ProgramTest, AMissingPathIsSavedOnlyWhenTheUserAgrees) {
    for (bool answer : {true, false}) {
        auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{answer});
        Program program{"Calendar", "calendar.exe"};
        EXPECT_EQ(Validate(program, *asker), answer);
        EXPECT_EQ(asker->Asked(),
                  std::vector<std::string>{
                      "Confirm: Program [calendar.exe] not found, Save shortcut anyway"});
    }
}

TEST(SortPrograms, NaturalOrderIgnoringCaseThenPaths) {
    // "B2" comes before "b10" because 2 is less than 10 and case is ignored; the two "a" entries
    // are told apart by path, "b" before "z".
    std::vector<Program> programs = {{"b10", "x"}, {"B2", "y"}, {"a", "z"}, {"a", "b"}};
    SortPrograms(programs);
    EXPECT_EQ(programs, (std::vector<Program>{{"a", "b"}, {"a", "z"}, {"B2", "y"}, {"b10", "x"}}));
}

TEST(ProgramCommand, ProgramsStartThemselvesOtherPathsOpenInTheShell) {
    EXPECT_EQ(ProgramCommand({"Calc", "calc.exe"}), (ViewCommand{"", "calc.exe", {}}));
    // The trailing blank and the capitals still count as ".exe", and the path is passed on
    // unchanged.
    EXPECT_EQ(ProgramCommand({"Calc", R"(C:\Tools\X.EXE )"}),
              (ViewCommand{"", R"(C:\Tools\X.EXE )", {}}));
    EXPECT_EQ(ProgramCommand({"Doc", R"(C:\x\report.pdf)"}),
              (ViewCommand{"open", "", {R"(C:\x\report.pdf)"}}));
}

TEST(RegionalSettingsCommand, UsesTheSystemFolderItIsGiven) {
    EXPECT_EQ(RegionalSettingsCommand(R"(D:\Win\System32)"),
              (ViewCommand{"",
                           R"(D:\Win\System32\rundll32.exe)",
                           {R"(D:\Win\System32\shell32.dll,Control_RunDLL)",
                            R"(D:\Win\System32\intl.cpl)"}}));
    // A system folder that ends with a backslash gets no second one.
    EXPECT_EQ(RegionalSettingsFile(R"(D:\Win\System32\)"), R"(D:\Win\System32\intl.cpl)");
}

}  // namespace
}  // namespace kestrel
