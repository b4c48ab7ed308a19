/*
 * Checks the start and shutdown rules with lambdas that record their calls in a list, so that both
 * the order and the absence of calls can be compared. The program state is global: the shutdown
 * tests set it to Running beforehand and back to Starting at the end.
 */
#include "kestrel/shell/core/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Error.h"
#include "kestrel/common/core/ProgramState.h"

namespace kestrel {
namespace {

TEST(Startup, EditOnlyFile) {
    // Stands in for the disk: exactly one path counts as an existing file, so the folder C:\Data
    // is refused just as a missing file would be.
    auto exists = [](std::string_view path) { return path == R"(C:\Data\notes.txt)"; };
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool debug;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"an existing file", {R"(C:\Data\notes.txt)"}, false, R"(C:\Data\notes.txt)"},
        {"no argument", {}, false, std::nullopt},
        {"a folder or a missing file", {R"(C:\Data)"}, false, std::nullopt},
        {"two arguments", {R"(C:\Data\notes.txt)", "x"}, false, std::nullopt},
        {"debug mode ignores the arguments", {R"(C:\Data\notes.txt)"}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditOnlyFile(c.arguments, c.debug, exists), c.file) << c.what;
    }
}

TEST(Startup, RestorePrevSelection) {
    struct Case {
        std::string file, dir;
        std::vector<std::string> selected;
    };
    // With both names remembered the file wins and its trailing "!" is handed on unchanged. With
    // neither, nothing may be called at all.
    const Case cases[] = {
        {R"(C:\Data\a.pdf!)", R"(C:\Data)", {R"(file C:\Data\a.pdf!)"}},
        {"", R"(C:\Data)", {R"(dir C:\Data)"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        std::string file = c.file, dir = c.dir;
        std::vector<std::string> selected;
        // Builds one recorder for each target, so the entry shows which of the two functions was
        // called as well as the path: "dir C:\Data" for a folder.
        auto select = [&selected](const char* what) {
            return [&selected, what](std::string_view path) {
                selected.push_back(std::string(what) + " " + std::string(path));
            };
        };
        RestorePrevSelection(file, dir, select("file"), select("dir"));
        EXPECT_EQ(selected, c.selected) << c.file << c.dir;
        EXPECT_EQ(file, "");
        EXPECT_EQ(dir, c.file.empty() ? "" : c.dir);  // the folder waits when a file was chosen
    }
}

TEST(Startup, ShutdownSavesInOrderBetweenStoppingAndStopped) {
    std::vector<std::string> order;
    // Each entry also keeps the program state at the moment the step ran. Stopping prints as 3 and
    // Stopped as 4, so "books at 3" shows that the save ran before the state went to Stopped. New
    // values placed before these in ProgramState would change the expected texts.
    auto step = [&order](const char* name) {
        return [&order, name] {
            order.push_back(std::string(name) + " at " +
                            std::to_string(static_cast<int>(PsMain())));
        };
    };
    // PrintMemUsage is left empty on purpose: it has to be passed over without an entry and
    // without stopping the steps after it.
    ShutdownSteps steps{
        .SpeakAssist = [&order](std::string_view text) { order.emplace_back(text); },
        .SaveBooks = step("books"),
        .ExitMediaPlayer = step("media player"),
        .ExitMediaGuide = step("guides"),
        .SaveSettings = step("settings"),
        .SaveMails = step("mail"),
        .SaveDiary = step("diary"),
        .PrintMemUsage = {},  // not in this build
        .StartPendingUpdate = step("pending update"),
        .StopLog = step("log closed"),
    };
    SetPsMain(ProgramState::Running);
    RunShutdown(steps);
    EXPECT_EQ(order,
              (std::vector<std::string>{"Stopping", "books at 3", "media player at 3",
                                        "guides at 3", "settings at 3", "mail at 3", "diary at 3",
                                        "...Stopped", "pending update at 4", "log closed at 4"}));
    EXPECT_EQ(PsMain(), ProgramState::Stopped);
    SetPsMain(ProgramState::Starting);
}

// Regression: the program's shutdown ran without the books' save, and changed books were lost at
// every close. Steps without either required save are refused before anything runs.
TEST(Startup, ShutdownWithoutTheBooksOrTheSettingsSaveIsAFault) {
    struct Case {
        const char* what;
        bool books, settings;
    };
    const Case cases[] = {
        {"no books save", false, true},
        {"no settings save", true, false},
        {"neither", false, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> order;
        ShutdownSteps steps;
        steps.SpeakAssist = [&order](std::string_view text) { order.emplace_back(text); };
        // A step that is not given stays an empty function, which is what RunShutdown tests for.
        // The one that is given records itself, so a save run before the refusal would show in the
        // list.
        if (c.books) steps.SaveBooks = [&order] { order.emplace_back("books"); };
        if (c.settings) steps.SaveSettings = [&order] { order.emplace_back("settings"); };
        SetPsMain(ProgramState::Running);
        EXPECT_THROW(RunShutdown(steps), data::Fault) << c.what;
        // Even the spoken "Stopping" must be missing, and the state must still be Running: the
        // refusal comes before the first visible effect.
        EXPECT_TRUE(order.empty()) << c.what;
        EXPECT_EQ(PsMain(), ProgramState::Running) << c.what;
    }
    // The refused shutdown leaves the state at Running, so it is set back here for the tests that
    // follow.
    SetPsMain(ProgramState::Starting);
}

}  // namespace
}  // namespace kestrel
