#pragma once
// The diary tree's shape: what each node of the Diary tab's tree shows and where it hangs. A node
// is the catalogue root or a topic, an entry, or a period node. An entry shows its held topic's
// sub-topics as its own children, and a sub-topic of a held topic has the entry as its parent; a
// period node shows its sub-periods when it has any, else its entries. GUI thread only.

#include <string>
#include <string_view>
#include <variant>

#include "kestrel/diary/core/Diary.h"
#include "kestrel/diary/core/DiaryFilter.h"

namespace kestrel {

using DiaryNode = std::variant<std::monostate, DiaryTopic*, DiaryEntry*, DiaryFilter*>;

// The node of a topic: an entry's held topic stands for its entry.
DiaryNode NodeOfTopic(DiaryTopic* topic);
// The text: a topic's and an entry's ID, a period's title.
std::string NodeText(const DiaryNode& node);
// The node one level up; none at the top.
DiaryNode NodeParent(const DiaryNode& node);
int NodeChildCount(const DiaryNode& node);
// None for an index outside the children.
DiaryNode NodeChildAt(const DiaryNode& node, int index);
// The name of the node's icon; `root` is the catalogue root, which shows "notes".
std::string_view NodeIcon(const DiaryNode& node, const DiaryTopic* root);
// The topic a node makes current: a topic itself, an entry's held topic; null for the rest.
DiaryTopic* NodeTopic(const DiaryNode& node);

}  // namespace kestrel
