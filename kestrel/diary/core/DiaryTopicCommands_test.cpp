/*
 * Runs the topic commands on a small diary and checks the resulting tree, its parent links and the
 * topic to be selected next. Catalogue builds the diary, a table names the topic to act on by its
 * ID, and Shape turns the changed tree into text to compare. The entry's held topic is checked
 * alongside the catalogue, since it has sub-topics of its own but no parent. A second test follows
 * single topics by pointer through two moves and a delete.
 */
#include "kestrel/diary/core/DiaryTopicCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/diary/core/DiaryTestSupport.h"

namespace kestrel {
namespace {

using testing_support::Shape;
using testing_support::Topic;

// Every parent link in the catalogue points at the topic that holds it.
bool LinksHold(const DiaryTopic& topic) {
    for (const auto& sub : topic.Topics) {
        // The parent of the topic passed in is not looked at, so the table test checks separately
        // that the entry's held topic has none.
        if (sub->parent != &topic || !LinksHold(*sub)) return false;
    }
    return true;
}

// Searches depth first, a topic before its sub-topics, so the first match in that order wins if an
// ID occurs twice. Gives null when there is no match.
DiaryTopic* Find(DiaryTopic& topic, const std::string& id) {
    if (topic.ID == id) return &topic;
    for (auto& sub : topic.Topics) {
        if (DiaryTopic* found = Find(*sub, id)) return found;
    }
    return nullptr;
}

// A diary whose catalogue root "root" holds a{x} b c{d e f}, and one entry "day" holding p{q}.
std::unique_ptr<Diary> Catalogue() {
    auto diary = std::make_unique<Diary>();
    diary->Topic.ID = "root";
    auto a = Topic("a");
    a->Topics.push_back(Topic("x"));
    auto c = Topic("c");
    for (const char* id : {"d", "e", "f"})
        c->Topics.push_back(Topic(id));
    diary->Topic.Topics.push_back(std::move(a));
    diary->Topic.Topics.push_back(Topic("b"));
    diary->Topic.Topics.push_back(std::move(c));
    auto entry = NewDiaryEntry(data::Time::Unix(1710000000));
    entry->topic.ID = "day";
    entry->topic.Topics.push_back(Topic("p"));
    entry->topic.Topics[0]->Topics.push_back(Topic("q"));
    diary->AddEntry(std::move(entry));
    // Pushing straight into the vectors sets no parent links. The commands depend on them, so this
    // comes after the last topic is in place.
    diary->SetParents();
    return diary;
}

TEST(DiaryTopicCommands, EachCommandChangesTheTreeAndSaysWhereToGo) {
    using Command = std::function<std::optional<TopicGoto>(Diary&, DiaryTopic*)>;
    const Command insert = [](Diary&, DiaryTopic* t) { return InsertTopic(t, Topic("new")); };
    // Both fields hold nothing but white space, which IsEmpty must count as empty for the insert
    // to be refused.
    const Command insertBlank = [](Diary&, DiaryTopic* t) {
        return InsertTopic(t, Topic(" ", "\n"));
    };
    // A text without an ID is enough for a topic to count as not empty.
    const Command insertTextOnly = [](Diary&, DiaryTopic* t) {
        return InsertTopic(t, Topic("", "only text"));
    };
    const Command add = [](Diary&, DiaryTopic* t) { return AddTopic(t, Topic("new")); };
    const Command addBlank = [](Diary&, DiaryTopic* t) { return AddTopic(t, Topic("")); };
    const Command remove = [](Diary& d, DiaryTopic* t) { return DeleteTopic(d, t); };
    const Command up = [](Diary&, DiaryTopic* t) { return MoveTopicUp(t); };
    const Command down = [](Diary&, DiaryTopic* t) { return MoveTopicDown(t); };
    const Command left = [](Diary&, DiaryTopic* t) { return MoveTopicLeft(t); };
    const Command right = [](Diary&, DiaryTopic* t) { return MoveTopicRight(t); };

    struct Case {
        const char* name;
        Command command;
        std::string current;   // "day" is the entry's held topic; "" no current topic
        std::string shape;     // the catalogue after it ("" unchanged)
        std::string selected;  // what the goto selects; "" when nothing happens
    };
    const std::string start = "a{x} b c{d e f}";
    // Traced for moving b right: b stands at 1, is taken out of the root and put first under a,
    // giving a{b x}, and the goto {a, 0} selects b. The text-only insert shows as b{} because
    // Shape prints the new topic's empty ID between the braces.
    const Case cases[] = {
        {"insert on the root appends a top-level topic", insert, "root", "a{x} b c{d e f} new",
         "new"},
        {"insert of a blank topic adds nothing", insertBlank, "root", "", ""},
        {"insert of a topic with only a text adds it", insertTextOnly, "b", "a{x} b{} c{d e f}",
         ""},
        {"insert on an entry adds a sub-topic of the entry", insert, "day", "", "new"},
        {"add puts the new topic after the current one", add, "a", "a{x} new b c{d e f}", "new"},
        {"add on the root does nothing", add, "root", "", ""},
        {"add on an entry does nothing", add, "day", "", ""},
        {"add of a blank topic adds nothing", addBlank, "a", "", ""},
        {"delete removes the topic with its sub-topics", remove, "c", "a{x} b", "b"},
        {"delete selects the next sibling", remove, "a", "b c{d e f}", "b"},
        {"delete of an only sub-topic selects its parent", remove, "x", "a b c{d e f}", "a"},
        {"delete on the root does nothing", remove, "root", "", ""},
        {"delete on an entry does nothing", remove, "day", "", ""},
        {"move up swaps with the sibling before", up, "b", "b a{x} c{d e f}", "b"},
        {"move up of a first topic does nothing", up, "a", "", ""},
        {"move up of the root does nothing", up, "root", "", ""},
        {"move down swaps with the sibling after", down, "e", "a{x} b c{d f e}", "e"},
        {"move down of a last topic does nothing", down, "f", "", ""},
        {"move right goes first under the sibling before", right, "b", "a{b x} c{d e f}", "b"},
        {"move right of a first topic does nothing", right, "d", "", ""},
        {"move left goes after the parent", left, "e", "a{x} b c{d f} e", "e"},
        {"move left of a top-level topic does nothing", left, "b", "", ""},
        {"move left of an entry's sub-topic does nothing", left, "p", "", ""},
        {"move left of the root does nothing", left, "root", "", ""},
        {"no current topic does nothing", insert, "", "", ""},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh diary, because a command changes the tree it works on and the
        // expected shapes all start from the same one.
        auto diary = Catalogue();
        DiaryEntry& entry = *diary->Entries[0];
        DiaryTopic* current = c.current.empty()    ? nullptr
                              : c.current == "day" ? &entry.topic
                                                   : Find(diary->Topic, c.current);
        const auto place = c.command(*diary, current);
        EXPECT_EQ(Shape(diary->Topic), c.shape.empty() ? start : c.shape) << c.name;
        EXPECT_TRUE(LinksHold(diary->Topic)) << c.name;
        EXPECT_TRUE(LinksHold(entry.topic)) << c.name;
        EXPECT_EQ(entry.topic.parent, nullptr) << c.name;
        // An empty selected ID demands nullopt when the shape is unchanged too. The text-only
        // insert differs: it changes the shape, and the topic it goes to has an empty ID.
        if (!c.selected.empty()) {
            ASSERT_TRUE(place) << c.name;
            EXPECT_EQ(GotoTarget(*place)->ID, c.selected) << c.name;
        } else if (c.shape.empty()) {
            EXPECT_FALSE(place) << c.name;
        }
    }
}

TEST(DiaryTopicCommands, MovedRightThenLeftComesBackAndDeletedTopicsStayAlive) {
    auto diary = Catalogue();
    // The raw pointer stays good across both moves, because ownership passes from one list to
    // another while the topic keeps its address.
    DiaryTopic* b = Find(diary->Topic, "b");
    ASSERT_TRUE(MoveTopicRight(b));
    EXPECT_EQ(b->parent, Find(diary->Topic, "a"));
    // b is now under a, which is at 0 in the root, so it is inserted after 0 and the result is
    // {root, 1}, its old place.
    const auto back = MoveTopicLeft(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(Shape(diary->Topic), "a{x} b c{d e f}");
    EXPECT_EQ(GotoTarget(*back), b);

    DiaryTopic* c = Find(diary->Topic, "c");
    DiaryTopic* e = Find(*c, "e");
    ASSERT_TRUE(DeleteTopic(*diary, c));
    EXPECT_EQ(e->parent, c);  // retired, not freed: a view may still hold it
    // The deleted topic loses its own parent link, while the links below it stay as they were.
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_EQ(GotoTarget({}), nullptr);
    // The root has just a and b left, so index 9 is outside and the last one, b, is selected.
    EXPECT_EQ(GotoTarget({&diary->Topic, 9}), b);
}

}  // namespace
}  // namespace kestrel
