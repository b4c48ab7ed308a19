/*
 * Checks the conclusions drawn from made-up process and window lists, so that nothing depends on
 * what runs on the machine. The start-up check gets its result directly, which lets a failed
 * listing be tried as easily as a found copy.
 */
#include "kestrel/common/core/ProcessList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// Process 7 is the program itself and 4 the other copy. With "kestrel.exe" for 4 the names differ
// in case and no longer match.
TEST(OtherCopyRunning, SameExecutableNameInAnotherProcess) {
    const std::vector<Process> two = {
        {4, 1, "Kestrel.exe"}, {9, 2, "explorer.exe"}, {7, 9, "Kestrel.exe"}};
    EXPECT_TRUE(OtherCopyRunning(two, 7));
    EXPECT_FALSE(OtherCopyRunning({{4, 1, "kestrel.exe"}, {7, 9, "Kestrel.exe"}}, 7));
    EXPECT_FALSE(OtherCopyRunning(two, 8));  // not listed
    EXPECT_FALSE(OtherCopyRunning({{4, 1, "__debug_bin.exe"}, {7, 9, "__debug_bin.exe"}}, 7));
}

// A found copy and a failed list must lead to the same question, and only the answer decides
// whether the program goes on.
TEST(CheckProcessActive, AsksWhenAnotherCopyRunsOrTheListFails) {
    const std::string question =
        "Confirm: Kestrel program already running !\n You risk overwriting bookings !\n Continue";
    const struct {
        data::Result<bool> running;
        std::vector<ScriptedAsker::Answer> answers;
        bool goesOn, asked;
    } cases[] = {
        {false, {}, true, false},
        {true, {true}, true, true},
        {true, {false}, false, true},
        {data::Fail("error retrieving process info."), {false}, false, true},
        {data::Fail("error retrieving process info."), {true}, true, true},
    };
    for (const auto& c : cases) {
        auto asker = std::make_shared<ScriptedAsker>(c.answers);
        const data::Status status = CheckProcessActive(c.running, *asker);
        EXPECT_EQ(status.has_value(), c.goesOn);
        if (!status) {
            EXPECT_EQ(status.error().Text(), "exe already running");
        }
        // With no other copy the user must not be disturbed at all.
        EXPECT_EQ(asker->Asked().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(asker->Asked()[0], question);
        }
    }
}

TEST(ProgramsOfWindows, DefaultFirstThenDistinctProgramsInNaturalOrder) {
    // The repeated notepad path is kept once, and the empty path, the PDF and the capital ".EXE"
    // drop out. APP2 precedes app10 because case is ignored and 2 is less than 10. The bare
    // "notepad.exe" sorts after the paths that begin with "C".
    EXPECT_EQ(ProgramsOfWindows("notepad.exe", {R"(C:\Windows\notepad.exe)", "", R"(C:\b\Zed.exe)",
                                                R"(C:\b\app10.exe)", R"(C:\b\APP2.exe)",
                                                R"(C:\Windows\notepad.exe)", R"(C:\x\LOUD.EXE)",
                                                R"(C:\x\doc.pdf)"}),
              (std::vector<std::string>{R"(C:\b\APP2.exe)", R"(C:\b\app10.exe)", R"(C:\b\Zed.exe)",
                                        R"(C:\Windows\notepad.exe)", "notepad.exe"}));
    EXPECT_EQ(ProgramsOfWindows("  ", {}), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrel
