/*
 * Decides what the folder tree shows and permits, from the state of the folder nodes. An icon is
 * chosen by a chain of state checks that ends in a keyword table for the first word of the name;
 * the child order comes from sorting a copy by group and name. The name check, the move targets
 * and the opening of the tree share one depth-first walk of the account's folders. The rest builds
 * the questions and notes of the folder commands, whose wording takes the mailbox name in quotes.
 */
#include "kestrel/mail/core/MailTreeRules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel::mail {
namespace {

// The word is stored in lower case, because it is compared with the first word of a name already
// lowered.
struct TreeKeywordIcon {
    std::string_view word, icon;
};

// Entries are single words, since a lookup compares one word exactly; a name recognised by two
// words needs its own test after the loop. The texts are literals, so the views handed out stay
// valid.
constexpr std::array kTreeKeywordIcons{
    TreeKeywordIcon{"inbox", "next"},          TreeKeywordIcon{"sent", "previous"},
    TreeKeywordIcon{"outbox", "previous"},     TreeKeywordIcon{"verzonden", "previous"},
    TreeKeywordIcon{"draft", "work"},          TreeKeywordIcon{"drafts", "work"},
    TreeKeywordIcon{"concept", "work"},        TreeKeywordIcon{"concepten", "work"},
    TreeKeywordIcon{"trash", "delete"},        TreeKeywordIcon{"erased", "delete"},
    TreeKeywordIcon{"deleted", "delete"},      TreeKeywordIcon{"prullenbak", "delete"},
    TreeKeywordIcon{"junk", "no-entry"},       TreeKeywordIcon{"spam", "no-entry"},
    TreeKeywordIcon{"unwanted", "no-entry"},   TreeKeywordIcon{"ongewenst", "no-entry"},
    TreeKeywordIcon{"ongewenste", "no-entry"}, TreeKeywordIcon{"keep", "database"},
    TreeKeywordIcon{"bewaar", "database"},     TreeKeywordIcon{"bewaren", "database"},
    TreeKeywordIcon{"archief", "database"},    TreeKeywordIcon{"archive", "database"},
    TreeKeywordIcon{"bills", "money"},         TreeKeywordIcon{"payments", "money"},
    TreeKeywordIcon{"rekeningen", "money"},    TreeKeywordIcon{"betalingen", "money"},
    TreeKeywordIcon{"customers", "contact"},   TreeKeywordIcon{"klanten", "contact"},
    TreeKeywordIcon{"important", "alert"},     TreeKeywordIcon{"belangrijk", "alert"},
    TreeKeywordIcon{"starred", "yellow star"},
};

// Bytes above 127 are no word bytes, so a UTF-8 letter ends a word: "Sent" followed by "é" still
// gives "sent". The underscore joins, so "junk_mail" is one word and matches no keyword.
bool IsTreeWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first run of word bytes of the lower-cased name; empty when there is none.
std::string FirstTreeWord(std::string_view lowerName) {
    auto begin = std::find_if(lowerName.begin(), lowerName.end(), IsTreeWordByte);
    auto end = std::find_if_not(begin, lowerName.end(), IsTreeWordByte);
    return std::string(begin, end);
}

std::string InQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string MailMapText(const MailMap& folder) {
    const std::uint32_t count = folder.Count.Messages;
    // A root keeps its count even at zero, as in "Test [0]".
    if (!folder.IsRoot() && count == 0) return folder.Name;
    return folder.Name + " [" + std::to_string(count) + "]";
}

std::string_view MailMapNameIcon(std::string_view name) {
    const std::string lower = data::AsciiLower(name);
    const std::string word = FirstTreeWord(lower);
    if (word.empty()) return "folder";
    for (const TreeKeywordIcon& keyword : kTreeKeywordIcons) {
        if (keyword.word == word) return keyword.icon;
    }
    // The whole name is compared here, because its first word "met" alone says nothing: "met
    // sterren" remains a plain folder.
    if (lower == "met ster") return "yellow star";
    return "folder";
}

// The first rule that applies wins, so the state goes before the name: a folder "Inbox copy"
// flagged junk shows "no-entry", not "next". The contact test may be empty and is then skipped.
std::string_view MailMapIcon(const MailMap& folder, const BooksContactTest& isBooksContact) {
    if (folder.IsRoot()) return folder.provider->IsLocked() ? "lock" : "e-mail";
    if (folder.IsView) return "filter";
    if (folder.Flagged("junk")) return "no-entry";
    if (folder.Flagged("sent")) return "previous";
    if (folder.FlaggedDeleted()) return "delete";
    if (folder.Flagged("draft")) return "work";
    // Comes before the contact test, so that the books are not asked for a blank ID.
    if (data::IsBlank(folder.Name)) return "folder";
    if (isBooksContact && isBooksContact(data::AsciiLower(folder.Name))) return "contact";
    return MailMapNameIcon(folder.Name);
}

std::vector<MailMap*> SortedMailMapChildren(const MailMap& folder) {
    std::vector<MailMap*> children = folder.Children();
    std::vector<std::pair<int, MailMap*>> keyed;
    keyed.reserve(children.size());
    // The group is read once per child, so it cannot change between two comparisons of the same
    // sort.
    for (MailMap* child : children)
        keyed.emplace_back(child->SortGroup(), child);
    // Within a group names compare in natural order, which puts "Project 2" before "Project 10".
    // The stable sort leaves equal names in list order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return data::StringCompare(a.second->Name, b.second->Name, true) < 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        children[i] = keyed[i].second;
    return children;
}

std::vector<MailMap*> AccountMailMaps(MailProvider& account) {
    std::vector<MailMap*> folders;
    account.TopMap().Walk([&](MailMap& folder) {
        folders.push_back(&folder);
        return true;
    });
    return folders;
}

OpenedMailTree OpenMailTree(MailMap& folder, const MailLastUsed& lastUsed) {
    OpenedMailTree opened;
    const MailProvider* account = folder.provider;
    // Both results stay empty for an account that does not open by itself.
    if (!account || !account->Expand) return opened;
    folder.Walk([&](MailMap& node) {
        // The account's name must match too, since several accounts have an INBOX. The check for
        // an empty mailbox keeps a node without one from matching when no last-used folder is
        // remembered. The first match stays.
        if (!opened.current && !node.IsRoot() && !node.Mailbox.empty() &&
            node.Mailbox == lastUsed.Mailbox && account->Name == lastUsed.Provider)
            opened.current = &node;
        // The walk reaches a parent before its children, so expanding in this order works from the
        // top down.
        if (!node.Children().empty()) opened.expanded.push_back(&node);
        return true;
    });
    return opened;
}

std::string MailSeparator(const MailProvider& account) {
    return account.Separator.empty() ? std::string("/") : account.Separator;
}

std::string MailMapNameRefusal(std::string_view name, std::string_view separator) {
    if (data::IsBlank(name)) return "Name required";
    // A name that changes when made file-name-safe is refused, such as "a:b" or one with a double
    // space. The separator is tested for being empty first, because searching for an empty text
    // succeeds at position 0 and would refuse every name.
    if (data::PathID(name) != name ||
        (!separator.empty() && name.find(separator) != std::string_view::npos))
        return "Name contains invalid characters";
    return {};
}

// Looks through the whole account, not just the siblings. The root is left out, so a folder may
// bear the account's name; a null exception excludes nothing.
bool MailMapNameUsed(MailProvider& account, std::string_view name, const MailMap* except) {
    for (const MailMap* folder : AccountMailMaps(account)) {
        if (folder != except && !folder->IsRoot() && data::PathEqualID(folder->Name, name))
            return true;
    }
    return false;
}

std::vector<std::string> MailMapMoveTargets(const MailMap& folder) {
    std::vector<std::string> targets;
    if (!folder.provider) return targets;
    for (const MailMap* candidate : AccountMailMaps(*folder.provider)) {
        // A folder cannot go under itself or its own descendants, as that would cut the branch off
        // from the tree.
        if (candidate == &folder || candidate->IsChildOf(&folder)) continue;
        if (!candidate->IsSelectable() || candidate->FlaggedDeleted()) continue;
        targets.push_back(candidate->Mailbox);
    }
    return targets;
}

// The pieces are joined with spaces, which therefore also stand inside the quotes: Mail map " NEW
// " contains.
std::string ViewSwitchQuestion(const MailMap& folder) {
    const std::string_view rest =
        folder.IsView ? "\" contains e-mails that are not shown in other mail-maps?"
                      : "\" contain ONLY e-mails that are ALREADY shown in other mail-maps?";
    return data::JoinWords({"Mail map \"", folder.uniqueName, std::string(rest)});
}

// The number comes from the caller and is not read from the folder's counter.
std::string DeleteMailMapQuestion(const MailMap& folder, std::uint32_t messages) {
    return "Delete MailMap " + InQuotes(folder.Mailbox) + " containing " +
           std::to_string(messages) + " e-mails?";
}

std::string DeleteMailMapFinalQuestion(int folders, std::uint32_t messages) {
    return "Final confirmation to delete " + std::to_string(folders) + " MailMaps and to delete " +
           std::to_string(messages) + " e-mails?";
}

std::string MailMapRemovedNote(const MailMap& folder) {
    return "!MailMap " + InQuotes(folder.Mailbox) + " removed from server";
}

std::string RebuildMailMapQuestion(const MailMap& folder) {
    return "Download MailMap " + InQuotes(folder.Mailbox) + " again ?";
}

bool RebuildAsksFirst(const MailMap& folder) {
    // Strictly more: 100 messages rebuild at once, 101 ask.
    return folder.Count.Messages > kRebuildWithoutQuestion;
}

std::string MoveMailMapQuestion(const MailMap& folder) {
    return "Move mailbox " + InQuotes(folder.Mailbox) + " to:";
}

bool IsSureAnswer(std::string_view answer) {
    // Compared as path names, so case and outer spaces do not matter: " I AM SURE " passes, the
    // offered default "No No No" does not.
    return data::PathEqualID(answer, "I am sure");
}

}  // namespace kestrel::mail
