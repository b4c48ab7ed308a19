/*
 * Keeps an account's folder tree on disk between runs and rebuilds it at the next start. SaveMails
 * walks the live tree, copies the folders worth keeping with their mails and drafts into a
 * MailCache, shrinks the copied headers and writes one JSON record. LoadMails reads that record,
 * maps the stored folders into the tree, fills the headers in again, swaps their contacts for the
 * registry's records and hands the mails to the account. Both directions lean on the account's
 * Myself, because a From left out is read back as the owner.
 */
#include "kestrel/mail/core/MailCache.h"

#include <algorithm>
#include <mutex>

#include "data/FileOps.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailListing.h"

namespace kestrel::mail {
namespace {

// Neither direction makes the mails folder: when its name is blank or it is missing on disk,
// saving and loading both end as a success that did nothing.
bool CacheIsOn(const MailProvider& account, const MailCacheOptions& options) {
    return options.enabled && options.localCache && !data::IsBlank(account.MailsDirName) &&
           data::DirExists(account.MailsDirName);
}

std::vector<MailRecord> Records(const Mails& list, const ContactRef& myself) {
    std::vector<MailRecord> records;
    for (const MailRef& mail : list.Snapshot()) {
        records.push_back(mail->Record());
        // Shrinks the copy just appended, so the mail in the live list keeps its full header.
        ShrinkHeader(records.back().header.Who, myself);
    }
    return records;
}

std::vector<MailCacheDraft> DraftRecords(const Mails& list, const ContactRef& myself) {
    std::vector<MailCacheDraft> records;
    for (const MailRef& draft : list.Snapshot()) {
        MailCacheDraft record{.mail = draft->Record()};
        {
            // The draft's lock covers just the copy of dir; shrinking works on the local record
            // and needs no lock.
            std::lock_guard lock(draft->mutex);
            record.Dir = draft->dir;
        }
        ShrinkHeader(record.mail.header.Who, myself);
        records.push_back(std::move(record));
    }
    return records;
}

// The folder a draft read from the cache has its files in: the one stored with it; else the
// folder its header names, which a first save renamed "_new_" to; else its "_new_" folder.
std::string CachedDraftDir(const Mail& draft, const std::string& stored) {
    if (!data::IsBlank(stored) && data::DirExists(stored)) return stored;
    const std::string own = MailDirName(draft);
    // MailDirName may give a blank path, hence the test before DirExists. The "_new_" fallback is
    // not looked up on disk, so the draft can point at a folder that is still to be made.
    return !data::IsBlank(own) && data::DirExists(own) ? own : DraftDirName(draft);
}

// Registers a mail's contacts and keeps the registered records in their places.
void RegisterContacts(MailContactRegistry& registry, Mail& mail) {
    MailWho& who = mail.Who;
    const bool junk = mail.FlaggedJunk();
    // Store can return a different record from the one passed in, so its result replaces the
    // reference in the header. That is how two mails from the same address come to share one
    // contact.
    who.From = registry.Store(who.From, true, false, junk, mail.Date);
    who.Sender = registry.Store(who.Sender, true, false, junk, mail.Date);
    who.ReplyTo = registry.Store(who.ReplyTo, false, false, junk, mail.Date);
    for (MailContacts* list : {&who.To, &who.CC, &who.BCC}) {
        for (ContactRef& contact : *list)
            contact = registry.Store(contact, false, true, junk, mail.Date);
    }
}

std::string TrimSeparator(std::string_view mailbox, std::string_view separator) {
    if (separator.empty()) return std::string(mailbox);
    // The separator is used as a set of characters to strip from both ends. "/INBOX/" with "/"
    // gives first = 1 and last = 5, so substr(1, 5) is "INBOX"; a mailbox of separators alone
    // becomes empty.
    const auto first = mailbox.find_first_not_of(separator);
    if (first == std::string_view::npos) return {};
    const auto last = mailbox.find_last_not_of(separator);
    return std::string(mailbox.substr(first, last - first + 1));
}

}  // namespace

std::string CacheFileName(const MailProvider& account, const MailCacheOptions& options) {
    // The account's name is part of the file name, so differently named accounts that share a
    // mails folder do not overwrite each other's cache.
    const std::string name =
        data::PathID(data::JoinWords({options.host, options.user, account.Name}));
    return data::JoinPath(account.MailsDirName, name + ".MailCache.kst");
}

void ShrinkHeader(MailWho& who, const ContactRef& myself) {
    // Sender and ReplyTo are compared while From is still there. For a mail the owner wrote, all
    // three go; clearing From first would leave Sender and ReplyTo in the record.
    if (who.Sender && who.Sender == who.From) who.Sender.reset();
    if (who.ReplyTo && who.ReplyTo == who.From) who.ReplyTo.reset();
    if (who.From && who.From == myself) who.From.reset();
    if (who.To.size() == 1 && who.To.front() == myself) who.To.clear();
}

void UnshrinkHeader(MailWho& who, const ContactRef& myself) {
    // From comes first because Sender and ReplyTo are filled from it.
    if (!who.From) who.From = myself;
    if (!who.Sender) who.Sender = who.From;
    if (!who.ReplyTo) who.ReplyTo = who.From;
    if (who.To.empty() && myself) who.To.push_back(myself);
}

data::Status SaveMails(MailProvider& account, const MailCacheOptions& options) {
    if (account.IsLocked() || !CacheIsOn(account, options)) return {};
    MailCache cache;
    cache.Saved = data::Now();
    cache.Name = account.Name;
    MailMap& root = account.TopMap();
    root.Walk([&](MailMap& folder) {
        // The root gets no record of its own; LoadMails works out its total from the folders.
        if (&folder == &root) return true;
        // Runs before the folder can be skipped below, so a local view is remembered by its
        // mailbox even when it gets no folder record.
        if (folder.IsView && account.IsLocalView(folder.Name))
            cache.Views.push_back(folder.Mailbox);
        // A folder read from the cache stays in it until a listing has seen the server, so a run
        // without a connection does not empty the cache.
        const bool kept =
            folder.cached && !data::IsBlank(folder.Mailbox) && !folder.Flagged("noselect");
        if (!folder.IsSelectable() && !kept) return true;
        MailCacheFolder record;
        record.Count = folder.Count;
        record.Name = folder.Name;
        record.Mailbox = folder.Mailbox;
        record.Synced = folder.Synced;
        record.Flags = folder.Flags;
        record.IsView = folder.IsView;
        record.Mails = Records(folder.mails, account.Myself);
        record.Drafts = DraftRecords(folder.drafts, account.Myself);
        cache.MailMaps.push_back(std::move(record));
        return true;
    });
    return data::SaveJSON(CacheFileName(account, options), cache, true);
}

data::Status LoadMails(MailProvider& account, const MailCacheOptions& options) {
    if (!CacheIsOn(account, options)) return {};
    MailCache cache;
    // Reading goes into the local cache object, so a damaged file is reported before the account
    // or its tree has been touched.
    if (auto loaded = data::LoadJSON(CacheFileName(account, options), cache, true); !loaded) {
        if (loaded.error().IsNotFound()) return {};
        return loaded;
    }
    MailContactRegistry& registry = account.model.contacts;
    // The owner is registered before the headers are filled in, so that UnshrinkHeader puts the
    // registry's record into them and not the one the account was set up with.
    account.Myself = registry.Store(account.Myself, false, false, false, data::Now());
    if (account.Myself) account.Myself->Protect = true;
    for (MailCacheFolder& record : cache.MailMaps) {
        MailMap* folder = account.MapByName(TrimSeparator(record.Mailbox, account.Separator));
        folder->Count = record.Count;
        folder->IsView = record.IsView;
        folder->Flags = record.Flags;
        folder->Synced = record.Synced;
        // This mark lets SaveMails write the folder again when the program ends before a listing
        // has seen the server.
        folder->cached = true;
        // The special folders take their places from the kept flags, so the kept tree shows them
        // first as the last listing did.
        RegisterWithProvider(*folder);
        // The stored count only sizes the list as far as the records read go.
        folder->mails.SetCapacity(
            std::min<std::size_t>(std::size_t{record.Count.Messages} + 20, record.Mails.size()));
        for (MailRecord& stored : record.Mails) {
            auto mail = std::make_shared<Mail>(std::move(stored));
            mail->SetFolder(folder);
            // Fills the gaps before registering, so that the restored Sender, ReplyTo and To pass
            // through the registry as well.
            UnshrinkHeader(mail->Who, account.Myself);
            RegisterContacts(registry, *mail);
            (void)account.Store(mail);
        }
        for (MailCacheDraft& stored : record.Drafts) {
            auto draft = std::make_shared<Mail>(std::move(stored.mail));
            draft->SetFolder(folder);
            UnshrinkHeader(draft->Who, account.Myself);
            RegisterContacts(registry, *draft);
            // Needs the folder and the full header set above, since the fallback paths are built
            // from them.
            draft->dir = CachedDraftDir(*draft, stored.Dir);
            folder->drafts.Add(draft);
        }
    }
    // Brings back the views that were saved by mailbox only, without a folder record.
    for (const std::string& view : cache.Views)
        account.MapByName(view)->IsView = true;
    MailMap& root = account.TopMap();
    // Only a root without a total gets one: an INBOX stored with 2 messages as the sole folder
    // gives the root 2.
    if (root.Count.Messages == 0) root.Count.Messages = root.MessageCount(true);
    return {};
}

}  // namespace kestrel::mail
