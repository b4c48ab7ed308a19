/*
 * Checks the counter update and the listing's early exits without a mail server. The counter tests
 * build an account with a session on a small pool, set a folder's starting state by hand, send one
 * update, and wait for the pool before reading the folder's marks. The listing test reads the
 * session's problem marks and the disk to see how far a call got.
 */
#include "kestrel/mail/core/MailListing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Throttle.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/MailSession.h"

namespace kestrel::mail {
namespace {

// The counter updates of a folder the server does not list: the resynchronisations they start
// end at once, so what they started shows in the folder's marks only.
TEST(MailCounters, AChangeStartsTheResynchronisationItCallsFor) {
    // The folder's state before the update, the counters sent, and the marks expected afterwards.
    struct Case {
        const char* name;
        bool localCache, initialized, check;
        MailMapCounters before, after;
        bool pending, initializedAfter;
    };
    // The two grown cases differ only in the cache: 5 to 6 messages queues a listing with it and
    // nothing without it. Shrinking from 5 to 4 queues a job even without the cache.
    const std::vector<Case> cases{
        {"first check, cache off", false, false, true, {}, {5, 1, 6}, false, true},
        {"first check, cache on", true, false, true, {}, {5, 1, 6}, true, true},
        {"unchanged", true, true, true, {5, 1, 6}, {5, 1, 6}, false, true},
        {"grown, cache on", true, true, true, {5, 1, 6}, {6, 2, 7}, true, true},
        {"grown, cache off", false, true, true, {5, 1, 6}, {6, 2, 7}, false, true},
        {"shrunk, cache off", false, true, true, {5, 1, 6}, {4, 1, 6}, true, true},
        {"no check", true, false, false, {}, {5, 1, 6}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailModel model;
        MailProvider& account = model.AddProvider(MailAccount{.Name = "Work", .BlockSize = 10});
        data::Throttle pool(2);
        MailSessionOptions options;
        options.localCache = c.localCache;
        options.pool = &pool;
        MailSession session(account, std::move(options));
        // MapByName makes the folder when it is missing, so no listing is needed first.
        MailMap* folder = account.MapByName("INBOX");
        folder->Count = c.before;
        folder->initialized = c.initialized;
        UpdateCountersFrom(
            *folder,
            ImapStatus{
                .messages = c.after.Messages, .unseen = c.after.Unseen, .uidNext = c.after.UidNext},
            c.check);
        // Queued jobs may touch the folder, so its marks are read only once the pool is idle.
        pool.Wait();
        EXPECT_EQ(folder->Count, c.after);
        EXPECT_EQ(folder->syncPending, c.pending);
        EXPECT_EQ(folder->initialized, c.initializedAfter);
    }
}

TEST(MailCounters, APendingResynchronisationHoldsFurtherOnesBack) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    data::Throttle pool(2);
    MailSessionOptions options;
    options.pool = &pool;
    MailSession session(account, std::move(options));
    MailMap* folder = account.MapByName("INBOX");
    folder->initialized = true;
    folder->syncPending = true;
    // Going from 5 to 9 messages is a real change, so the pending mark is what holds the job back;
    // the counters must still be stored.
    folder->Count = {5, 1, 6};
    UpdateCountersFrom(*folder, ImapStatus{.messages = 9, .unseen = 1, .uidNext = 10}, true);
    pool.Wait();
    EXPECT_EQ(folder->Count, (MailMapCounters{9, 1, 10}));
    EXPECT_EQ(pool.Started(), 0u);
}

TEST(MailListing, BlankFoldersAreRefusedAndALockedAccountIsNotContacted) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    MailSession session(account, MailSessionOptions{});
    auto listed = ListMailMaps(account);
    ASSERT_FALSE(listed);
    EXPECT_TRUE(listed.error().Text().starts_with("directory not defined: "));
    // The data problem is raised before the settings are checked, so it shows even after this
    // refusal.
    EXPECT_TRUE(session.Problem().data);

    TemporaryFolder folder("mail-listing");
    account.MailsDirName = folder / "mails";
    account.ArchiveDirName = folder / "archive";
    // The lock is tested after the directories are made but before the session is used, hence a
    // directory on disk and no IMAP problem.
    account.SetLocked(true);
    account.IMAP = "localhost:1";
    ASSERT_TRUE(ListMailMaps(account));
    EXPECT_TRUE(std::filesystem::is_directory(account.ArchiveDirName));
    EXPECT_TRUE(session.Problem().data);
    EXPECT_FALSE(session.Problem().imap);
    // The early return for a locked account comes before the line that sets this mark.
    EXPECT_FALSE(account.initialized);
}

}  // namespace
}  // namespace kestrel::mail
