/*
 * Checks the quoting, the joined command line, the search folders and the program lookup, mostly
 * through tables of inputs and the exact text expected. A set of paths plays the file system, so
 * the results don't depend on the machine the tests run on.
 */
#include "kestrel/common/core/CommandLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(QuoteArgument, KeepsWhatTheArgumentRulesReadBackWhole) {
    const struct {
        std::string argument, quoted;
    } cases[] = {
        {"plain", "plain"},
        {R"(C:\x\y)", R"(C:\x\y)"},
        {R"(trailing\)", R"(trailing\)"},  // no blank: backslashes are literal
        {"", R"("")"},
        {"a b", R"("a b")"},
        {"tab\there", "\"tab\there\""},
        {R"(c"d)", R"("c\"d")"},
        {R"(e\)", R"(e\)"},
        {R"(e f\)", R"("e f\\")"},
        {R"(g\"h)", R"("g\\\"h")"},
        {R"(back\\ slashes)", R"("back\\ slashes")"},
        {R"(C:\My Files\)", R"("C:\My Files\\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
}

TEST(CommandLineOf, QuotesTheProgramAndEachArgument) {
    EXPECT_EQ(CommandLineOf(R"(C:\Program Files\x.exe)", {"a b", R"(c"d)", R"(e\)"}),
              R"("C:\Program Files\x.exe" "a b" "c\"d" e\)");
    // Without arguments no blank may follow the program.
    EXPECT_EQ(CommandLineOf(R"(C:\x.exe)", {}), R"("C:\x.exe")");
}

// Of the seven PATH entries only two survive. The dot, the empty entry, bin and the network share
// aren't drive paths, and C:\WINDOWS\system32 equals the system folder apart from its case.
TEST(ProgramSearchFolders, DropsEntriesThatWouldMeanTheWorkingFolder) {
    EXPECT_EQ(
        ProgramSearchFolders(R"(C:\Kestrel)", R"(C:\windows\system32)", R"(C:\windows)",
                             R"(.;C:\Tools;;"C:\Quoted Dir";bin;C:\WINDOWS\system32;\\host\share)"),
        (std::vector<std::string>{R"(C:\Kestrel)", R"(C:\windows\system32)", R"(C:\windows)",
                                  R"(C:\Tools)", R"(C:\Quoted Dir)"}));
}

TEST(ResolveProgram, FindsFullPathsAndNeverTheWorkingFolder) {
    // C:\Data\tool.exe lies in no search folder. It is there to show that neither tool nor a
    // relative path reaches it.
    const std::set<std::string> files = {
        R"(C:\windows\system32\cmd.exe)", R"(C:\Tools\tool.com)",
        R"(C:\Tools\ffmpeg.exe)",         R"(C:\Data\tool.exe)",
        R"(C:\Kestrel\youtube-dl.exe)",   R"(D:\x\run.exe)",
    };
    const auto isFile = [&](const std::string& path) { return files.contains(path); };
    const std::vector<std::string> folders = {R"(C:\Kestrel)", R"(C:\windows\system32)",
                                              R"(C:\Tools)"};
    // For cmd, the three forms miss in C:\Kestrel, then the bare name misses in the system folder
    // and the .exe form is found there.
    const struct {
        std::string program, resolved;
    } cases[] = {
        {"cmd.exe", R"(C:\windows\system32\cmd.exe)"},
        {"cmd", R"(C:\windows\system32\cmd.exe)"},
        {"CMD.exe ", ""},  // the fake file system is case-sensitive; Windows' isn't
        {"tool", R"(C:\Tools\tool.com)"},
        {"youtube-dl.exe", R"(C:\Kestrel\youtube-dl.exe)"},
        {R"(D:\x\run.exe)", R"(D:\x\run.exe)"},
        {R"(D:\x\run)", R"(D:\x\run.exe)"},
        {R"("D:\x\run.exe")", R"(D:\x\run.exe)"},
        {R"(D:\x\missing.exe)", ""},
        {R"(Data\tool.exe)", ""},  // relative: would be looked up in the working folder
        {R"(.\tool.exe)", ""},
        {R"(\\host\share\tool.exe)", ""},
        {"C:tool.exe", ""},
        {"unknown.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveProgram(c.program, folders, isFile), c.resolved) << c.program;
}

}  // namespace
}  // namespace kestrel
