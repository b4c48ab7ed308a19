/*
 * Answers a tree view's questions about text, parent, children and icon for nodes of different
 * kinds by visiting the variant that holds them. Nothing is cached: each call reads the topics,
 * entries and filters as they are at that moment. Going up and going down must agree, so an entry
 * stands in for its held topic in both directions. The absence of a node is the monostate, not a
 * null pointer in another alternative, since visitors such as NodeText dereference what they get
 * without a check.
 */
#include "kestrel/diary/core/DiaryTreeNodes.h"

namespace kestrel {

namespace {

// Joins several lambdas into one visitor. The using line brings their call operators into a single
// overload set; without it the call would be ambiguous between the bases. No deduction guide is
// given, so the uses rely on C++20 deducing the template arguments of an aggregate.
template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

DiaryNode SubTopicAt(const DiaryTopic& topic, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= topic.Topics.size()) return {};
    return topic.Topics[static_cast<std::size_t>(index)].get();
}

}  // namespace

DiaryNode NodeOfTopic(DiaryTopic* topic) {
    if (!topic) return {};
    // The entry link alone does not decide this. The address must also be that of the entry's own
    // topic, so a sub-topic that carries the link stays a topic node.
    if (topic->entry && &topic->entry->topic == topic) return topic->entry;
    return topic;
}

std::string NodeText(const DiaryNode& node) {
    return std::visit(Overloaded{[](std::monostate) { return std::string(); },
                                 [](DiaryTopic* topic) { return topic->ID; },
                                 [](DiaryEntry* entry) { return entry->topic.ID; },
                                 [](DiaryFilter* filter) { return filter->Title; }},
                      node);
}

DiaryNode NodeParent(const DiaryNode& node) {
    return std::visit(Overloaded{[](std::monostate) { return DiaryNode{}; },
                                 [](DiaryTopic* topic) { return NodeOfTopic(topic->parent); },
                                 [](DiaryEntry* entry) {
                                     // The period comes first. An entry without one falls through
                                     // to its held topic's parent, and a null parent there gives
                                     // no node.
                                     if (entry->filter) return DiaryNode{entry->filter};
                                     return NodeOfTopic(entry->topic.parent);
                                 },
                                 [](DiaryFilter* filter) {
                                     return filter->parent ? DiaryNode{filter->parent}
                                                           : DiaryNode{};
                                 }},
                      node);
}

int NodeChildCount(const DiaryNode& node) {
    return std::visit(
        Overloaded{[](std::monostate) { return 0; },
                   [](DiaryTopic* topic) { return static_cast<int>(topic->Topics.size()); },
                   [](DiaryEntry* entry) { return static_cast<int>(entry->topic.Topics.size()); },
                   [](DiaryFilter* filter) {
                       // A period with sub-periods does not count its own entries. NodeChildAt
                       // makes the same choice, so the indexes below this count match its
                       // children.
                       return static_cast<int>(filter->children.empty() ? filter->entries.size()
                                                                        : filter->children.size());
                   }},
        node);
}

DiaryNode NodeChildAt(const DiaryNode& node, int index) {
    return std::visit(
        Overloaded{[](std::monostate) { return DiaryNode{}; },
                   [index](DiaryTopic* topic) { return SubTopicAt(*topic, index); },
                   [index](DiaryEntry* entry) { return SubTopicAt(entry->topic, index); },
                   [index](DiaryFilter* filter) {
                       // Must come before the cast, which would turn -1 into a huge unsigned
                       // value.
                       if (index < 0) return DiaryNode{};
                       const auto at = static_cast<std::size_t>(index);
                       if (!filter->children.empty())
                           return at < filter->children.size() ? DiaryNode{filter->children[at]}
                                                               : DiaryNode{};
                       return at < filter->entries.size() ? DiaryNode{filter->entries[at]}
                                                          : DiaryNode{};
                   }},
        node);
}

std::string_view NodeIcon(const DiaryNode& node, const DiaryTopic* root) {
    return std::visit(
        Overloaded{[](std::monostate) { return std::string_view(); },
                   [root](DiaryTopic* topic) {
                       // Compared by address, so another topic with the root's ID still gets the
                       // list icon.
                       return topic == root ? std::string_view("notes") : std::string_view("list");
                   },
                   [](DiaryEntry*) { return std::string_view("notes"); },
                   [](DiaryFilter* filter) {
                       // Both ends must be zero; a period with just one end set shows the
                       // calendar.
                       const bool open =
                           filter->Period.Start.IsZero() && filter->Period.End.IsZero();
                       return open ? std::string_view("filter") : std::string_view("calendar");
                   }},
        node);
}

DiaryTopic* NodeTopic(const DiaryNode& node) {
    if (auto* topic = std::get_if<DiaryTopic*>(&node)) return *topic;
    if (auto* entry = std::get_if<DiaryEntry*>(&node)) return &(*entry)->topic;
    return nullptr;
}

}  // namespace kestrel
