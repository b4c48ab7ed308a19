/*
 * Holds the mail data in memory: accounts, each with a tree of folders, and the mails in them. New
 * mails enter through the account's Store, which files them by message ID and by folder, drops
 * doubles by UID and hands new ones to the filters. Flags are kept as lower-case words, and the
 * account remembers the server's spelling for the way back. Three kinds of lock divide the state:
 * a mail's own mutex for its flags and sequence number, one list lock shared by all folders for
 * the tree, and the account's mailMutex for its registries. Tree walks work on copied child lists,
 * so visitors run without the list lock.
 */
#include "kestrel/mail/core/MailModel.h"

#include <algorithm>
#include <cstdio>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel::mail {
namespace {

// Stripped from both ends of a server flag only; the same characters inside a word stay.
constexpr std::string_view kFlagTrim = " $\\/._-+*:";

// Maximal runs of ASCII letters, digits and "_".
std::vector<std::string> FlagWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        const bool part =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (part) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is cleared before the next word
            // is gathered.
            word.clear();
        }
    }
    // A word that runs to the end of the text has no separator behind it to store it.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The mails of the folder and its subtree, depth first; the account's root counts as no view.
bool ScanFolderMails(MailMap& top, bool views, const std::function<bool(const MailRef&)>& visit) {
    return top.Walk([&](MailMap& folder) {
        // True leaves out the view's own mails but still enters its subfolders. The root needs the
        // exception because the account marks it as a view.
        if (!views && folder.IsView && !folder.IsRoot()) return true;
        for (const MailRef& mail : folder.mails.Snapshot()) {
            if (!visit(mail)) return false;
        }
        return true;
    });
}

}  // namespace

// "\Seen" becomes "seen" and "$Junk" becomes "junk". Text made up of trimmed characters alone
// gives an empty word.
std::string FlagWord(std::string_view serverFlag) {
    const auto first = serverFlag.find_first_not_of(kFlagTrim);
    if (first == std::string_view::npos) return {};
    const auto last = serverFlag.find_last_not_of(kFlagTrim);
    return data::AsciiLower(serverFlag.substr(first, last - first + 1));
}

// ---- Mail ----

Mail::Mail(MailRecord record)
    : MailHeader(std::move(record.header)), flags_(std::move(record.Flags)) {}

// Returns a copy, since a reference could be read after the lock is gone while SetFlags replaces
// the text.
std::string Mail::Flags() const {
    std::lock_guard lock(mutex);
    return flags_;
}

void Mail::SetFlags(std::string flags) {
    std::lock_guard lock(mutex);
    flags_ = std::move(flags);
}

std::uint32_t Mail::Seq() const {
    std::lock_guard lock(mutex);
    return SEQ;
}

void Mail::SetSeq(std::uint32_t seq) {
    std::lock_guard lock(mutex);
    SEQ = seq;
}

// Header and flags are copied under one lock, so SetFlags cannot slip in between. The cast takes
// just the header part of the mail.
MailRecord Mail::Record() const {
    std::lock_guard lock(mutex);
    return MailRecord{static_cast<const MailHeader&>(*this), flags_};
}

MailProvider* Mail::Provider() const {
    const MailMap* folder = Folder();
    return folder ? folder->provider : nullptr;
}

// A search for part of the text, not for a whole word: "delete" also matches a mail flagged
// "deleted".
bool Mail::Flagged(std::string_view word) const {
    return std::string_view(Flags()).contains(word);
}

// The sender or the folder can make a mail junk without the mail carrying the flag itself. Code
// that needs the mail's own flag must use Flagged.
bool Mail::FlaggedJunk() const {
    if (Who.From && Who.From->Junk) return true;
    if (const MailMap* folder = Folder(); folder && folder->FlaggedJunk()) return true;
    return Flagged("junk");
}

bool Mail::FlaggedDeleted() const {
    if (Who.From && Who.From->Ignore) return true;
    if (const MailMap* folder = Folder(); folder && folder->FlaggedDeleted()) return true;
    return Flagged("deleted");
}

// A mail without an account falls back to 72 hours. The limit itself is outside: at exactly 72
// hours the mail is no longer recent.
bool Mail::IsRecent(const data::Time& now) const {
    const MailProvider* provider = Provider();
    const std::int64_t hours = provider ? provider->Recent : 72;
    return now.Sub(Date) < std::chrono::hours(hours);
}

// Reports whether the flags changed, which SetFlagged uses to decide if the server must hear of
// it. Setting "seen" on a mail that has it gives false and leaves the text untouched.
bool Mail::SetFlaggedLocal(std::string_view word, bool set) {
    // For a protected sender, a request to mark junk turns into one to remove the mark.
    if (set && Who.From && Who.From->Protect && data::PathEqualID(word, "junk")) set = false;
    std::lock_guard lock(mutex);
    std::vector<std::string> words = FlagWords(flags_);
    bool changed = false;
    std::vector<std::string> kept;
    if (set) {
        kept = std::move(words);
        if (std::find(kept.begin(), kept.end(), word) == kept.end()) {
            kept.emplace_back(word);
            changed = true;
        }
    } else {
        // Clearing drops each occurrence of the word and also repeats of the others, but the
        // tidied list is stored only if the word was there.
        for (std::string& each : words) {
            if (each == word) {
                changed = true;
            } else if (std::find(kept.begin(), kept.end(), each) == kept.end()) {
                kept.push_back(std::move(each));
            }
        }
    }
    if (changed) flags_ = data::JoinWords(kept);
    return changed;
}

// Contacts are compared by identity, not by address, so this relies on the sender and Myself being
// the same object.
bool Mail::IsFromMe() const {
    const MailProvider* provider = Provider();
    return provider && Who.From && Who.From == provider->Myself;
}

// Only the first recipient counts; a mail that names the owner further down gives false.
bool Mail::IsToMe() const {
    const MailProvider* provider = Provider();
    return provider && !Who.To.empty() && Who.To.front() == provider->Myself;
}

// The date always leads, so a mail without a subject still has a title.
std::string Mail::Title() const {
    const data::CivilTime c = Date.Civil();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return Subject.empty() ? std::string(stamp) : std::string(stamp) + " " + Subject;
}

std::string Mail::MapSeq() const {
    const MailMap* folder = Folder();
    return (folder ? folder->uniqueName : std::string()) + " #" + std::to_string(Seq());
}

// ---- MailMap ----

MailMap::MailMap(std::mutex& listLock, std::string name, MailMap* parentNode, MailProvider* account)
    : Name(std::move(name)),
      mails(listLock),
      drafts(listLock),
      provider(account),
      parent_(parentNode),
      listLock_(&listLock) {}

// Search and creation share one lock, so two callers asking for the same new name get one folder.
// Children are held by unique_ptr, so the returned pointer survives growth of the vector.
MailMap* MailMap::Map(std::string_view name) {
    std::lock_guard lock(*listLock_);
    for (const auto& child : children_) {
        if (data::PathEqualID(child->Name, name)) return child.get();
    }
    children_.push_back(std::make_unique<MailMap>(*listLock_, std::string(name), this, provider));
    return children_.back().get();
}

// Hands out a copy so that callers can recurse without holding the list lock. The lock is one
// std::mutex for the whole tree, and taking it again in a child would block.
std::vector<MailMap*> MailMap::Children() const {
    std::lock_guard lock(*listLock_);
    std::vector<MailMap*> children;
    children.reserve(children_.size());
    for (const auto& child : children_)
        children.push_back(child.get());
    return children;
}

// Ownership passes to the caller. The folder's parent pointer still names the old parent until
// Adopt sets a new one. A folder that is not a direct child gives null.
std::unique_ptr<MailMap> MailMap::Detach(MailMap* child) {
    std::lock_guard lock(*listLock_);
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != child) continue;
        // Taken out before the erase, which would otherwise destroy the folder.
        std::unique_ptr<MailMap> taken = std::move(*it);
        children_.erase(it);
        return taken;
    }
    return nullptr;
}

void MailMap::Adopt(std::unique_ptr<MailMap> child) {
    if (!child) return;
    std::lock_guard lock(*listLock_);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

// The model's own top folder has no account and so is not a root by this test; MapListedMailbox
// checks for it separately.
bool MailMap::IsRoot() const {
    return provider && &provider->TopMap() == this;
}

// Decides which folders the listing asks for a STATUS. The word "noselect" is the server's
// \Noselect attribute after JoinMailFlags lowered it.
bool MailMap::IsSelectable() const {
    return exists.load() && provider && !provider->IsLocked() && !IsRoot() &&
           !data::IsBlank(Mailbox) && !std::string_view(Flags).contains("noselect");
}

// Holds at any depth, and the climb starts at the parent, so a folder is not its own child.
bool MailMap::IsChildOf(const MailMap* other) const {
    if (!other) return false;
    for (const MailMap* node = Parent(); node; node = node->Parent()) {
        if (node == other) return true;
    }
    return false;
}

bool MailMap::IsParentOf(const MailMap* other) const {
    return other && other->IsChildOf(this);
}

bool MailMap::Flagged(std::string_view word) const {
    return std::string_view(Flags).contains(word);
}

bool MailMap::FlaggedJunk() const {
    return std::string_view(Flags).contains("junk");
}

bool MailMap::FlaggedDeleted() const {
    // "trash" is the server's special-use word; "thrash" is still recognised as it always was.
    const std::string_view flags = Flags;
    // "thrash" does not contain "trash", so both need a test. The name is compared as well, which
    // lets RegisterWithProvider find a folder called "deleted" that has no attributes.
    return flags.contains("deleted") || flags.contains("trash") || flags.contains("thrash") ||
           data::PathEqualID(Name, "deleted");
}

// The order of the tests matters: an inbox that is a view still sorts as 1, while a drafts folder
// that is a view sorts as 3.
int MailMap::SortGroup() const {
    if (provider) {
        if (this == provider->inbox) return 1;
        if (this == provider->outbox) return 2;
    }
    if (IsView) return 3;
    if (provider) {
        if (this == provider->drafts) return 4;
        if (this == provider->trash) return 5;
    }
    return 6;
}

// UID 0 stands for a mail without a server number. Several may share it, and the first in the list
// is returned.
MailRef MailMap::MailByUID(std::uint32_t uid) const {
    if (uid != 0) return mails.ByUID(uid);
    for (const MailRef& mail : mails.Snapshot()) {
        if (mail->UID == 0) return mail;
    }
    return nullptr;
}

// Runs from the folder up to the account's root, which is left out: for "Projects/Old/Notes" the
// order is Notes, Old, Projects.
std::string MailMap::ReverseName() const {
    std::vector<std::string> names;
    for (const MailMap* node = this; node && !node->IsRoot() && node->provider;
         node = node->Parent()) {
        if (!data::IsBlank(node->Name)) names.push_back(node->Name);
    }
    return data::JoinWords(names);
}

// This folder's Name is compared with the uniqueName of the others, the root's included. The first
// folder called "Notes" can thus keep the short name while a later one elsewhere gets its reversed
// path from MapByName. Returning unique ends the walk at the first clash.
bool MailMap::NameIsUnique() const {
    if (!provider) return true;
    bool unique = true;
    provider->TopMap().Walk([&](MailMap& node) {
        if (&node != this && data::PathEqualID(node.uniqueName, Name)) unique = false;
        return unique;
    });
    return unique;
}

// Adds up the server's counters, not the mails loaded. A view below is skipped together with its
// whole subtree.
std::uint32_t MailMap::MessageCount(bool recursive) const {
    std::uint32_t count = IsRoot() ? 0 : Count.Messages;
    if (!recursive) return count;
    for (const MailMap* child : Children()) {
        if (!child->IsView) count += child->MessageCount(true);
    }
    return count;
}

int MailMap::MapCount() const {
    int count = 1;
    for (const MailMap* child : Children())
        count += child->MapCount();
    return count;
}

// With set true the mails that carry the word are taken, with set false those that lack it.
Mails MailMap::MessagesFlagged(std::string_view word, bool local, bool set, bool recursive) const {
    Mails result(*listLock_);
    if (local) {
        for (const MailRef& mail : mails.Snapshot()) {
            if (mail->Flagged(word) == set) result.Add(mail);
        }
    }
    if (recursive) {
        for (const MailMap* child : Children()) {
            for (const MailRef& mail : child->MessagesFlagged(word, local, set, true).Snapshot())
                result.Add(mail);
        }
    }
    return result;
}

std::size_t MailMap::MessagesFlaggedCount(std::string_view word, bool local, bool set,
                                          bool recursive) const {
    return MessagesFlagged(word, local, set, recursive).Size();
}

// Looks at the mails' own flags only; a sender on ignore or a deleted folder does not count here,
// unlike in FlaggedDeleted.
std::size_t MailMap::MessageDeletedCount(bool recursive) const {
    std::size_t count = 0;
    for (const MailRef& mail : mails.Snapshot())
        count += mail->Flagged("delete") ? 1 : 0;
    if (recursive) {
        for (const MailMap* child : Children())
            count += child->MessageDeletedCount(true);
    }
    return count;
}

// Kept at 1 or more because BlockCount divides by it.
std::int64_t MailMap::BlockSize() const {
    const std::int64_t size = provider ? provider->BlockSize : 100;
    return std::max<std::int64_t>(size, 1);
}

Sequences MailMap::SeqRanges(bool all) const {
    if (all) return Sequences{{1, static_cast<std::int64_t>(Count.Messages)}};
    Sequences ranges;
    for (const MailRef& mail : mails.Snapshot())
        ranges.Add(mail->Seq());
    ranges.Sort(false);
    return ranges;
}

// Blocks are counted from the newest mail down, and a partial block counts as one. With 250
// messages and blocks of 100, all gives 349 / 100 = 3. If the lowest loaded number is 151 the
// result is 199 / 100 = 1; at 150 it is 200 / 100 = 2.
std::int64_t MailMap::BlockCount(bool all) const {
    const std::int64_t m = Count.Messages;
    const std::int64_t b = BlockSize();
    if (all) return (m + b - 1) / b;
    if (mails.IsEmpty()) return 0;
    const std::int64_t lowest = SeqRanges(false).Start();
    return (m - lowest + b) / b;
}

Sequence MailMap::Block(std::int64_t k) const {
    return Blocks(k, k);
}

// Block 0 holds the highest numbers. With 250 messages and blocks of 100, block 0 is 151 to 250
// and block 2 is cut at the bottom to 1 to 50. The lower end comes from the first argument and the
// upper from the second, so the older block goes first: Blocks(2, 1) is 1 to 150.
Sequence MailMap::Blocks(std::int64_t from, std::int64_t to) const {
    const std::int64_t m = Count.Messages;
    const std::int64_t b = BlockSize();
    return {std::max<std::int64_t>(m - b * (from + 1) + 1, 1), m - b * to};
}

// With 250 messages, blocks of 100 and 201 to 250 loaded, 151 to 200 remain.
Sequences MailMap::MissingInFirstBlock() const {
    return Sequences{Block(0)}.Excluding(SeqRanges(false));
}

// Unlike MissingInFirstBlock this looks at the whole folder, then limits the gaps to one block's
// worth.
Sequences MailMap::MissingBlock() const {
    return SeqRanges(true).Excluding(SeqRanges(false)).LastN(BlockSize());
}

// Visits a folder before its children and reads the child list after the visit, so folders the
// visitor adds below are reached too. A false from any visit ends the whole walk, not just that
// branch.
bool MailMap::Walk(const std::function<bool(MailMap&)>& visit) {
    if (!visit(*this)) return false;
    for (MailMap* child : Children()) {
        if (!child->Walk(visit)) return false;
    }
    return true;
}

// ---- MailProvider ----

MailProvider::MailProvider(MailModel& owner, MailAccount account)
    : MailAccount(std::move(account)),
      model(owner),
      topMap_(std::make_unique<MailMap>(owner.listLock, Name, nullptr, this)),
      newMails_(owner.listLock) {
    // As a view, the root stays out of MailboxNames and of the mail counts by folder.
    topMap_->IsView = true;
    topMap_->uniqueName = Name;
    // Called for its side effect: it fills the table behind ServerFlag, so that "seen" maps to
    // "\Seen" before the server has sent any flags.
    for (const char* flag : {"\\Seen", "\\Flagged", "\\Draft", "\\Answered", "\\Deleted", "$Junk"})
        (void)JoinMailFlags({flag});
}

// Makes each missing folder along the path. A blank name leads to the model's top folder, not to
// this account's root, so callers must be ready for a folder outside the account.
MailMap* MailProvider::MapByName(std::string_view mailbox) {
    if (data::IsBlank(mailbox)) return &model.TopMap();
    // The default is stored and stays in force until a listing brings the server's own separator.
    if (Separator.empty()) Separator = "/";
    MailMap* node = topMap_.get();
    std::size_t start = 0;
    while (true) {
        const std::size_t at = mailbox.find(Separator, start);
        node = node->Map(
            mailbox.substr(start, at == std::string_view::npos ? mailbox.npos : at - start));
        if (at == std::string_view::npos) break;
        // A folder made on the way is named by its path so far, as the server names it.
        if (data::IsBlank(node->Mailbox)) {
            node->Mailbox = std::string(mailbox.substr(0, at));
            node->uniqueName = node->NameIsUnique() ? node->Name : node->ReverseName();
        }
        start = at + Separator.size();
    }
    // Written even for a folder found in the tree, so the spelling of the latest call wins.
    node->Mailbox = std::string(mailbox);
    node->uniqueName = node->NameIsUnique() ? node->Name : node->ReverseName();
    return node;
}

// Follows the same path as MapByName but makes nothing: the first missing part gives null, and so
// does a blank name.
MailMap* MailProvider::FindMapByName(std::string_view mailbox) const {
    if (data::IsBlank(mailbox)) return nullptr;
    // The default is used without being stored. The view refers to the member itself, so no
    // temporary string is left behind.
    const std::string_view separator = Separator.empty() ? std::string_view("/") : Separator;
    MailMap* node = topMap_.get();
    std::size_t start = 0;
    while (node) {
        const std::size_t at = mailbox.find(separator, start);
        const std::string_view part =
            mailbox.substr(start, at == std::string_view::npos ? mailbox.npos : at - start);
        MailMap* found = nullptr;
        for (MailMap* child : node->Children()) {
            if (data::PathEqualID(child->Name, part)) {
                found = child;
                break;
            }
        }
        node = found;
        if (at == std::string_view::npos) break;
        start = at + separator.size();
    }
    return node;
}

// Parts may bring separators of their own: "a/" and "b" first join to "a//b" and come out as
// "a/b". Blank parts are skipped, so they add no separator.
std::string MailProvider::JoinMailMapNames(const std::vector<std::string>& parts) {
    if (Separator.empty()) Separator = "/";
    std::string joined;
    for (const std::string& part : parts) {
        if (data::IsBlank(part)) continue;
        if (!joined.empty()) joined += Separator;
        joined += part;
    }
    const std::string doubled = Separator + Separator;
    std::string single;
    for (std::size_t i = 0; i < joined.size();) {
        if (joined.compare(i, doubled.size(), doubled) == 0) {
            single += Separator;
            i += doubled.size();
        } else {
            single += joined[i++];
        }
    }
    // Separators at either end are cut off; a name with nothing else in it becomes empty.
    const auto first = single.find_first_not_of(Separator);
    if (first == std::string::npos) return {};
    const auto last = single.find_last_not_of(Separator);
    return single.substr(first, last - first + 1);
}

std::vector<std::string> MailProvider::MailboxNames() {
    // The list opens with an empty entry that belongs to no folder.
    std::vector<std::string> names{""};
    topMap_->Walk([&](MailMap& node) {
        if (!node.IsView) names.push_back(node.Mailbox);
        return true;
    });
    return names;
}

// A name counts when some view's action moves mails to a mailbox spelt exactly like it. Views
// without such an action are passed over.
bool MailProvider::IsLocalView(std::string_view name) const {
    if (data::IsBlank(name)) return false;
    for (const JsonNode& view : Views.Items()) {
        const JsonNode* action = view.Find("Action");
        const JsonNode* target = action ? action->Find("MoveToMailbox") : nullptr;
        if (target && target->AsString() == name) return true;
    }
    return false;
}

// Finds the first selectable folder, in walk order, that holds fewer mails than the server
// reports. Null means none is behind.
MailMap* MailProvider::IncompleteMap() {
    MailMap* found = nullptr;
    topMap_->Walk([&](MailMap& node) {
        if (node.IsSelectable() && node.mails.Size() < node.Count.Messages) found = &node;
        return found == nullptr;
    });
    return found;
}

// Besides joining the words it records how the server spells each flag, and a later spelling
// replaces an earlier one. It takes mailMutex itself, so a caller must not hold it.
std::string MailProvider::JoinMailFlags(const std::vector<std::string>& serverFlags) {
    std::vector<std::string> kept;
    std::lock_guard lock(mailMutex);
    for (const std::string& flag : serverFlags) {
        std::string word = FlagWord(flag);
        flagByID_[word] = flag;
        if (std::find(kept.begin(), kept.end(), word) == kept.end())
            kept.push_back(std::move(word));
    }
    return data::JoinWords(kept);
}

// A word the server has not spelt yet is returned as it is.
std::string MailProvider::ServerFlag(std::string_view word) const {
    std::lock_guard lock(mailMutex);
    const auto it = flagByID_.find(std::string(word));
    return it == flagByID_.end() ? std::string(word) : it->second;
}

// Callers must go on with the returned mail: when the folder already has that UID, it is the
// stored object and not the one passed in.
MailRef MailProvider::Store(const MailRef& mail) {
    if (!mail) return nullptr;
    // A unique_lock, because it must be released before the filters run at the end.
    std::unique_lock lock(mailMutex);
    // Copies of a mail in several folders share one message ID, so each ID has a list, made here
    // on first use.
    auto [entry, added] = mailByID_.try_emplace(mail->ID, model.listLock);
    entry->second.Add(mail);
    // Kept sorted by UID: the list is private to this registry, so sorting a copy is enough.
    std::vector<MailRef> sorted = entry->second.Snapshot();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MailRef& a, const MailRef& b) { return a->UID < b->UID; });
    entry->second.Clear();
    for (const MailRef& each : sorted)
        entry->second.Add(each);

    MailMap* folder = mail->Folder();
    if (!folder) return mail;
    // During a rebuild the mail goes into the new list alone; it is not announced as new and the
    // filters do not see it.
    if (folder->rebuild) {
        folder->rebuild->Add(mail);
        return mail;
    }
    if (mail->UID != 0) {
        if (MailRef stored = folder->MailByUID(mail->UID)) {
            if (stored != mail) {
                // The stored object stays, since others may hold it, and takes over the newer
                // sequence number and flags.
                stored->SetSeq(mail->Seq());
                stored->SetFlags(mail->Flags());
            }
            return stored;
        }
    }
    folder->mails.Add(mail);
    model.contactCountRequested = true;
    // Old mails from a first listing and junk are left out of what TakeNewMails hands over.
    if (!mail->FlaggedJunk() && mail->IsRecent(data::Now())) newMails_.Add(mail);
    lock.unlock();  // the filters take the account's locks themselves
    if (filters) filters->DoFilterActions(mail);
    return mail;
}

void MailProvider::SetFlagged(const MailRef& mail, std::string_view word, bool set, bool local) {
    if (!mail) return;
    MailMap* folder = mail->Folder();
    const std::uint32_t uid = mail->UID, seq = mail->Seq();
    // The server is told only of a real local change, and only when a UID or a sequence number
    // exists to name the mail.
    if (!mail->SetFlaggedLocal(word, set) || local || (uid == 0 && seq == 0)) return;
    if (!flagServer || IsRefusedFlag(word)) return;
    // Repeats the rule of SetFlaggedLocal: marking a protected sender's mail as junk cleared the
    // flag locally, so the server must be told to clear it as well.
    const bool cleared =
        set && mail->Who.From && mail->Who.From->Protect && data::PathEqualID(word, "junk");
    flagServer->SetFlaggedIMAP(mail, folder, uid, seq, std::string(word), set && !cleared);
}

// Takes over a detached folder instead of destroying it, because queued jobs such as those of
// UpdateCountersFrom keep plain pointers to folders.
void MailProvider::Retire(std::unique_ptr<MailMap> node) {
    if (!node) return;
    std::lock_guard lock(mailMutex);
    retired_.push_back(std::move(node));
}

// Once a word is here, SetFlagged changes it locally and no longer sends it to the server.
void MailProvider::RefuseFlag(std::string_view word) {
    std::lock_guard lock(mailMutex);
    if (std::find(refusedFlags_.begin(), refusedFlags_.end(), word) == refusedFlags_.end())
        refusedFlags_.emplace_back(word);
}

bool MailProvider::IsRefusedFlag(std::string_view word) const {
    std::lock_guard lock(mailMutex);
    return std::find(refusedFlags_.begin(), refusedFlags_.end(), word) != refusedFlags_.end();
}

std::vector<MailRef> MailProvider::MailsByID(std::string_view id) const {
    std::lock_guard lock(mailMutex);
    // Uses find, since operator[] would add an empty entry for each unknown ID.
    const auto it = mailByID_.find(std::string(id));
    return it == mailByID_.end() ? std::vector<MailRef>{} : it->second.Snapshot();
}

std::vector<MailRef> MailProvider::TakeNewMails() {
    std::lock_guard lock(mailMutex);  // Store adds under it: none slips between copy and clear
    std::vector<MailRef> taken = newMails_.Snapshot();
    newMails_.Clear();
    return taken;
}

// Leaves out the mails of views, whereas the model's ScanMails includes them.
bool MailProvider::ScanMails(const std::function<bool(const MailRef&)>& visit) {
    return ScanFolderMails(*topMap_, false, visit);
}

// ---- MailModel ----

MailModel::MailModel() : topMap_(std::make_unique<MailMap>(listLock, "", nullptr, nullptr)) {}

MailProvider& MailModel::AddProvider(MailAccount account) {
    MailProvider& added =
        providers_.Append(std::make_unique<MailProvider>(*this, std::move(account)));
    // Announced after the account is in the list, so a listener that reads the list finds it
    // there.
    accountsChanged_.Publish(MailAccountChange::Added, &added);
    return added;
}

bool MailModel::RemoveProvider(std::size_t index) {
    const data::Snapshot<MailProvider> before = providers_.Load();
    if (index >= before.size()) return false;
    // Fetched before the removal, after which the index would point to another account or past the
    // end.
    MailProvider* removed = before[index];
    if (!providers_.Remove(index)) return false;
    accountsChanged_.Publish(MailAccountChange::Removed, removed);
    return true;
}

bool MailModel::SwapProviders(std::size_t a, std::size_t b) {
    if (!providers_.Swap(a, b)) return false;
    // One notice covers the swap and carries the account that now stands at index a.
    accountsChanged_.Publish(MailAccountChange::Moved, providers_.Load()[a]);
    return true;
}

void MailModel::ScanMails(const std::function<bool(const MailRef&)>& visit) {
    for (MailProvider* provider : ProviderList()) {
        // A visitor's false ends the scan for the remaining accounts too.
        if (!ScanFolderMails(provider->TopMap(), true, visit)) return;
    }
}

}  // namespace kestrel::mail
