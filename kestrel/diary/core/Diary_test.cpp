/*
 * Pins down how topics, entries and the diary behave when they are placed, removed, searched,
 * sorted and linked. The topic tests build small trees by hand and compare the IDs left in them,
 * mostly through tables of cases. The diary tests add entries, keep the raw pointers that AddEntry
 * returns, and then check the parent links, the change notices and that a removed entry can still
 * be read.
 */
#include "kestrel/diary/core/Diary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {
namespace {

using testing_support::Topic;

// A topic with sub-topics of these IDs, parents set.
std::unique_ptr<DiaryTopic> WithSubTopics(const std::vector<std::string>& ids) {
    // The subs are pushed straight into the list, so SetParents comes last, when all of them are
    // in place.
    auto topic = Topic("top");
    for (const auto& id : ids)
        topic->Topics.push_back(Topic(id));
    topic->SetParents();
    return topic;
}

std::vector<std::string> IDs(const DiaryTopic& topic) {
    // Direct subs only, in list order; deeper topics are not listed.
    std::vector<std::string> ids;
    for (const auto& sub : topic.Topics)
        ids.push_back(sub->ID);
    return ids;
}

TEST(DiaryTopic, InsertPlacesAfterTheIndexFirstForNegativeLastFromTheCount) {
    struct Case {
        int index;
        std::vector<std::string> expected;
    };
    // The list holds a and b, so index 0 puts t behind a and index 1 puts it behind b. That is
    // already the end, which is why 1, 2 and 7 expect the same result.
    const Case cases[] = {
        {-1, {"t", "a", "b"}}, {0, {"a", "t", "b"}}, {1, {"a", "b", "t"}},
        {2, {"a", "b", "t"}},  {7, {"a", "b", "t"}},
    };
    for (const auto& c : cases) {
        auto topic = WithSubTopics({"a", "b"});
        DiaryTopic* placed = topic->Insert(c.index, Topic("t"));
        EXPECT_EQ(IDs(*topic), c.expected) << c.index;
        EXPECT_EQ(placed->parent, topic.get()) << c.index;
        // The returned pointer has to be the placed topic itself: for index 0 it is found at
        // position 1, where t stands in the expected list.
        EXPECT_EQ(topic->Index(placed),
                  std::find(c.expected.begin(), c.expected.end(), "t") - c.expected.begin());
    }
}

TEST(DiaryTopic, DeleteTakesOutOnlyAnIndexInRange) {
    struct Case {
        int index;
        std::string taken;  // empty: none
        std::vector<std::string> left;
    };
    // Index 2 equals the count and so is already out of range. Out of range means a null result
    // and an untouched list, not a clamp to the nearest topic as in Insert.
    const Case cases[] = {
        {0, "a", {"b"}}, {1, "b", {"a"}}, {2, "", {"a", "b"}}, {-1, "", {"a", "b"}}};
    for (const auto& c : cases) {
        auto topic = WithSubTopics({"a", "b"});
        auto taken = topic->Delete(c.index);
        EXPECT_EQ(taken ? taken->ID : "", c.taken) << c.index;
        // A topic taken out belongs to the caller and no longer points at its old parent.
        if (taken) {
            EXPECT_EQ(taken->parent, nullptr);
        }
        EXPECT_EQ(IDs(*topic), c.left) << c.index;
    }
    DiaryTopic other;
    // A topic that is not in the list gives -1.
    EXPECT_EQ(WithSubTopics({"a"})->Index(&other), -1);
}

TEST(DiaryTopic, EmptyAndTopicTests) {
    struct Case {
        std::string id, what;
        bool empty;
        bool hasSport;  // HasTopic({"sport"})
    };
    // A topic is empty when its ID and its text are both blank, counting spaces, tabs and line
    // breaks as blank; either one filled is enough to make it not empty. HasTopic compares the ID
    // exactly, so neither another case nor a leading space matches.
    const Case cases[] = {
        {"  ", "\n", true, false},  {"", "text", false, false},  {"x", "", false, false},
        {"sport", "", false, true}, {"Sport", "", false, false}, {" sport", "", false, false},
        {"\t", "", true, false},
    };
    for (const auto& c : cases) {
        auto topic = Topic(c.id, c.what);
        EXPECT_EQ(topic->IsEmpty(), c.empty) << "[" << c.id << "]";
        EXPECT_EQ(topic->HasTopic({"sport"}), c.hasSport) << "[" << c.id << "]";
    }
    // A blank ID never matches, even a blank text.
    EXPECT_FALSE(Topic(" ")->HasTopic({" "}));
}

TEST(DiaryTopic, HasSubTopicLooksAtEveryDepthButNotTheTopicItself) {
    // The topic carries the ID asked for and its only sub does not, so a true result could come
    // only from the topic itself.
    auto own = Topic("sport");
    own->Topics.push_back(Topic("work"));
    EXPECT_FALSE(own->HasSubTopic({"sport"}));

    // A chain day, a, b, sport puts the match three levels down. One matching ID out of those
    // asked is enough, and an empty list of IDs matches nothing.
    auto deep = Topic("day");
    deep->Topics.push_back(Topic("a"));
    deep->Topics[0]->Topics.push_back(Topic("b"));
    deep->Topics[0]->Topics[0]->Topics.push_back(Topic("sport"));
    EXPECT_TRUE(deep->HasSubTopic({"x", "sport"}));
    EXPECT_FALSE(deep->HasSubTopic({}));

    // Asking for a blank ID does not find a sub-topic whose ID is blank.
    auto blank = Topic("day");
    blank->Topics.push_back(Topic(""));
    EXPECT_FALSE(blank->HasSubTopic({""}));
}

TEST(DiaryEntries, SortOrdersByInstantWhateverTheOffset) {
    DiaryEntries entries;
    // Hours count from the base second, and the offset is subtracted again to get the instant. So
    // at(9, 0) and at(10, 1) both give 1710032400, while at(10, 0) is an hour later at 1710036000.
    const auto at = [](int hour, int offsetHours) {
        return data::Time::UnixFixed(1710000000 + hour * 3600 - offsetHours * 3600, 0,
                                     offsetHours * 3600);
    };
    // 10:00 UTC, 09:00 UTC, 09:00 UTC written as 10:00+01:00
    entries.push_back(NewDiaryEntry(at(10, 0)));
    entries.push_back(NewDiaryEntry(at(9, 0)));
    entries.push_back(NewDiaryEntry(at(10, 1)));
    SortEntries(entries);
    // The two equal instants come first. Which of them leads is left open; only the later one has
    // a fixed place.
    EXPECT_EQ(entries[0]->When.UnixSeconds(), entries[1]->When.UnixSeconds());
    EXPECT_LT(entries[1]->When, entries[2]->When);

    DiaryEntries never;
    SortEntries(never);
    EXPECT_TRUE(never.IsNull());  // sorting does not create the list
}

TEST(DiaryValue, WhatIsAmountUnitAndID) {
    struct Case {
        double amount;
        std::string unit, id, expected;
    };
    // The amount has six decimals, and a space follows both amount and unit even when the unit is
    // empty, hence the two spaces before x.
    const Case cases[] = {
        {2.5, "km", "walk", "2.500000 km walk"},
        {0, "", "x", "0.000000  x"},
        {1.25, "h", "tennis", "1.250000 h tennis"},
    };
    for (const auto& c : cases) {
        DiaryValue value;
        value.ID = c.id;
        value.quantity = {c.amount, c.unit};
        EXPECT_EQ(value.What(), c.expected);
    }
}

TEST(Diary, SetParentsLinksEveryDepthAndRemoveEntryRetires) {
    Diary diary;
    diary.Topic.Topics.push_back(Topic("a"));
    diary.Topic.Topics[0]->Topics.push_back(Topic("b"));
    auto entry = NewDiaryEntry(data::Time::Unix(1710000000));
    entry->topic.Topics.push_back(Topic("x"));
    entry->topic.Topics[0]->Topics.push_back(Topic("y"));
    entry->topic.Topics[0]->Topics[0]->Topics.push_back(Topic("z"));
    // The diary now owns the entry; held is only a pointer to it, used for the checks below.
    DiaryEntry* held = diary.AddEntry(std::move(entry));
    // One call links both the diary's own topic tree and the topics under each entry.
    diary.SetParents();

    EXPECT_EQ(diary.Topic.parent, nullptr);
    EXPECT_EQ(diary.Topic.Topics[0]->parent, &diary.Topic);
    EXPECT_EQ(diary.Topic.Topics[0]->Topics[0]->parent, diary.Topic.Topics[0].get());
    EXPECT_EQ(held->topic.entry, held);
    EXPECT_EQ(held->topic.parent, nullptr);
    const DiaryTopic* z = held->topic.Topics[0]->Topics[0]->Topics[0].get();
    EXPECT_EQ(z->parent->parent->parent, &held->topic);
    // The entry is found from a topic three levels below it. A topic of the diary's own tree
    // belongs to no entry and gives null.
    EXPECT_EQ(EntryOfTopic(z), held);
    EXPECT_EQ(EntryOfTopic(diary.Topic.Topics[0].get()), nullptr);

    EXPECT_TRUE(diary.RemoveEntry(held));
    // Passing held again, like reading z below, relies on the removed entry staying alive. The
    // second removal finds nothing and returns false.
    EXPECT_FALSE(diary.RemoveEntry(held));
    EXPECT_TRUE(diary.Entries.empty());
    EXPECT_FALSE(diary.Entries.IsNull());  // emptied, not never created
    EXPECT_EQ(z->ID, "z");                 // retired, still alive
}

// Every change of the entries is told with its entry, so each screen showing them follows; what
// changes nothing tells nothing.
TEST(Diary, TellsEachEntryAddedRemovedAndEdited) {
    Diary diary;
    std::vector<std::pair<DiaryChange, const DiaryEntry*>> told;
    // The subscription must be kept in a variable to stay in force. It is declared after told, so
    // it ends before the vector its callback writes to.
    const data::Subscription followed = diary.Changed().Subscribe(
        [&told](DiaryChange change, DiaryEntry* entry) { told.emplace_back(change, entry); });
    DiaryEntry* first = diary.AddEntry(NewDiaryEntry(data::Time::Unix(1710000000)));
    DiaryEntry* second = diary.AddEntry(NewDiaryEntry(data::Time::Unix(1710090000)));
    diary.EntryEdited(*first);
    EXPECT_TRUE(diary.RemoveEntry(second));
    EXPECT_FALSE(diary.RemoveEntry(second));
    EXPECT_TRUE(diary.IsChanged());
    using Told = std::pair<DiaryChange, const DiaryEntry*>;
    // Five calls, four notices: the second removal of the same entry changed nothing and so told
    // nothing.
    EXPECT_EQ(told, (std::vector<Told>{{DiaryChange::EntryAdded, first},
                                       {DiaryChange::EntryAdded, second},
                                       {DiaryChange::EntryEdited, first},
                                       {DiaryChange::EntryRemoved, second}}));
}

}  // namespace
}  // namespace kestrel
