/*
 * Checks that the editors open with the record's values, leave it alone until Accept, and then
 * write every field. The time cases compare RFC 3339 texts, so a lost fraction or a changed offset
 * shows, not only a different instant.
 */
#include "kestrel/diary/core/DiaryEditors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// The half second and the fixed one-hour offset are the parts that a time picked in whole seconds
// would lose.
data::Time Written() {
    return data::Time::UnixFixed(1709643780, 500000000, 3600);  // 2024-03-05T14:03:00.5+01:00
}

TEST(DiaryEntryEditor, OpensWithTheEntryAndWritesOnlyOnAccept) {
    auto entry = NewDiaryEntry(Written());
    entry->Where = "Gent";
    entry->topic.What = "# Trip";
    {
        // This editor goes out of scope without Accept, as in a cancelled dialog, and the entry
        // must still read "Gent" afterwards.
        DiaryEntryEditor cancelled(*entry);
        EXPECT_EQ(cancelled.Opening().Where, "Gent");
        EXPECT_EQ(cancelled.Opening().What, "# Trip");
        EXPECT_EQ(cancelled.Opening().When.RFC3339(), Written().RFC3339());
    }
    EXPECT_EQ(entry->Where, "Gent");
    DiaryEntryEditor editor(*entry);
    editor.Accept({.When = entry->When, .Where = "Brugge", .What = "# Home\nback"});
    EXPECT_EQ(entry->Where, "Brugge");
    EXPECT_EQ(entry->topic.What, "# Home\nback");
}

TEST(DiaryEntryEditor, APickedTimeOnTheSameSecondKeepsTheEntrysOwnTime) {
    struct Case {
        const char* name;
        data::Time picked;
        std::string when;
    };
    // The expected texts need local time to be at +01:00 in March and +02:00 in July. Only the
    // first case falls on the entry's own second; the others take the picked time with its offset
    // and no fraction.
    const std::vector<Case> cases{
        {"same second in local time", data::Time::Date(2024, 3, 5, 14, 3, 0),
         "2024-03-05T14:03:00.5+01:00"},
        {"another minute", data::Time::Date(2024, 3, 5, 14, 4, 0), "2024-03-05T14:04:00+01:00"},
        {"another day in summer time", data::Time::Date(2024, 7, 1, 9, 0, 0),
         "2024-07-01T09:00:00+02:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh entry for each case, since Accept changes it.
        auto entry = NewDiaryEntry(Written());
        DiaryEntryEditor(*entry).Accept({.When = c.picked, .Where = "", .What = ""});
        EXPECT_EQ(entry->When.RFC3339(), c.when);
    }
}

TEST(DiaryTopicEditor, OpensWithTheTopicAndAcceptWritesBothEvenBlank) {
    DiaryTopic topic;
    topic.ID = "Work";
    // A long text, to see that the opening value is not shortened.
    topic.What = std::string(2000, 'w');
    DiaryTopicEditor editor(topic);
    EXPECT_EQ(editor.Opening().ID, "Work");
    EXPECT_EQ(editor.Opening().What.size(), 2000u);
    editor.Accept({.ID = "Play", .What = "games"});
    EXPECT_EQ(topic.ID, "Play");
    EXPECT_EQ(topic.What, "games");
    DiaryTopic fresh;
    // The blank ID is accepted too, and IsEmpty still holds because it tests for blank texts, not
    // for zero length.
    DiaryTopicEditor(fresh).Accept({.ID = " ", .What = ""});
    EXPECT_TRUE(fresh.IsEmpty());
}

}  // namespace
}  // namespace kestrel
