/*
 * Checks how catalogue topics, periods and entries link into one tree, walking it upwards by
 * parents and downwards by child index. Sample builds the diary and a period tree over its
 * entries, and the tests compare the nodes reached with pointers into that sample. The order in
 * Sample matters: the entry and parent links must be in place before the periods are made and the
 * paths are read.
 */
#include "kestrel/diary/core/DiaryTreeNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/diary/core/DiaryPeriods.h"
#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {
namespace {

using testing_support::Topic;

// A diary with the catalogue root "root" holding a{x}, one entry of 5 March 2024 holding p{q},
// its period tree built by year and month.
struct Sample {
    Diary diary;
    // Declared after the diary and so destroyed before it, as these nodes point at the diary's
    // entries.
    std::unique_ptr<DiaryPeriods> periods;
    DiaryEntry* entry = nullptr;

    Sample() {
        diary.Topic.ID = "root";
        auto a = Topic("a");
        a->Topics.push_back(Topic("x"));
        diary.Topic.Topics.push_back(std::move(a));
        auto made = NewDiaryEntry(data::Time::Date(2024, 3, 5, 14, 3));
        made->topic.Topics.push_back(Topic("p"));
        made->topic.Topics[0]->Topics.push_back(Topic("q"));
        entry = diary.AddEntry(std::move(made));
        diary.SetParents();
        // Two levels are switched on, so the entry hangs at year, then month, as in /2024/3.
        diary.Option.ByYear = diary.Option.ByMonth = true;
        periods = MakeTimePeriods(diary.Entries, diary.Option, data::Time::Date(2024, 6, 10, 12));
    }
    DiaryTopic* A() { return diary.Topic.Topics[0].get(); }
    DiaryTopic* P() { return entry->topic.Topics[0].get(); }
};

// The node's path of texts up to the top, joined by "/".
std::string PathUp(DiaryNode node) {
    std::string path;
    // Each text goes in front, since the walk runs from the node to the top: the sub-topic x gives
    // /x, then /a/x, then /root/a/x, and the root's missing parent ends the loop.
    for (; !std::holds_alternative<std::monostate>(node); node = NodeParent(node))
        path = "/" + NodeText(node) + path;
    return path;
}

TEST(DiaryTreeNodes, EachNodeHangsWhereTheTreeShowsIt) {
    Sample s;
    DiaryFilter* year = s.periods->Roots().front();
    DiaryFilter* march = year->children.front();
    struct Case {
        const char* name;
        DiaryNode node;
        std::string path;
        int children;
        std::string icon;
    };
    // The held topic goes through NodeOfTopic on purpose. Stored as a bare topic pointer it would
    // be a topic node with no parent, so its path would stop at the entry's ID and its icon would
    // be the list.
    const std::vector<Case> cases{
        {"catalogue root", &s.diary.Topic, "/root", 1, "notes"},
        {"catalogue topic", s.A(), "/root/a", 1, "list"},
        {"sub-topic", s.A()->Topics[0].get(), "/root/a/x", 0, "list"},
        {"year", year, "/2024", 2, "calendar"},
        {"month with its entry", march, "/2024/3", 1, "calendar"},
        {"entry under its month", s.entry, "/2024/3/" + s.entry->topic.ID, 1, "notes"},
        {"entry's sub-topic under the entry", s.P(), "/2024/3/" + s.entry->topic.ID + "/p", 1,
         "list"},
        {"held topic stands for its entry", NodeOfTopic(&s.entry->topic),
         "/2024/3/" + s.entry->topic.ID, 1, "notes"},
        {"no node", DiaryNode{}, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathUp(c.node), c.path);
        EXPECT_EQ(NodeChildCount(c.node), c.children);
        EXPECT_EQ(NodeIcon(c.node, &s.diary.Topic), c.icon);
    }
}

TEST(DiaryTreeNodes, ChildrenAreTheSubPeriodsElseTheEntriesElseTheSubTopics) {
    Sample s;
    DiaryFilter* year = s.periods->Roots().front();
    DiaryFilter* march = year->children.front();
    EXPECT_EQ(NodeChildAt(year, 0), DiaryNode{march});
    EXPECT_EQ(NodeChildAt(march, 0), DiaryNode{s.entry});
    EXPECT_EQ(NodeChildAt(s.entry, 0), DiaryNode{s.P()});
    EXPECT_EQ(NodeChildAt(&s.diary.Topic, 0), DiaryNode{s.A()});
    // Each of the three nodes has exactly one child, so 1 is the first index past the end.
    for (int outside : {-1, 1, 5}) {
        EXPECT_EQ(NodeChildAt(march, outside), DiaryNode{});
        EXPECT_EQ(NodeChildAt(s.entry, outside), DiaryNode{});
        EXPECT_EQ(NodeChildAt(&s.diary.Topic, outside), DiaryNode{});
    }
}

TEST(DiaryTreeNodes, AnEntryOutsideThePeriodsHasNoParentAndAnOpenNodeShowsTheFilterIcon) {
    Sample s;
    // With the period link cleared, the entry's parent comes from its held topic, which has none.
    s.entry->filter = nullptr;
    EXPECT_EQ(NodeParent(s.entry), DiaryNode{});
    // A default filter has no period, sub-periods or entries, so it takes the filter icon and
    // counts 0 children.
    DiaryFilter open;
    EXPECT_EQ(NodeIcon(&open, &s.diary.Topic), "filter");
    EXPECT_EQ(NodeChildCount(&open), 0);
}

TEST(DiaryTreeNodes, ANodeMakesItsTopicCurrent) {
    Sample s;
    EXPECT_EQ(NodeTopic(s.entry), &s.entry->topic);
    EXPECT_EQ(NodeTopic(s.A()), s.A());
    // A period stands for no topic, so selecting one leaves no current topic to act on.
    EXPECT_EQ(NodeTopic(s.periods->Roots().front()), nullptr);
    EXPECT_EQ(NodeTopic(DiaryNode{}), nullptr);
}

}  // namespace
}  // namespace kestrel
