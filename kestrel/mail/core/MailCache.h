#pragma once
// The cache file of an account: its folders and mail lists between runs, so that the program
// shows mail at once after a start. One file per computer, operating-system user and account, in
// the account's mails folder: "<host> <user> <account>.MailCache.kst", a zip archive whose one
// entry "<host> <user> <account>.json" holds the record.
//
// Saving writes copies of the lists taken under the mail-list lock, each mail copied under its
// own lock, so a task still filing mails at shutdown never meets a list half changed. The header
// fields are shrunk in the copies (what equals From or the owner is left out) and filled in again
// when read.

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// A draft as the cache stores it: the mail, and the folder its files are in, which need not be the
// one its header names (a rename to that name is refused when the name is taken).
struct MailCacheDraft {
    MailRecord mail;
    std::string Dir;
    static constexpr auto Fields() {
        return std::tuple{data::Embed(&MailCacheDraft::mail),
                          data::Field("Dir", &MailCacheDraft::Dir)};
    }
};

struct MailCacheFolder {
    MailMapCounters Count;
    std::string Name, Mailbox;
    data::Time Synced, Archived;
    std::string Flags;
    bool IsView = false;
    std::vector<MailRecord> Mails;
    std::vector<MailCacheDraft> Drafts;
    static constexpr auto Fields() {
        using T = MailCacheFolder;
        return std::tuple{data::Field("Count", &T::Count),       data::Field("Name", &T::Name),
                          data::Field("Mailbox", &T::Mailbox),   data::Field("Synced", &T::Synced),
                          data::Field("Archived", &T::Archived), data::Field("Flags", &T::Flags),
                          data::Field("IsView", &T::IsView),     data::Field("Mails", &T::Mails),
                          data::Field("Drafts", &T::Drafts)};
    }
};

struct MailCache {
    data::Time Saved;
    std::string Name;
    std::vector<MailCacheFolder> MailMaps;
    std::vector<std::string> Views;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("Saved", &MailCache::Saved), data::Field("Name", &MailCache::Name),
            data::Field("MailMaps", &MailCache::MailMaps), data::Field("Views", &MailCache::Views)};
    }
};

// What the cache needs of the settings and the system.
struct MailCacheOptions {
    bool enabled = true;     // mail is on
    bool localCache = true;  // cache files are kept
    std::string host;        // the computer's name
    std::string user;        // the operating-system user's full name
};

std::string CacheFileName(const MailProvider& account, const MailCacheOptions& options);

// Leaves out a Sender or Reply-To that is From, a From that is the owner, a To of the owner alone.
void ShrinkHeader(MailWho& who, const ContactRef& myself);
// Fills in what ShrinkHeader left out.
void UnshrinkHeader(MailWho& who, const ContactRef& myself);

// Writes the account's cache file (nothing for a locked account, a missing mails folder, or the
// cache switched off). A failure is returned for the caller's note "!ERROR saving ".
data::Status SaveMails(MailProvider& account, const MailCacheOptions& options);
// Reads the account's cache file into its folder tree: folders mapped, contacts registered, mails
// stored as if freshly listed, drafts appended with the folders they were saved with (one gone, or
// a file of an older run without it: the folder the header names when it exists, else the draft's
// "_new_" folder). A missing file is no error; other failures are returned for the caller's note
// "!ERROR loading ".
data::Status LoadMails(MailProvider& account, const MailCacheOptions& options);

}  // namespace kestrel::mail
