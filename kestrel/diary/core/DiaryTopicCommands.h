#pragma once
// The changes the topic commands of the diary tree make: insert, add, delete and the four moves,
// each on the current topic. A command that has nothing to act on (no current topic, no parent,
// no neighbour) changes nothing and gives no place to go; one that changed the tree gives the
// topic and index the tree goes to next (GotoTarget tells which item that selects). Deleted
// topics are retired to the diary, never freed. GUI thread only.

#include <memory>
#include <optional>

#include "kestrel/diary/core/Diary.h"

namespace kestrel {

// Where the tree goes after a command: a sub-topic of `topic` by its index.
struct TopicGoto {
    DiaryTopic* topic = nullptr;
    int index = -1;
    bool operator==(const TopicGoto&) const = default;
};

// The item a goto selects: the sub-topic at the index when there is one, else the last
// sub-topic, else the topic itself.
DiaryTopic* GotoTarget(const TopicGoto& place);

// Appends a new topic to the current topic's sub-topics unless it is empty (IsEmpty).
std::optional<TopicGoto> InsertTopic(DiaryTopic* current, std::unique_ptr<DiaryTopic> topic);
// Whether Add can act: the current topic has a parent (so the dialog is worth opening).
bool CanAddTopic(const DiaryTopic* current);
// Puts a new topic right after the current one among its siblings unless it is empty.
std::optional<TopicGoto> AddTopic(DiaryTopic* current, std::unique_ptr<DiaryTopic> topic);
// Whether Delete can act (so the question is worth asking): the topic has a parent.
bool CanDeleteTopic(const DiaryTopic* current);
// Takes the current topic, with its sub-topics, out of its parent into the diary's retired
// records; the tree then goes to its former place.
std::optional<TopicGoto> DeleteTopic(Diary& diary, DiaryTopic* current);
// Swap with the sibling before / after.
std::optional<TopicGoto> MoveTopicUp(DiaryTopic* current);
std::optional<TopicGoto> MoveTopicDown(DiaryTopic* current);
// Moves the topic out of its parent to right after the parent, among the grandparent's topics.
std::optional<TopicGoto> MoveTopicLeft(DiaryTopic* current);
// Moves the topic to be the first sub-topic of the sibling before it.
std::optional<TopicGoto> MoveTopicRight(DiaryTopic* current);

}  // namespace kestrel
