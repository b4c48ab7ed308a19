/*
 * Checks the filter's conditions one at a time against single entries, then the listing of a whole
 * diary. The table sets up a filter and an entry from each row and puts the same pair to
 * DiaryFilter::Test and PassesFilter, which must agree.
 */
#include "kestrel/diary/core/DiaryFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// March 2024 in UTC: the two bounds lie 31 days of 86400 seconds apart.
constexpr std::int64_t kStart = 1709251200;  // 2024-03-01T00:00:00Z
constexpr std::int64_t kEnd = 1711929600;    // 2024-04-01T00:00:00Z

TEST(DiaryFilter, TestTakesStartEndPlaceAndTopics) {
    struct Case {
        const char* name;
        std::int64_t when;
        int offsetHours;  // the entry's own offset; instants are compared
        std::string where;
        std::string subTopic;
        bool bounded;
        std::vector<std::string> wheres, topics;
        bool passes;
    };
    const Case cases[] = {
        {"at Start", kStart, 0, "", "", true, {}, {}, true},
        {"just before Start", kStart - 1, 0, "", "", true, {}, {}, false},
        {"at Start written +01:00", kStart, 1, "", "", true, {}, {}, true},
        {"at End", kEnd, 0, "", "", true, {}, {}, false},
        {"just before End", kEnd - 1, 0, "", "", true, {}, {}, true},
        {"zero bounds pass the year 1", data::Time::kZeroSeconds, 0, "", "", false, {}, {}, true},
        {"zero bounds pass the far future", 253402300799, 0, "", "", false, {}, {}, true},
        {"Wheres exact", kStart, 0, "Home", "", true, {"Home"}, {}, true},
        {"Wheres rejects other case", kStart, 0, "home", "", true, {"Home"}, {}, false},
        {"Wheres rejects empty", kStart, 0, "", "", true, {"Home"}, {}, false},
        {"Topics among sub-topics", kStart, 0, "", "sport", true, {}, {"sport"}, true},
        {"Topics not matched", kStart, 0, "", "work", true, {}, {"sport"}, false},
    };
    for (const auto& c : cases) {
        DiaryFilter filter;
        // Rows that are not bounded keep the default period, whose two zero times leave it open.
        if (c.bounded) {
            filter.Period = {data::Time::Unix(kStart), data::Time::Unix(kEnd)};
        }
        filter.Wheres = c.wheres;
        filter.Topics = c.topics;
        // The offset changes how the time is written but not its instant, so the row at +01:00 is
        // still exactly at Start and passes.
        auto entry = NewDiaryEntry(data::Time::UnixFixed(c.when, 0, c.offsetHours * 3600));
        entry->Where = c.where;
        if (!c.subTopic.empty()) {
            entry->topic.Topics.push_back(std::make_unique<DiaryTopic>());
            entry->topic.Topics[0]->ID = c.subTopic;
        }
        EXPECT_EQ(filter.Test(entry.get()), c.passes) << c.name;
        EXPECT_EQ(PassesFilter(&filter, entry.get()), c.passes) << c.name;
        // Without a filter the entry passes in the rows the filter refuses, too.
        EXPECT_TRUE(PassesFilter(nullptr, entry.get())) << c.name;
    }
    // A default filter sets no condition, so the refusal can come from the null entry alone.
    DiaryFilter all;
    EXPECT_FALSE(all.Test(nullptr));
    EXPECT_FALSE(PassesFilter(nullptr, nullptr));
}

TEST(DiaryFilter, EntriesKeepsTheDiaryOrder) {
    Diary diary;
    // Deliberately unsorted. The second and fourth lie in March, and they must come out in that
    // order though the fourth is the earlier one.
    for (std::int64_t when : {kEnd, kStart + 10, kStart - 10, kStart})
        diary.AddEntry(NewDiaryEntry(data::Time::Unix(when)));
    DiaryFilter march;
    march.Period = {data::Time::Unix(kStart), data::Time::Unix(kEnd)};
    const auto passed = FilterEntries(diary, &march);
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(passed[0], diary.Entries[1].get());
    EXPECT_EQ(passed[1], diary.Entries[3].get());
    EXPECT_EQ(FilterEntries(diary, nullptr).size(), 4u);
}

}  // namespace
}  // namespace kestrel
