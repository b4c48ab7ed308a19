/*
 * Checks the note's text line by line, then that AboutKestrel passes this same text to the asker
 * once.
 */
#include "kestrel/shell/core/AboutNote.h"

#include <gtest/gtest.h>

#include "data/Strings.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

TEST(AboutNoteTest, SevenLinesEndingInTheVersion) {
    const std::vector<std::string> lines = data::SplitLines(AboutNote(AppRelease()));
    // ASSERT stops the test on a wrong count, before the indexes below could reach past the end.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "QVN Kestrel");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "provided by");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], FirmName());
    EXPECT_NE(lines[5].find("2024"), std::string::npos);
    EXPECT_EQ(lines[6], "Version 0.4.5.0321");
}

TEST(AboutNoteTest, AboutKestrelShowsTheNote) {
    ScriptedAsker asker;
    AboutKestrel(asker);
    // The scripted asker records a note with "Note: " before its text.
    EXPECT_EQ(asker.Asked(), std::vector<std::string>{"Note: " + AboutNote(AppRelease())});
}

}  // namespace
}  // namespace kestrel
