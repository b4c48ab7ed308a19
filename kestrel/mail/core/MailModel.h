#pragma once
// The mail engine's model in memory: the accounts (`MailProvider`), each with its tree of folder
// nodes (`MailMap`) under one invisible top node, the messages (`Mail`) and the lists that hold
// them (`Mails`).
//
// Ownership: the `MailModel` owns the accounts; an account owns its root folder, a folder its
// children (nodes live at stable addresses and are never freed while the account lives). Mails and
// contacts are shared records: lists hold references.
//
// Locks, in the order they may be taken: a folder's sync lock, the account's mail lock
// (`MailProvider::mailMutex`), the model's one mail-list lock, a mail's own lock. The mail-list
// lock guards every `Mails` list and every folder's children for one short step; no call-back runs
// under it, and walks that only read copy the list under it first (`Snapshot`). A mail's own lock
// guards its flag text, `SEQ` and filter bookkeeping.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "data/Event.h"
#include "data/Fields.h"
#include "data/Time.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/mail/core/MailContact.h"
#include "kestrel/mail/core/MailContactList.h"
#include "kestrel/mail/core/MailContactRegistry.h"
#include "kestrel/mail/core/MailRecordList.h"
#include "kestrel/mail/core/Sequence.h"

namespace kestrel::mail {

class MailMap;
class MailModel;
class MailProvider;
class MailSession;

// The stored fields of a mail but its flag text, in the order the cache file writes them.
struct MailHeader {
    std::string ID;   // message ID without angle brackets or quotes
    std::string RID;  // the In-Reply-To message ID
    std::uint32_t SEQ = 0;
    std::uint32_t UID = 0;
    MailWho Who;
    std::string Subject;
    std::string Label;
    std::int64_t Size = 0;
    data::Time Date;

    static constexpr auto Fields() {
        using T = MailHeader;
        return std::tuple{data::Field("ID", &T::ID),       data::Field("RID", &T::RID),
                          data::Field("SEQ", &T::SEQ),     data::Field("UID", &T::UID),
                          data::Field("Who", &T::Who),     data::Field("Subject", &T::Subject),
                          data::Field("Label", &T::Label), data::Field("Size", &T::Size),
                          data::Field("Date", &T::Date)};
    }
};

// A mail as the cache file stores it: a plain copy, taken under the mail's lock.
struct MailRecord {
    MailHeader header;
    std::string Flags;
    static constexpr auto Fields() {
        return std::tuple{data::Embed(&MailRecord::header),
                          data::Field("Flags", &MailRecord::Flags)};
    }
};

// One decoded leaf part of a message, waiting to be written into the mail's folder.
struct MailFile {
    std::string folder;       // below the mail folder: "" or "Message", "Message\Message", ...
    std::string name, ext;    // file-name-safe base name and extension, unique in its folder
    std::string id;           // content identifier without angle brackets
    std::string disposition;  // the Content-Disposition's main value as written
    std::string content;      // decoded bytes; released once written
    std::size_t written = 0;  // bytes written by SaveFiles
    std::string FileName() const { return ext.empty() ? name : name + "." + ext; }
};

// One entry of a mail's attachment list.
struct MailAttachment {
    std::string ID, Ext;
    std::uint64_t Size = 0;
    std::string Usage;
    bool operator==(const MailAttachment&) const = default;
};

class Mail : public MailHeader {
  public:
    Mail() = default;
    explicit Mail(MailRecord record);
    Mail(const Mail&) = delete;
    Mail& operator=(const Mail&) = delete;

    // The flag text: lower-case words joined by single blanks.
    std::string Flags() const;
    void SetFlags(std::string flags);
    std::uint32_t Seq() const;
    void SetSeq(std::uint32_t seq);
    MailRecord Record() const;

    MailMap* Folder() const { return mailMap_.load(); }
    void SetFolder(MailMap* folder) { mailMap_.store(folder); }
    MailProvider* Provider() const;

    // Local tests of the flag words (substring tests on the flag text).
    bool Flagged(std::string_view word) const;
    bool FlaggedJunk() const;
    bool FlaggedDeleted() const;
    // Less than the account's Recent hours since the mail's date (48 hours without an account).
    bool IsRecent(const data::Time& now) const;
    // Sets or clears one word in the flag text; true when the text changed. A protected sender's
    // mail is never set junk: the word is cleared instead.
    bool SetFlaggedLocal(std::string_view word, bool set);
    bool IsFromMe() const;
    bool IsToMe() const;
    bool IsLocalDraft() const { return SEQ == 0 && UID == 0; }
    // "2024-03-05 14:07:09 subject" in the date's own zone; the date alone without a subject.
    std::string Title() const;
    // The folder label of the mail list: the folder's unique name, " #" and the sequence number.
    std::string MapSeq() const;

    // Run-time state, never stored.
    std::string dir;                          // the mail folder on disk, once known
    std::vector<MailFile> files;              // decoded parts waiting to be written
    std::vector<MailAttachment> attachments;  // of the last SaveFiles
    std::atomic<bool> downloading{false}, rebuild{false};
    bool handled = false;      // under the mail's lock
    data::Time startActions;   // under the mail's lock
    int countActions = 0;      // under the mail's lock
    mutable std::mutex mutex;  // the mail's own lock

  private:
    std::string flags_;
    std::atomic<MailMap*> mailMap_{nullptr};
};

using MailRef = std::shared_ptr<Mail>;

// A list of shared mails. Add, Remove, Resequence and SortBySequence take the model's mail-list
// lock for their one step; readers copy the list under it with Snapshot.
class Mails {
  public:
    explicit Mails(std::mutex& listLock) : lock_(&listLock) {}
    Mails(const Mails& other);
    Mails& operator=(const Mails& other);

    // Replaces a mail of the same non-zero UID and folder in place, else appends (amortised
    // constant time: the positions are indexed by UID, which a listed mail never changes).
    void Add(const MailRef& mail);
    // The first mail of the UID in list order, else null.
    MailRef ByUID(std::uint32_t uid) const;
    bool Remove(const MailRef& mail);
    bool Contains(const MailRef& mail) const;
    bool IsEmpty() const;
    std::size_t Size() const;
    MailRef First() const;
    MailRef Last() const;
    std::vector<MailRef> Snapshot() const;
    Mails Where(const std::function<bool(const Mail&)>& predicate) const;
    void SetCapacity(std::size_t n);
    void Clear();

    // SEQ = position + 1; with a folder given, that folder becomes each mail's.
    void Resequence(MailMap* folder);
    void SortBySequence();
    // Every SEQ one above its predecessor's and every UID above it; logs the first failing pair.
    bool IsSequenceOK() const;
    Sequences SeqRanges() const;
    std::vector<std::uint32_t> SEQS() const;
    Mails BeforeUID(std::uint32_t uid) const;
    // "A", "A and B", "A,  B and C" up to five; "A, B, C and 4 others" for more.
    std::string SummarizeFrom() const;
    std::string SummarizeMailbox() const;

    std::mutex& ListLock() const { return *lock_; }

  private:
    // Under the lock: the index made anew from the items.
    void Reindex();

    std::mutex* lock_;
    std::vector<MailRef> items_;
    std::unordered_multimap<std::uint32_t, std::size_t> positionsByUID_;  // non-zero UIDs
};

// "1 email", "0 emails", "2 emails": a count of mails as the program's texts write it.
std::string CountedEmails(std::size_t count);

struct MailMapCounters {
    std::uint32_t Messages = 0, Unseen = 0, UidNext = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Messages", &MailMapCounters::Messages),
                          data::Field("Unseen", &MailMapCounters::Unseen),
                          data::Field("UidNext", &MailMapCounters::UidNext)};
    }
    bool operator==(const MailMapCounters&) const = default;
};

// One folder node: a server mailbox, a view, an account's root or the invisible top node.
class MailMap {
  public:
    MailMap(std::mutex& listLock, std::string name, MailMap* parent, MailProvider* provider);
    MailMap(const MailMap&) = delete;
    MailMap& operator=(const MailMap&) = delete;

    MailMapCounters Count;
    std::string Name, Mailbox;
    data::Time Synced, Archived;
    std::string Flags;  // the mailbox's attributes as flag words
    bool IsView = false;
    Mails mails, drafts;

    // Run-time state.
    std::string uniqueName;
    MailProvider* const provider;
    std::atomic<bool> exists{false}, initialized{false}, syncPending{false};
    // Read from the cache file and not yet met in a listing: the cache keeps it meanwhile.
    std::atomic<bool> cached{false};
    std::mutex syncing;              // the folder's sync lock
    std::unique_ptr<Mails> rebuild;  // under the account's mail lock

    // The child of that name (PathEqualID), made and appended when missing.
    MailMap* Map(std::string_view name);
    std::vector<MailMap*> Children() const;
    // Takes a child node out of the tree (the user interface's delete and move); it stays alive.
    std::unique_ptr<MailMap> Detach(MailMap* child);
    // Takes a detached node of the same account in as the last child (a folder moved here).
    void Adopt(std::unique_ptr<MailMap> child);
    // None for the invisible top node; changes only when a folder moves (Adopt), so any thread
    // may read it.
    MailMap* Parent() const { return parent_.load(); }

    bool IsEmpty() const { return mails.IsEmpty(); }
    bool IsRoot() const;
    bool IsSelectable() const;
    bool IsChildOf(const MailMap* other) const;
    bool IsParentOf(const MailMap* other) const;
    bool Flagged(std::string_view word) const;
    bool FlaggedJunk() const;
    bool FlaggedDeleted() const;
    int SortGroup() const;
    MailRef MailByUID(std::uint32_t uid) const;
    std::string ReverseName() const;
    bool NameIsUnique() const;
    std::uint32_t MessageCount(bool recursive) const;
    int MapCount() const;
    Mails MessagesFlagged(std::string_view word, bool local, bool set, bool recursive) const;
    std::size_t MessagesFlaggedCount(std::string_view word, bool local, bool set,
                                     bool recursive) const;
    std::size_t MessageDeletedCount(bool recursive) const;

    // The block windows of the mailbox, counted down from the newest message.
    Sequences SeqRanges(bool all) const;
    std::int64_t BlockCount(bool all) const;
    Sequence Block(std::int64_t k) const;
    Sequence Blocks(std::int64_t from, std::int64_t to) const;
    Sequences MissingInFirstBlock() const;
    Sequences MissingBlock() const;

    // Visits this node and its subtree depth first, children in list order, until visit says no.
    bool Walk(const std::function<bool(MailMap&)>& visit);

  private:
    std::int64_t BlockSize() const;
    std::atomic<MailMap*> parent_;
    std::mutex* listLock_;
    std::vector<std::unique_ptr<MailMap>> children_;  // under the mail-list lock
};

// The special folders' names of an account.
struct MailNameOf {
    std::string Inbox, Outbox, Thrash, Junk, Concept;
    static constexpr auto Fields() {
        using T = MailNameOf;
        return std::tuple{data::Field("Inbox", &T::Inbox), data::Field("Outbox", &T::Outbox),
                          data::Field("Thrash", &T::Thrash), data::Field("Junk", &T::Junk),
                          data::Field("Concept", &T::Concept)};
    }
    bool operator==(const MailNameOf&) const = default;
};

// One mail account as the settings file stores it (section Mail, list Providers).
struct MailAccount {
    std::string Name, IMAP, SMTP;
    std::string User, Password;  // enciphered (Credential.h)
    data::Time LastSync;
    ContactRef Myself;
    std::string MailsDirName, ArchiveDirName;
    bool Locked = false, Expand = false, Speech = false;
    std::int64_t BlockSize = 100;
    std::string Separator;
    std::int64_t Recent = 72, CheckInterval = 15;
    JsonNode Actions, Views;  // the filters, kept as stored
    MailNameOf NameOf;

    static constexpr auto Fields() {
        using T = MailAccount;
        return std::tuple{data::Field("Name", &T::Name),
                          data::Field("IMAP", &T::IMAP),
                          data::Field("SMTP", &T::SMTP),
                          data::Field("User", &T::User),
                          data::Field("Password", &T::Password),
                          data::Field("LastSync", &T::LastSync),
                          data::Field("Myself", &T::Myself),
                          data::Field("MailsDirName", &T::MailsDirName),
                          data::Field("ArchiveDirName", &T::ArchiveDirName),
                          data::Field("Locked", &T::Locked),
                          data::Field("Expand", &T::Expand),
                          data::Field("Speech", &T::Speech),
                          data::Field("BlockSize", &T::BlockSize),
                          data::Field("Separator", &T::Separator),
                          data::Field("Recent", &T::Recent),
                          data::Field("CheckInterval", &T::CheckInterval),
                          data::Field("Actions", &T::Actions),
                          data::Field("Views", &T::Views),
                          data::Field("NameOf", &T::NameOf)};
    }
};

// Runs the account's filters on a mail that joined its folder (the filters are built apart).
class MailFilterRunner {
  public:
    virtual ~MailFilterRunner() = default;
    virtual void DoFilterActions(const MailRef& mail) = 0;
};

// The server side of flag changes: runs the change in the account's IMAP session on a task of
// its own, then the filters (the sessions are built apart).
class MailFlagServer {
  public:
    virtual ~MailFlagServer() = default;
    // The mail's folder, UID and sequence number as they were when its flag text changed.
    virtual void SetFlaggedIMAP(const MailRef& mail, MailMap* folder, std::uint32_t uid,
                                std::uint32_t seq, const std::string& word, bool set) = 0;
};

// One account with its run-time state.
class MailProvider : public MailAccount {
  public:
    MailProvider(MailModel& model, MailAccount account);
    MailProvider(const MailProvider&) = delete;
    MailProvider& operator=(const MailProvider&) = delete;

    MailModel& model;
    MailMap& TopMap() { return *topMap_; }

    // The lock of the account, which sessions set and any thread reads while they run; the
    // stored field is touched only through these then.
    bool IsLocked() const { return std::atomic_ref(const_cast<bool&>(Locked)).load(); }
    void SetLocked(bool locked) { std::atomic_ref(Locked).store(locked); }
    const MailMap& TopMap() const { return *topMap_; }

    // The folder of a mailbox name, made level by level; a blank name gives the model's top node.
    MailMap* MapByName(std::string_view mailbox);
    // The folder of a mailbox name when the account has it; null otherwise. Makes nothing.
    MailMap* FindMapByName(std::string_view mailbox) const;
    // Joins the non-blank parts with Separator ("/" when empty), single separators, trimmed.
    std::string JoinMailMapNames(const std::vector<std::string>& parts);
    // A blank entry, then the Mailbox of every folder that is no view, in tree order.
    std::vector<std::string> MailboxNames();
    // Whether name is the target mailbox of one of the account's views.
    bool IsLocalView(std::string_view name) const;
    // The first selectable folder with fewer mails than its Messages count.
    MailMap* IncompleteMap();
    bool IsComplete() { return IncompleteMap() == nullptr; }

    // Records the server's spelling of each flag and gives the flag text.
    std::string JoinMailFlags(const std::vector<std::string>& serverFlags);
    // The server's spelling of a flag word (the word itself when unknown).
    std::string ServerFlag(std::string_view word) const;
    // Files a mail read from the server or the cache into its folder; the mail kept there.
    MailRef Store(const MailRef& mail);
    // The mails of one message ID, sorted by UID.
    std::vector<MailRef> MailsByID(std::string_view id) const;
    std::vector<MailRef> TakeNewMails();
    // Visits the mails of every folder but the views, depth first from the root, each folder's
    // list in order, until visit says no; false then.
    bool ScanMails(const std::function<bool(const MailRef&)>& visit);
    // Sets or clears a flag word of the mail; unless local, a change goes to the server (and
    // then the filters) through `flagServer`, except words the server refused this run.
    void SetFlagged(const MailRef& mail, std::string_view word, bool set, bool local);
    // A word whose server update failed: later changes of it stay local for this run.
    void RefuseFlag(std::string_view word);
    bool IsRefusedFlag(std::string_view word) const;
    // Keeps a node taken out of the tree alive until the account ends: rows, tasks and the
    // tree's items may still point at it.
    void Retire(std::unique_ptr<MailMap> node);

    // Run-time state.
    MailMap *inbox = nullptr, *outbox = nullptr, *trash = nullptr, *junk = nullptr,
            *drafts = nullptr;
    std::atomic<bool> initialized{false};
    // The clean-up of the mails folder ran, or found this account ready for it, in this run.
    std::atomic<bool> doneCleanup{false};
    MailFilterRunner* filters = nullptr;
    MailFlagServer* flagServer = nullptr;
    MailSession* session = nullptr;  // the account's server sessions, while they exist
    mutable std::mutex mailMutex;    // the account's mail lock

  private:
    std::unique_ptr<MailMap> topMap_;
    std::map<std::string, std::string> flagByID_;    // under mailMutex
    std::map<std::string, Mails> mailByID_;          // under mailMutex
    std::map<std::string, Mails> mailByRID_;         // made, left empty
    std::vector<std::string> refusedFlags_;          // under mailMutex
    std::vector<std::unique_ptr<MailMap>> retired_;  // under mailMutex
    Mails newMails_;
};

// How the account list changed: an account added at its end, taken out, moved (swapped with a
// neighbour) or edited in place (its dialog ended with OK).
enum class MailAccountChange { Added, Removed, Moved, Edited };

// The mail engine's state for the whole program: the accounts in settings order under one
// invisible top node, and the one mail-list lock.
class MailModel {
  public:
    MailModel();
    MailModel(const MailModel&) = delete;
    MailModel& operator=(const MailModel&) = delete;

    std::mutex listLock;             // the global mail-list lock
    MailContactRegistry contacts;    // the correspondent registry
    MailContactList storedContacts;  // the settings' contact list, in its stored order
    // Mails joined a folder since the correspondents were last recounted.
    std::atomic<bool> contactCountRequested{false};
    // A completion of an account's lists runs (one at a time in the program).
    std::atomic<bool> completing{false};
    MailMap& TopMap() { return *topMap_; }
    // Appends an account to the list in settings order; told as Added.
    MailProvider& AddProvider(MailAccount account);
    // The account list as it stands now: a walk over it sees it whole whatever the account list
    // of the settings screen does meanwhile (Insert, Delete, Move Up and Move Down publish a new
    // list). A deleted account stays alive, out of the list, until the model ends.
    data::Snapshot<MailProvider> ProviderList() const { return providers_.Load(); }
    std::vector<MailProvider*> Providers() const { return providers_.Load().Items(); }
    // Takes the account at the index out of the list; false past its end. Told as Removed.
    bool RemoveProvider(std::size_t index);
    // Swaps two accounts of the list; false when one is past its end. Told as Moved, with the
    // first of the two.
    bool SwapProviders(std::size_t a, std::size_t b);
    // The account was edited in place: told as Edited.
    void TellAccountEdited(MailProvider& account) {
        accountsChanged_.Publish(MailAccountChange::Edited, &account);
    }
    // Told after the account list changed, with the account concerned, so that the engine starts
    // a new account and the screens show the list as it is now. On the thread that changes the
    // list (the owner thread of the engine; the GUI thread in the program).
    data::EventT<MailAccountChange, MailProvider*>& AccountsChanged() {
        return accountsChanged_.Event();
    }
    // Visits the mails of every account in settings order, depth first, view folders included,
    // until visit says no.
    void ScanMails(const std::function<bool(const MailRef&)>& visit);

  private:
    std::unique_ptr<MailMap> topMap_;
    MailRecordList<MailProvider> providers_;
    data::PublisherT<MailAccountChange, MailProvider*> accountsChanged_;
};

// The flag word of a server flag: trimmed of " $\/._-+*:" at both ends and lower-cased.
std::string FlagWord(std::string_view serverFlag);

}  // namespace kestrel::mail
