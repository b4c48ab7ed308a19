// The diary file as another zip reader sees it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {
namespace {

using namespace testing_support;

// The standard output of a command line.
std::string Output(const std::string& command) {
    // popen hands the command to the shell. Its exit status is dropped, so a missing unzip and a
    // failing one both show up as text that does not match in the expectations below.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(DiaryFilePosix, UnzipListsTheOneMemberAndReadsTheText) {
    TempFolder temp;
    std::vector<std::string> notes;
    auto diary = LoadRecorded(temp.text, notes);
    diary->Topic.Insert(0, Topic("travel"));
    EXPECT_TRUE(SaveRecorded(diary.get()).empty());

    // Single quotes keep the shell from splitting or expanding the path.
    const std::string path = "'" + diary->Path() + "'";
    // The -Z1 form prints bare member names, one to a line, so equality here also rules out a
    // second member.
    EXPECT_EQ(Output("unzip -Z1 " + path), "Kestrel.json\n");
    const std::string listing = Output("unzip -l " + path);
    EXPECT_NE(listing.find(" Kestrel.json\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" 1 file\n"), std::string::npos) << listing;
    // Defl is the method column's word for a deflated member; a stored one would read Stored.
    EXPECT_NE(Output("unzip -v " + path).find("Defl:"), std::string::npos);
    const std::string text = Output("unzip -p " + path + " Kestrel.json");
    EXPECT_EQ(text, DiaryText(diary->Path()));
    EXPECT_TRUE(text.starts_with("{\n\t\"Topic\": {\n\t\t\"ID\": \"\",\n")) << text;
    EXPECT_NE(text.find("\n\t\t\"Topics\": [\n\t\t\t{\n\t\t\t\t\"ID\": \"travel\","),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace kestrel
