/*
 * Deletes entries from small diaries and checks where the current topic and entry end up. Each
 * case builds its own diary with two entries, deletes the first and compares the current pair with
 * the root or with its former value. A refused deletion must leave the diary unmarked.
 */
#include "kestrel/diary/core/DiaryEntryCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {
namespace {

using testing_support::Topic;

TEST(DeleteDiaryEntry, MovesTheCurrentOffTheDeletedEntryOnly) {
    struct Case {
        const char* name;
        int currentEntry;       // index of the current entry, -1 none
        std::string topicPath;  // "root", "held 0", "sub 0": the current topic
        bool movedToRoot;
    };
    // In the second row the current entry is the other one, so only the climb from the sub-topic
    // to its entry can find that the current pair must move. The last two rows have nothing inside
    // the deleted entry and must stay as they were.
    const std::vector<Case> cases{
        {"the deleted entry current", 0, "held 0", true},
        {"a sub-topic of the deleted entry current", 1, "sub 0", true},
        {"another entry current", 1, "held 1", false},
        {"a catalogue topic current", -1, "root", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Diary diary;
        std::vector<DiaryEntry*> entries;
        for (int day : {1, 2}) {
            auto entry = NewDiaryEntry(data::Time::Date(2024, 1, day));
            entry->topic.Topics.push_back(Topic("p"));
            // The raw pointers stay usable after the deletion, because the diary keeps a removed
            // entry among its retired records.
            entries.push_back(diary.AddEntry(std::move(entry)));
        }
        // The sub-topics were pushed straight into the lists, not through Insert, so they have no
        // parent yet. Without this call EntryOfTopic would stop at "sub 0" and find no entry.
        diary.SetParents();
        DiaryCurrent current{.topic = &diary.Topic,
                             .entry = c.currentEntry < 0 ? nullptr : entries[c.currentEntry]};
        // "root" needs no branch, as the current topic starts there.
        if (c.topicPath == "held 0") current.topic = &entries[0]->topic;
        if (c.topicPath == "held 1") current.topic = &entries[1]->topic;
        if (c.topicPath == "sub 0") current.topic = entries[0]->topic.Topics[0].get();
        const DiaryCurrent before = current;
        ASSERT_TRUE(DeleteDiaryEntry(diary, entries[0], current));
        EXPECT_EQ(diary.Entries.size(), 1u);
        EXPECT_EQ(diary.Entries[0].get(), entries[1]);
        EXPECT_TRUE(diary.IsChanged());
        if (c.movedToRoot) {
            EXPECT_EQ(current.topic, &diary.Topic);
            EXPECT_EQ(current.entry, nullptr);
        } else {
            EXPECT_EQ(current.topic, before.topic);
            EXPECT_EQ(current.entry, before.entry);
        }
        // The retired entry stays readable until the diary ends.
        EXPECT_EQ(entries[0]->topic.Topics.size(), 1u);
    }
}

// Both refusals are covered: an entry that RemoveEntry doesn't find, and null, which is turned
// away before the search. The diary is marked changed only once an entry has been found, so the
// flag stays off.
TEST(DeleteDiaryEntry, AnEntryNotInTheDiaryChangesNothing) {
    Diary diary;
    auto stray = NewDiaryEntry(data::Time::Date(2024, 1, 1));
    DiaryCurrent current{.topic = &diary.Topic};
    EXPECT_FALSE(DeleteDiaryEntry(diary, stray.get(), current));
    EXPECT_FALSE(DeleteDiaryEntry(diary, nullptr, current));
    EXPECT_FALSE(diary.IsChanged());
}

}  // namespace
}  // namespace kestrel
