/*
 * Holds the rules for bank numbers, the post hierarchy and the choice of a label. The hierarchy is
 * not stored: PostsParentID derives a parent from ID prefixes on each call, and Children and
 * Categories build on it, so the order of the chart decides their results.
 */
#include "kestrel/books/core/MasterData.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/books/core/IBAN.h"
#include "kestrel/common/core/Ask.h"

namespace kestrel {

bool Bank::ValidateAndFormatBankAccount(Asker* asker) {
    auto iban = NewIBAN(Number);
    if (iban) {
        // Only a passing number is rewritten; a confirmed wrong one stays as typed.
        Number = iban->PrintCode;
        return true;
    }
    if (!asker) return false;
    return asker->Confirm(iban.error().Text() + "\nStore wrong number: " + Number);
}

std::string Contact::Text() const {
    return data::JoinWords({Title, Street, City});
}

std::string PostsParentID(const Posts& chart, std::string_view id) {
    std::string parent;
    for (const auto& post : chart) {
        if (!post) continue;
        const std::string& postID = post->ID;
        if (id.size() < postID.size() || postID == id) continue;
        // Later matches overwrite earlier ones. In a sorted chart shorter prefixes come first, so
        // the longest wins: 60001 meets 6, 60 and 600 and ends with 600.
        if (data::PathEqualID(id.substr(0, postID.size()), postID)) parent = postID;
    }
    return parent;
}

// Scans the whole chart once per post, so the cost grows with the square of its size. The pointers
// refer to the chart's own records and end with them.
std::vector<const Post*> Children(const Posts& chart, const Post& post) {
    std::vector<const Post*> children;
    for (const auto& child : chart) {
        if (child && PostsParentID(chart, child->ID) == post.ID) children.push_back(child.get());
    }
    return children;
}

void SortPosts(Posts& chart) {
    // Entries must not be null here, while PostsParentID skips null ones.
    std::stable_sort(chart.Items().begin(), chart.Items().end(),
                     [](const auto& a, const auto& b) { return a->ID < b->ID; });
}

std::vector<Post> Categories(Posts& chart) {
    SortPosts(chart);
    std::vector<Post> tops;
    for (const auto& post : chart) {
        if (post->ID.size() == 1 || PostsParentID(chart, post->ID).empty()) tops.push_back(*post);
    }
    return tops;
}

void AskLabel(Asker& asker, std::string_view question, const data::List<ColorLabel>& labels,
              std::string& labelText) {
    // The empty entry takes index 0, so the first label has index 1.
    std::vector<std::string> answers{""};
    for (const ColorLabel& label : labels)
        answers.push_back(label.Text());
    const Selection chosen = asker.Select(question, answers, labelText, true);
    if (chosen.index >= 0 && chosen.index < static_cast<int>(answers.size())) {
        labelText = answers[chosen.index];
        return;
    }
    // Cancelled (no row, empty text) or typed: only a typed text that is an entry counts.
    if (chosen.answer.empty()) return;
    // The typed text must equal an entry exactly, letter case included.
    if (std::find(answers.begin(), answers.end(), chosen.answer) != answers.end())
        labelText = chosen.answer;
}

}  // namespace kestrel
