/*
 * Fills templates for sample paths and compares the lines, the joined content and the batch file's
 * path with exact texts. The last test writes to a temporary folder, once with success and once
 * without.
 */
#include "kestrel/tools/core/BatchText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/Path.h"

namespace kestrel {
namespace {

using Lines = std::vector<std::string>;

Lines SearchLines(std::string_view commandTemplate, int number, std::string_view path) {
    return FillCommandLines(commandTemplate, SearchTemplateValues(number, path));
}

TEST(BatchText, PlainNamesGiveTheLinesOfTheExample) {
    // Two placeholders stand side by side around "_": after "@nr@" is filled the scan goes on
    // behind its closing "@", so "@fileIDE@" is still found and file 1 gives "1_a.jpg".
    const std::string commandTemplate = R"(copy @file@ E:\Saved\@nr@_@fileIDE@;echo done)";
    Lines lines = SearchLines(commandTemplate, 1, R"(C:\Photos\a.JPG)");
    const Lines second = SearchLines(commandTemplate, 2, R"(C:\Photos\b.png)");
    lines.insert(lines.end(), second.begin(), second.end());
    EXPECT_EQ(BatchFileContent(lines),
              "copy C:\\Photos\\a.JPG E:\\Saved\\1_a.jpg\r\n"
              "echo done\r\n"
              "copy C:\\Photos\\b.png E:\\Saved\\2_b.png\r\n"
              "echo done\r\n"
              "pause");
    EXPECT_EQ(BatchFilePath(R"(C:\Photos)", "Copy to stick!"), R"(C:\Photos\Copy_to_stick.bat)");
}

TEST(BatchText, ValuesCannotSplitQuoteOrExpand) {
    struct Case {
        std::string path;
        Lines lines;
    };
    // The same values appear outside and inside the template's quotes: the first must bring its
    // own quotes when needed, the others must not add any.
    const std::string commandTemplate = R"(copy @file@ "@fileDir@\bak_@fileIDE@")";
    const std::vector<Case> cases = {
        {R"(C:\T\R&D 100%.txt)", {R"(copy "C:\T\R&D 100%%.txt" "C:\T\bak_R&D 100%%.txt")"}},
        {R"(C:\T\a;b.txt)", {R"(copy "C:\T\a;b.txt" "C:\T\bak_a;b.txt")"}},
        {R"(C:\T\x=(1),^2.txt)", {R"(copy "C:\T\x=(1),^2.txt" "C:\T\bak_x=(1),^2.txt")"}},
        // A name that looks like a placeholder is not filled again.
        {R"(C:\T\@nr@.txt)", {R"(copy C:\T\@nr@.txt "C:\T\bak_@nr@.txt")"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchLines(commandTemplate, 7, c.path), c.lines) << c.path;
}

TEST(BatchText, LinesSplitAtTheTemplatesSemicolonsAndAreTrimmed) {
    // The ";;" gives an empty line in the middle, and the unknown placeholder keeps both of its
    // "@" signs.
    EXPECT_EQ(SearchLines(" echo @fileID@ ;; del @fileExt@ @unknown@", 1, R"(C:\a.TXT)"),
              (Lines{"echo a", "", "del txt @unknown@"}));
    EXPECT_EQ(FillCommandLines("mv @from@ @toDir@/@toIDE@",
                               RenameTemplateValues(3, "/p/IMG_7.JPG", "/q/Holiday_007.jpg")),
              Lines{"mv /p/IMG_7.JPG /q/Holiday_007.jpg"});
    // A description without a usable character still gives a file name, and one that starts with a
    // digit gets an underscore in front.
    EXPECT_EQ(BatchFilePath("/p", "!!"), "/p/_.bat");
    EXPECT_EQ(BatchFilePath("/p", "9 lives"), "/p/_9_lives.bat");
}

TEST(BatchText, FailedWriteIsReturned) {
    const data::testing_support::TempFolder temp;
    EXPECT_TRUE(WriteBatchFile(temp / "job.bat", {"echo"}));
    // Eleven bytes are the whole file: 4 for "echo", 2 for the line end and 5 for "pause".
    EXPECT_EQ(data::ReadFileRange(temp / "job.bat", 0, 11), "echo\r\npause");
    // The folder "missing" doesn't exist in the new temporary folder, so the write must fail.
    const data::Status failed =
        WriteBatchFile(data::JoinPath(temp.text, "missing", "job.bat"), {"echo"});
    EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace kestrel
