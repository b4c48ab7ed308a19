#include "kestrel/mail/core/MailCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/Zip.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/MailListRows.h"
#include "kestrel/mail/core/MailTreeRules.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

const MailCacheOptions kOptions{.host = "TESTPC", .user = "Test User"};

struct CachedAccount {
    MailModel model;
    MailProvider& account;
    explicit CachedAccount(const std::string& mails)
        : account(model.AddProvider(MailAccount{
              .Name = "Work", .Myself = Contact("Me", "me@x.be"), .MailsDirName = mails})) {}
};

TEST(MailCache, SavesAndLoadsFoldersMailsAndDrafts) {
    TemporaryFolder folder("mail-cache");
    const std::string mails = folder.Path().string();
    ContactRef ann = Contact("Ann", "ann@x.be");
    {
        CachedAccount a(mails);
        MailMap* inbox = a.account.MapByName("INBOX");
        inbox->exists = true;
        inbox->Count = {.Messages = 2, .Unseen = 1, .UidNext = 8};
        auto mail = std::make_shared<Mail>();
        mail->ID = "m1@x";
        mail->UID = 7;
        mail->SEQ = 1;
        mail->Subject = "Plan";
        mail->Date = data::Time::UnixFixed(1709798700, 0, 3600);
        mail->Who = {.From = ann, .Sender = ann, .ReplyTo = ann, .To = {a.account.Myself}};
        mail->SetFlags("seen");
        mail->SetFolder(inbox);
        inbox->mails.Add(mail);
        auto plain = std::make_shared<Mail>();
        plain->UID = 9;
        plain->Who.From = ann;
        plain->SetFolder(inbox);
        inbox->mails.Add(plain);
        auto draft = std::make_shared<Mail>();
        draft->Subject = "Offer";
        draft->Who.From = a.account.Myself;
        draft->SetFolder(inbox);
        inbox->drafts.Add(draft);
        ASSERT_TRUE(SaveMails(a.account, kOptions));
        // The header was shrunk in the copies only.
        EXPECT_EQ(mail->Who.Sender, ann);
    }
    const std::string path = mails + "/TESTPC Test User Work.MailCache.kst";
    auto archive = data::ReadWholeFile(path, 1 << 20);
    ASSERT_TRUE(archive);
    auto zip = data::ZipReader::Open(*archive);
    ASSERT_TRUE(zip);
    ASSERT_EQ(zip->Entries().size(), 1u);
    EXPECT_EQ(zip->Entries()[0].Name, "TESTPC Test User Work.json");
    const std::string json = *zip->Read(zip->Entries()[0]);
    const std::size_t saved = json.find("\"Saved\""), name = json.find("\"Name\""),
                      maps = json.find("\"MailMaps\""), views = json.find("\"Views\"");
    EXPECT_TRUE(saved < name && name < maps && maps < views) << json;
    EXPECT_NE(json.find("\"Sender\": null"), std::string::npos);

    CachedAccount b(mails);
    ASSERT_TRUE(LoadMails(b.account, kOptions));
    MailMap* inbox = b.account.MapByName("INBOX");
    EXPECT_EQ(inbox->Count, (MailMapCounters{2, 1, 8}));
    const auto list = inbox->mails.Snapshot();
    ASSERT_EQ(list.size(), 2u);
    const Mail& read = *list[0];
    EXPECT_EQ(read.Subject, "Plan");
    EXPECT_EQ(read.Flags(), "seen");
    EXPECT_EQ(read.Date, data::Time::UnixFixed(1709798700, 0, 3600));
    ASSERT_TRUE(read.Who.From);
    EXPECT_EQ(read.Who.From->Email, "ann@x.be");
    EXPECT_EQ(read.Who.Sender, read.Who.From);
    EXPECT_EQ(read.Who.ReplyTo, read.Who.From);
    EXPECT_EQ(read.Who.To, MailContacts{b.account.Myself});
    // One registered record for the sender of both mails.
    EXPECT_EQ(list[1]->Who.From, read.Who.From);
    const auto drafts = inbox->drafts.Snapshot();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0]->Who.From, b.account.Myself);
    EXPECT_EQ(drafts[0]->dir, data::JoinPath(mails, "_new_", "Offer"));
    EXPECT_EQ(b.account.TopMap().Count.Messages, 2u);
    // Saved again before any listing, the cache keeps what it held.
    ASSERT_TRUE(SaveMails(b.account, kOptions));
    CachedAccount c(mails);
    ASSERT_TRUE(LoadMails(c.account, kOptions));
    EXPECT_EQ(c.account.MapByName("INBOX")->mails.Size(), 2u);
}

TEST(MailCache, StoredCountOnlySizesWhatWasRead) {
    // A cache file's message count sized the allocation of the list before its mails were read.
    TemporaryFolder folder("mail-cache-count");
    CachedAccount a(folder.Path().string());
    a.account.Separator = "/";
    MailCache cache;
    cache.Name = "Work";
    MailCacheFolder inbox;
    inbox.Mailbox = "/INBOX/";
    inbox.Count.Messages = 4294967295u;
    for (std::uint32_t uid : {1u, 2u}) {
        MailRecord record;
        record.header.UID = uid;
        inbox.Mails.push_back(record);
    }
    cache.MailMaps.push_back(inbox);
    ASSERT_TRUE(data::SaveJSON(CacheFileName(a.account, kOptions), cache, true));
    ASSERT_TRUE(LoadMails(a.account, kOptions));
    EXPECT_EQ(a.account.MapByName("INBOX")->mails.Size(), 2u);
}

// After a restart the kept tree looks as the last listing left it: the special folders first
// (known by their kept flags or names) and the account's kept total on its root, before a
// listing says which folders the server still has.
TEST(MailCache, TheKeptTreeOrdersTheSpecialFoldersFirstAndKeepsTheTotal) {
    TemporaryFolder folder("mail-cache-tree");
    CachedAccount a(folder.Path().string());
    MailCache cache;
    cache.Name = "Work";
    const struct {
        std::string mailbox, flags;
        std::uint32_t count;
    } kept[] = {{"Archief", "", 2},
                {"Outgoing", "sent", 1},
                {"INBOX", "", 3},
                {"Bin", "trash", 0},
                {"Drafts", "", 0}};
    for (const auto& [mailbox, flags, count] : kept) {
        MailCacheFolder record;
        record.Mailbox = record.Name = mailbox;
        record.Flags = flags;
        record.Count.Messages = count;
        cache.MailMaps.push_back(record);
    }
    ASSERT_TRUE(data::SaveJSON(CacheFileName(a.account, kOptions), cache, true));
    ASSERT_TRUE(LoadMails(a.account, kOptions));

    std::vector<std::string> names;
    for (const MailMap* child : SortedMailMapChildren(a.account.TopMap()))
        names.push_back(child->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"INBOX", "Outgoing", "Drafts", "Bin", "Archief"}));
    CountRootMails(a.account.TopMap());
    EXPECT_EQ(MailMapText(a.account.TopMap()), "Work [6]");
}

// A draft whose folder was renamed from "_new_" to its own name on its first save finds that
// folder after a restart, where it used to be pointed back at a "_new_" folder that is gone.
TEST(MailCache, ARenamedDraftKeepsItsOwnFolderAfterARestart) {
    TemporaryFolder folder("mail-cache-draft-dir");
    const std::string mails = folder.Path().string();
    std::string own;
    {
        CachedAccount a(mails);
        MailMap* inbox = a.account.MapByName("INBOX");
        inbox->exists = true;
        for (const char* subject : {"Renamed", "Unsaved"}) {
            auto draft = std::make_shared<Mail>();
            draft->Subject = subject;
            draft->Date = data::Time::Date(2024, 3, 6, 9, 0, 0);
            draft->Who = {.From = a.account.Myself, .To = {Contact("Ann", "ann@x.be")}};
            draft->SetFolder(inbox);
            inbox->drafts.Add(draft);
            if (draft->Subject == "Renamed") {
                own = MailDirName(*draft);
                ASSERT_TRUE(data::MakeDirs(own));
                draft->dir = own;
            }
        }
        ASSERT_TRUE(SaveMails(a.account, kOptions));
    }
    CachedAccount b(mails);
    ASSERT_TRUE(LoadMails(b.account, kOptions));
    std::map<std::string, std::string> dirs;
    for (const MailRef& draft : b.account.MapByName("INBOX")->drafts.Snapshot())
        dirs[draft->Subject] = draft->dir;
    EXPECT_EQ(dirs["Renamed"], own);
    EXPECT_EQ(dirs["Unsaved"], data::JoinPath(mails, "_new_", "Unsaved"));
}

// A draft keeps the folder it was saved with. Its first save renames "_new_" to the name its header
// gives only when that name is free: one refused came back after a restart under the other mail's
// folder that took the name, and a later save wrote into it.
TEST(MailCache, ADraftComesBackUnderTheFolderItWasSavedWith) {
    TemporaryFolder folder("mail-cache-draft-kept");
    const std::string mails = folder.Path().string();
    struct Case {
        const char* subject;
        bool ownTaken;         // a folder of the header's name exists
        const char* savedDir;  // "new": the "_new_" folder, "gone": one since removed, "": none
        const char* expected;  // "new" or "own"
    };
    const Case cases[] = {
        {"Refused", true, "new", "new"},  // the name was taken by another mail
        {"Older", true, "", "own"},       // a cache file of a run that stored no folder
        {"Gone", false, "gone", "new"},   // the stored folder was removed since
    };
    std::map<std::string, std::string> expected;
    {
        CachedAccount a(mails);
        MailMap* inbox = a.account.MapByName("INBOX");
        inbox->exists = true;
        for (const Case& c : cases) {
            auto draft = std::make_shared<Mail>();
            draft->Subject = c.subject;
            draft->Date = data::Time::Date(2024, 3, 6, 9, 0, 0);
            draft->Who = {.From = a.account.Myself, .To = {Contact("Ann", "ann@x.be")}};
            draft->SetFolder(inbox);
            inbox->drafts.Add(draft);
            const std::string own = MailDirName(*draft), fresh = DraftDirName(*draft);
            if (c.ownTaken) {
                ASSERT_TRUE(data::MakeDirs(own));
            }
            ASSERT_TRUE(data::MakeDirs(fresh));
            const std::string saved = c.savedDir;
            if (saved == "new") draft->dir = fresh;
            if (saved == "gone") draft->dir = data::JoinPath(mails, "removed", c.subject);
            expected[c.subject] = std::string(c.expected) == "own" ? own : fresh;
        }
        ASSERT_TRUE(SaveMails(a.account, kOptions));
    }
    CachedAccount b(mails);
    ASSERT_TRUE(LoadMails(b.account, kOptions));
    std::map<std::string, std::string> dirs;
    for (const MailRef& draft : b.account.MapByName("INBOX")->drafts.Snapshot())
        dirs[draft->Subject] = draft->dir;
    EXPECT_EQ(dirs, expected);
}

TEST(MailCache, NothingWithoutCacheOrFolder) {
    TemporaryFolder folder("mail-cache-off");
    CachedAccount a(folder.Path().string());
    EXPECT_TRUE(LoadMails(a.account, kOptions));  // no file yet: no error
    MailCacheOptions off = kOptions;
    off.localCache = false;
    a.account.MapByName("INBOX")->exists = true;
    ASSERT_TRUE(SaveMails(a.account, off));
    EXPECT_FALSE(data::PathExists(CacheFileName(a.account, kOptions)));
    ASSERT_TRUE(data::SaveFileAtomically(CacheFileName(a.account, kOptions), "not a zip"));
    EXPECT_FALSE(LoadMails(a.account, kOptions));
}

}  // namespace
}  // namespace kestrel::mail
