/*
 * Edits a tree in which each topic owns its sub-topics through unique_ptr, and answers an edit
 * with the parent and index to select next. Each command checks that it can act and returns
 * nullopt before it touches the tree. GotoTarget later turns the answer into a topic, falling back
 * when the index names none. The index arithmetic rests on Insert putting a topic after the index
 * it is given, so -1 means first.
 */
#include "kestrel/diary/core/DiaryTopicCommands.h"

#include <utility>

namespace kestrel {

DiaryTopic* GotoTarget(const TopicGoto& place) {
    DiaryTopic* topic = place.topic;
    if (!topic) return nullptr;
    const auto& topics = topic->Topics;
    if (place.index >= 0 && static_cast<std::size_t>(place.index) < topics.size()) {
        return topics[static_cast<std::size_t>(place.index)].get();
    }
    // Reached with -1 or an index past the end: after the last of three topics is deleted, index 2
    // is gone and the new last one, at 1, is taken.
    return topics.empty() ? topic : topics.back().get();
}

std::optional<TopicGoto> InsertTopic(DiaryTopic* current, std::unique_ptr<DiaryTopic> topic) {
    if (!current || !topic || topic->IsEmpty()) return std::nullopt;
    current->Insert(static_cast<int>(current->Topics.size()), std::move(topic));
    // The -1 makes GotoTarget fall back to the last sub-topic, which is the one just appended.
    return TopicGoto{current, -1};
}

bool CanAddTopic(const DiaryTopic* current) {
    return current && current->parent;
}

std::optional<TopicGoto> AddTopic(DiaryTopic* current, std::unique_ptr<DiaryTopic> topic) {
    // The topic is taken by value, so a refused one is freed with the parameter.
    if (!CanAddTopic(current) || !topic || topic->IsEmpty()) return std::nullopt;
    DiaryTopic* parent = current->parent;
    const int at = parent->Index(current);
    parent->Insert(at, std::move(topic));
    return TopicGoto{parent, at + 1};
}

bool CanDeleteTopic(const DiaryTopic* current) {
    return current && current->parent;
}

std::optional<TopicGoto> DeleteTopic(Diary& diary, DiaryTopic* current) {
    if (!CanDeleteTopic(current)) return std::nullopt;
    DiaryTopic* parent = current->parent;
    const int at = parent->Index(current);
    diary.Retire(parent->Delete(at));
    // The index now belongs to the next sibling, if there was one.
    return TopicGoto{parent, at};
}

std::optional<TopicGoto> MoveTopicUp(DiaryTopic* current) {
    if (!current || !current->parent) return std::nullopt;
    DiaryTopic* parent = current->parent;
    const int at = parent->Index(current);
    if (at <= 0) return std::nullopt;
    // Swapping the owning pointers leaves both topics at their addresses under the same parent, so
    // no link needs an update.
    std::swap(parent->Topics[static_cast<std::size_t>(at)],
              parent->Topics[static_cast<std::size_t>(at - 1)]);
    return TopicGoto{parent, at - 1};
}

std::optional<TopicGoto> MoveTopicDown(DiaryTopic* current) {
    if (!current || !current->parent) return std::nullopt;
    DiaryTopic* parent = current->parent;
    const int at = parent->Index(current);
    if (at < 0 || static_cast<std::size_t>(at) + 1 >= parent->Topics.size()) return std::nullopt;
    std::swap(parent->Topics[static_cast<std::size_t>(at)],
              parent->Topics[static_cast<std::size_t>(at + 1)]);
    return TopicGoto{parent, at + 1};
}

std::optional<TopicGoto> MoveTopicLeft(DiaryTopic* current) {
    if (!current || !current->parent || !current->parent->parent) return std::nullopt;
    DiaryTopic* parent = current->parent;
    DiaryTopic* grandparent = parent->parent;
    // Taking the topic out of parent does not shift the grandparent's list, so this index stays
    // good: with the parent at 0 the topic lands at 1.
    const int parentAt = grandparent->Index(parent);
    grandparent->Insert(parentAt, parent->Delete(parent->Index(current)));
    return TopicGoto{grandparent, parentAt + 1};
}

std::optional<TopicGoto> MoveTopicRight(DiaryTopic* current) {
    if (!current || !current->parent) return std::nullopt;
    DiaryTopic* parent = current->parent;
    const int at = parent->Index(current);
    if (at <= 0) return std::nullopt;
    DiaryTopic* sibling = parent->Topics[static_cast<std::size_t>(at - 1)].get();
    // The -1 puts it before the sibling's existing sub-topics, hence index 0 in the result.
    sibling->Insert(-1, parent->Delete(at));
    return TopicGoto{sibling, 0};
}

}  // namespace kestrel
