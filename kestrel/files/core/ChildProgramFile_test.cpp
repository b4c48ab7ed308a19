#include "kestrel/files/core/ChildProgramFile.h"

#include <gtest/gtest.h>

#include "data/Log.h"

namespace kestrel {
namespace {

const std::vector<FolderFile> kFiles = {
    {"C:\\Books\\invoice.pdf", "invoice", "pdf"},
    {"C:\\Books\\invoice 2.pdf", "invoice 2", "pdf"},
    {"C:\\Books\\notes.txt", "notes", "txt"},
};

TEST(ChildProgramFile, AnArgumentNamingAFileOfTheFolderWins) {
    EXPECT_EQ(FileNamedByArgument({"C:\\Books\\notes.txt", "-x", "C:\\Books\\invoice 2.pdf"},
                                  "C:\\Books", kFiles),
              1u);
    // The program itself (the first argument) and paths of other folders are no match.
    EXPECT_EQ(FileNamedByArgument({"C:\\Books\\notes.txt", "D:\\notes.txt"}, "C:\\Books", kFiles),
              std::nullopt);
}

// Regression: the child's arguments were logged in full, and a command line may carry what is
// not for the log (a password given to a program). Only each argument's index and length are.
TEST(ChildProgramFile, ArgumentsAreLoggedByIndexAndLengthOnly) {
    data::LogCapture capture(false);
    (void)FileNamedByArgument({"prog.exe", "--password=secret"}, "C:\\Books", kFiles);
    for (const std::string& line : capture.Messages())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_TRUE(capture.Contains("attribute 1 length 17"));
}

TEST(ChildProgramFile, TheLongestNameInTheWindowTitleWins) {
    EXPECT_EQ(FileNamedByWindow("invoice 2.pdf - reader", "", kFiles), 1u);
    EXPECT_EQ(FileNamedByWindow("notes - editor", "", kFiles), 2u);
    EXPECT_EQ(FileNamedByWindow("viewer", "reader.exe c:\\books\\invoice.pdf", kFiles), 0u);
    EXPECT_EQ(FileNamedByWindow(" ", "c:\\books\\invoice.pdf", kFiles), std::nullopt);
    EXPECT_EQ(FileNamedByWindow("nothing here", "", kFiles), std::nullopt);
}

}  // namespace
}  // namespace kestrel
