#pragma once
// The folder tree's rules over the engine's folder nodes: the texts, icons and child order the
// tree shows, and the checks and questions of the folder commands (create, move, rename, delete,
// the view switch). Pure functions: they read the nodes and change nothing.
//
// Threads: the child order copies the child list under the model's mail-list lock, so the engine
// may append children while the tree sorts; every other function runs on the GUI thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// "Name [n]" for an account root; any other folder shows its bare name while it holds no
// messages, else the same form.
std::string MailMapText(const MailMap& folder);

// Whether the current company's books hold a contact of that (lower-case) ID.
using BooksContactTest = std::function<bool(std::string_view id)>;

// The icon of a folder: the account's state for a root, then its view, junk, sent, trash and
// draft state, a books contact of its name, the keyword its name begins with, else "folder".
std::string_view MailMapIcon(const MailMap& folder, const BooksContactTest& isBooksContact);
// The part of the icon rules that reads the name alone: the keyword of its first word (words are
// runs of ASCII letters, digits and "_"), "yellow star" for "met ster", else "folder".
std::string_view MailMapNameIcon(std::string_view name);

// The children in the tree's order: inbox, sent folder, views, drafts, trash, then the others,
// each group by name in the natural order with letter case folded. A sorted copy: the engine's own
// list keeps its order.
std::vector<MailMap*> SortedMailMapChildren(const MailMap& folder);

// The account's folders depth first from its root (the root itself first), children in list order.
std::vector<MailMap*> AccountMailMaps(MailProvider& account);

// What opening an account's tree by itself does, once its folders are listed: the folders with
// children that open (parents first) and the last-used folder that becomes current (null when it
// is none of this tree's). Nothing at all for an account whose `Expand` is off.
struct OpenedMailTree {
    std::vector<MailMap*> expanded;
    MailMap* current = nullptr;
};
OpenedMailTree OpenMailTree(MailMap& folder, const MailLastUsed& lastUsed);

// The note that refuses a new folder name, or empty when it may be used: "Name required" for a
// blank name, "Name contains invalid characters" for one that is not its own file-name-safe form
// or (when given) holds the hierarchy separator.
std::string MailMapNameRefusal(std::string_view name, std::string_view separator);
// Whether another folder of the account than `except` bears the name, compared as path names.
bool MailMapNameUsed(MailProvider& account, std::string_view name, const MailMap* except);
// The hierarchy separator the account joins mailbox names with: "/" while it knows none.
std::string MailSeparator(const MailProvider& account);

// The mailbox names a folder may move under: selectable folders of its account, not itself, not
// below it, no trash folder; in tree order.
std::vector<std::string> MailMapMoveTargets(const MailMap& folder);

// The questions of the folder commands.
std::string ViewSwitchQuestion(const MailMap& folder);
std::string DeleteMailMapQuestion(const MailMap& folder, std::uint32_t messages);
std::string DeleteMailMapFinalQuestion(int folders, std::uint32_t messages);
std::string MailMapRemovedNote(const MailMap& folder);
std::string RebuildMailMapQuestion(const MailMap& folder);
// Whether the rebuild of the folder asks first (it holds more messages than
// kRebuildWithoutQuestion).
bool RebuildAsksFirst(const MailMap& folder);
std::string MoveMailMapQuestion(const MailMap& folder);
inline constexpr std::string_view kNewMailMapQuestion = "Name of new MailMap";
inline constexpr std::string_view kNewMailMapDefault = "new MailMap";
inline constexpr std::string_view kMailMapNameUsedQuestion =
    "Name already used for other MailMap proceed anyway?";
inline constexpr std::string_view kDeleteMailMapSureQuestion =
    "Are you sure, this can not be undone !\n (answer with \"I am sure\")";
inline constexpr std::string_view kDeleteMailMapSureDefault = "No No No";
// The typed answer that lets a folder holding mails go (compared as path names).
bool IsSureAnswer(std::string_view answer);
// The spoken words of a folder command that did nothing.
inline constexpr std::string_view kNotRenamed = "Not renamed";
inline constexpr std::string_view kNotDeleted = "Not deleted";
inline constexpr std::string_view kNotMoved = "Not moved";
// A rebuild of more messages than this asks first.
inline constexpr std::uint32_t kRebuildWithoutQuestion = 100;

}  // namespace kestrel::mail
