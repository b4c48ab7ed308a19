/*
 * Drives the folder listing, rebuild, resequencing and flag search against an IMAP server and
 * checks the outcome from two sides: the list the folder ends up with and the commands found in
 * the session's trace. An admin connection changes the mailbox behind the account's back, and the
 * code under test then has to catch up. Much of that work runs on a pool, so most tests wait for
 * the pool before they read the list or the trace. Two tests put a relay in between that cuts the
 * connection or rewrites a reply. A few others need no server and feed mailbox names and
 * attributes straight into the folder model.
 */
#include "kestrel/mail/core/MailSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"

#include "kestrel/mail/core/MailFlagSearch.h"
#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

// Adds the two views of a folder that the tests compare, the server's and the list's. Both come in
// sequence order, so one vector comparison checks membership and order together.
class MailSyncTest : public testing::MailAccountTest {
  protected:
    // The server's UIDs in sequence order.
    std::vector<std::uint32_t> ServerUIDs(ImapClient& admin) {
        std::vector<std::uint32_t> uids;
        EXPECT_TRUE(admin.Select("INBOX"));
        // Asked over the admin connection, so the expected UIDs do not pass through the list code
        // being tested.
        auto fetched = admin.Run("FETCH 1:* (UID)");
        EXPECT_TRUE(fetched);
        if (!fetched) return uids;
        for (const ImapReply& reply : fetched->untagged) {
            // Other untagged replies may arrive among the FETCH ones and carry no UID item, hence
            // the check of the word before the item is read.
            if (reply.Word() == "FETCH") uids.push_back(FetchItem(reply, "UID")->Number().value());
        }
        return uids;
    }
    // Gives the listed UIDs and checks on the way that the sequence numbers run 1, 2, 3 without
    // gap or duplicate. It therefore suits a fully listed folder: with just the block 86..95
    // listed, the first mail would have 86 where 1 is expected.
    static std::vector<std::uint32_t> ListedUIDs(const MailMap& folder) {
        Mails sorted = folder.mails;
        sorted.SortBySequence();
        std::vector<std::uint32_t> uids;
        std::uint32_t seq = 0;
        for (const MailRef& mail : sorted.Snapshot()) {
            EXPECT_EQ(mail->Seq(), ++seq) << "UID " << mail->UID;
            uids.push_back(mail->UID);
        }
        return uids;
    }
};

// The folder names cover three situations: names whose first word fills a special slot, a
// non-ASCII name that fills none, and a nested name whose parent cannot be selected.
TEST_F(MailSyncTest, ListingFillsTheSpecialFoldersByNameAndAsksStatusOfTheSelectable) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    for (const char* name : {"Sent Items", "Deleted Items", "Entwürfe", "Archive/2023"})
        ASSERT_TRUE(admin->Run("CREATE " + ImapClient::MailboxArgument(name)));
    Append(*admin, "Entwürfe", 1, 2);
    ASSERT_TRUE(ListMailMaps(*account_));
    ASSERT_TRUE(account_->inbox && account_->outbox && account_->trash);
    EXPECT_EQ(account_->inbox->Mailbox, "INBOX");
    EXPECT_EQ(account_->outbox->Mailbox, "Sent Items");
    EXPECT_EQ(account_->trash->Mailbox, "Deleted Items");
    // No slot is filled from "Entwürfe", yet the folder is listed and counted like any other
    // selectable one.
    EXPECT_EQ(account_->drafts, nullptr);
    EXPECT_EQ(account_->junk, nullptr);
    MailMap* drafts = account_->MapByName("Entwürfe");
    EXPECT_TRUE(drafts->IsSelectable());
    EXPECT_EQ(drafts->Count, (MailMapCounters{2, 2, 3}));
    EXPECT_FALSE(account_->MapByName("Archive")->IsSelectable());
    EXPECT_TRUE(account_->MapByName("Archive/2023")->IsSelectable());
    EXPECT_TRUE(account_->initialized);
    EXPECT_FALSE(session_->Problem().data);
    const std::string trace = Trace();
    // One each for INBOX, Sent Items, Deleted Items, Entwürfe and Archive/2023. The parent Archive
    // is listed but not selectable, so it is not asked.
    EXPECT_EQ(Sent(trace, "STATUS"), 5u) << trace;
    EXPECT_EQ(Sent(trace, "STATUS \"Archive\""), 0u) << trace;
    // Mailbox names travel in IMAP's modified UTF-7: "ü" is U+00FC, its two bytes 00 FC give "APw"
    // in base64, framed by "&" and "-".
    EXPECT_EQ(Sent(trace, "STATUS \"Entw&APw-rfe\""), 1u) << trace;
    EXPECT_EQ(Count(trace, "S: * LIST (\\HasNoChildren) \"/\" Entw&APw-rfe\r\n"), 1u) << trace;
}

TEST(MailSpecialFolders, AttributesFirstThenTheFirstWordOfTheName) {
    struct Case {
        const char* name;
        std::vector<std::string> attributes;
        const char* slot;
    };
    // The order of the cases matters, because they all go into one account and a filled slot keeps
    // its first folder: "Rubbish" takes junk by its attribute, so "Spam" and "Ongewenste e-mail"
    // after it get none.
    const std::vector<Case> cases{
        {"Sent", {}, "outbox"},
        {"Verzonden", {}, ""},  // the slot is Sent's already
        {"Rubbish", {"\\HasNoChildren", "\\Junk"}, "junk"},
        {"Spam", {}, ""},
        {"Ongewenste e-mail", {}, ""},
        {"Prullenbak", {}, "trash"},
        {"Concepten", {}, "drafts"},
        {"Entwürfe", {}, ""},
        {"inbox", {}, "inbox"},
    };
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailMap* folder = MapListedMailbox(account, ImapMailbox{c.name, c.name, "/", c.attributes});
        ASSERT_TRUE(folder);
        EXPECT_TRUE(folder->exists);
        // The slot is found by comparing pointers with the account's special folders; a folder
        // that is in none of them gives the empty string.
        const std::string slot = folder == account.inbox    ? "inbox"
                                 : folder == account.outbox ? "outbox"
                                 : folder == account.trash  ? "trash"
                                 : folder == account.junk   ? "junk"
                                 : folder == account.drafts ? "drafts"
                                                            : "";
        EXPECT_EQ(slot, c.slot);
    }
    // Attributes are stored lower-cased, without their backslash and joined by a space.
    EXPECT_EQ(account.MapByName("Rubbish")->Flags, "hasnochildren junk");
}

// Regression: the trash folder was recognised by the attribute word "thrash", which no server
// sends: a \Trash mailbox of another name was no trash folder. The stored word still counts.
TEST(MailTrashFolder, TheServersTrashAttributeMakesTheTrashFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> attributes;
        bool trash;
    };
    const std::vector<Case> cases{
        {"Bin", {"\\HasNoChildren", "\\Trash"}, true},
        {"Weg", {}, false},
        {"Deleted", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh account per case: in a shared one "Bin" would hold the trash slot already and
        // "Deleted" could not take it.
        MailModel model;
        MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
        MailMap* folder = MapListedMailbox(account, ImapMailbox{c.name, c.name, "/", c.attributes});
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->FlaggedDeleted(), c.trash);
        EXPECT_EQ(account.trash == folder, c.trash);
    }
    MailModel model;
    MailMap* stored = model.AddProvider(MailAccount{.Name = "Work"}).MapByName("Old");
    // Written straight into the flags, as a stored folder would bring it, so no attribute of a
    // listing takes part here.
    stored->Flags = "thrash";
    EXPECT_TRUE(stored->FlaggedDeleted());
}

// A poll after a listing once found the inbox changed every time: the selection had stored an
// unseen count of 0, so every poll opened the folder again and read its flags. Now an unchanged
// folder costs its STATUS, and a poll that finds new mail lists it and says so.
TEST_F(MailSyncTest, AnUnchangedFolderCostsOneStatusAPollAndNewMailIsListedAndTold) {
    // Guards the list of told folders, which the callback may fill from another thread while the
    // test reads or clears it.
    std::mutex lock;
    std::vector<MailMap*> told;
    MailSessionOptions options;
    options.listed = [&](MailMap& folder) {
        std::lock_guard guard(lock);
        told.push_back(&folder);
    };
    MakeSession(std::move(options));  // with the local cache: counters start resynchronisations
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = ListedInbox(*admin, 3);  // three unseen mails
    ASSERT_TRUE(inbox);
    // The listing may have started work on the pool; the mails and the trace are settled once that
    // is done.
    pool_.Wait();
    ASSERT_EQ(inbox->mails.Size(), 3u);
    EXPECT_EQ(inbox->Count.Unseen, 3u);
    for (int poll = 0; poll < 2; ++poll) {
        SCOPED_TRACE(poll);
        // The trace keeps growing, so its length before the poll marks where this poll's commands
        // begin.
        const std::size_t before = Trace().size();
        ASSERT_TRUE(ListMailMaps(*account_));
        const std::string polled = Trace().substr(before);
        EXPECT_EQ(Sent(polled, "STATUS"), 1u) << polled;
        // The sum is zero just when the folder was neither opened nor fetched from, whichever
        // command would have done it.
        EXPECT_EQ(Sent(polled, "EXAMINE") + Sent(polled, "SELECT") + Sent(polled, "FETCH"), 0u)
            << polled;
        EXPECT_EQ(inbox->Count.Unseen, 3u);
    }
    {
        // Drops the notices of the first listing, so that the check at the end sees those caused
        // by the new mail alone.
        std::lock_guard guard(lock);
        told.clear();
    }
    Append(*admin, "INBOX", 4, 4);
    ASSERT_TRUE(ListMailMaps(*account_));
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 4u);
    EXPECT_TRUE(inbox->MailByUID(4));
    std::lock_guard guard(lock);
    // Exactly one entry: the inbox is told once for the new mail, not once per step of the work.
    EXPECT_EQ(told, std::vector<MailMap*>{inbox});
}

// Two mails added on the server: one refresh of the folder lists them, and a rebuild fetches
// every message the server holds now.
TEST_F(MailSyncTest, OneRefreshListsNewMailAndARebuildTakesTheServersCount) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 3);
    ASSERT_TRUE(inbox);
    Append(*admin, "INBOX", 4, 5);
    // No wait follows, so the comparison below also expects the new mails to be in the list by the
    // time the call returns.
    RefreshMailMap(*inbox);
    EXPECT_EQ(ListedUIDs(*inbox), ServerUIDs(*admin));
    EXPECT_EQ(inbox->Count.Messages, 5u);
    ASSERT_TRUE(inbox->MailByUID(5));
    EXPECT_EQ(inbox->MailByUID(5)->Subject, "Message 5");

    Append(*admin, "INBOX", 6, 6);
    // True says that the rebuild was accepted; its result is read after the pool has finished.
    EXPECT_TRUE(RebuildMailMap(*inbox));
    pool_.Wait();
    EXPECT_EQ(ListedUIDs(*inbox), ServerUIDs(*admin));
    EXPECT_EQ(inbox->mails.Size(), 6u);
}

// The block size is 10 here, so 95 messages are listed as 86..95 first and 76..85 next. The
// rebuild then asks for 1..95 in one go, whatever is listed already.
TEST_F(MailSyncTest, BlocksFromTheNewestThenMoreThenARebuild) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = ListedInbox(*admin, 95);
    ASSERT_TRUE(inbox);
    ASSERT_EQ(inbox->Count.Messages, 95u);

    ListMails(*inbox, false, false, false);
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 10u);
    ListMails(*inbox, false, false, false);
    pool_.Wait();  // block 0 is there: nothing fetched
    ListMails(*inbox, true, false, false);
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 20u);
    const MailRef newest = inbox->MailByUID(95);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->Subject, "Message 95");
    EXPECT_EQ(newest->Who.From->Email, "ann@club.be");
    EXPECT_EQ(newest->Seq(), 95u);
    // With force and rebuild both set, the 20 mails already listed do not shorten the fetch.
    ListMails(*inbox, false, true, true);
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 95u);
    EXPECT_EQ(ListedUIDs(*inbox), ServerUIDs(*admin));

    const std::string trace = Trace();
    EXPECT_EQ(Count(trace, " FETCH 86:95 (ENVELOPE FLAGS UID RFC822.SIZE)"), 1u) << trace;
    EXPECT_EQ(Count(trace, " FETCH 76:85 (ENVELOPE FLAGS UID RFC822.SIZE)"), 1u) << trace;
    EXPECT_EQ(Count(trace, " FETCH 1:95 (ENVELOPE FLAGS UID RFC822.SIZE)"), 1u) << trace;
    // Counts the envelope fetches of any range. Three in total means that the repeated request for
    // block 0 sent nothing.
    EXPECT_EQ(Count(trace, " (ENVELOPE FLAGS UID RFC822.SIZE)\r\n"), 3u) << trace;
}

TEST_F(MailSyncTest, ResequencingReadsOneBlockAfterTheNewestGoesAndAllAfterAnOldOneGoes) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 95);
    ASSERT_TRUE(inbox);

    struct Case {
        int seq;
        std::size_t blocksRead;
    };
    // Without the newest message, 1..94 keep their numbers and the first block read is consistent.
    // Without number 3, everything above it moves down by one, so no block agrees before the
    // bottom: 93 messages in blocks of 10 make 10 reads. The second case builds on the mailbox the
    // first one left.
    for (const Case& c : {Case{95, 1}, Case{3, 10}}) {
        SCOPED_TRACE(c.seq);
        ASSERT_TRUE(admin->Select("INBOX"));
        ASSERT_TRUE(admin->Run("STORE " + std::to_string(c.seq) + " +FLAGS (\\Deleted)"));
        ASSERT_TRUE(admin->Run("EXPUNGE"));
        // Reads are counted as a difference, since the trace still holds those of the earlier
        // case.
        const std::size_t read = Count(Trace(), "(UID FLAGS)");
        ResequenceIMAP(*inbox, false);
        pool_.Wait();
        EXPECT_EQ(Count(Trace(), "(UID FLAGS)") - read, c.blocksRead);
        EXPECT_EQ(ListedUIDs(*inbox), ServerUIDs(*admin));
    }
    EXPECT_EQ(inbox->mails.Size(), 93u);
    EXPECT_EQ(Count(Trace(), "(ENVELOPE"), 1u);  // only the rebuild fetched envelopes
}

TEST_F(MailSyncTest, TheFlagSearchCorrectsOlderMailsWithoutStoring) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 95);
    ASSERT_TRUE(inbox);
    ASSERT_TRUE(admin->Select("INBOX"));
    // Set over the admin connection, so the list does not know of these marks until the search
    // asks the server.
    ASSERT_TRUE(admin->Run("STORE 5,40 +FLAGS (\\Flagged)"));
    // Listed as flagged, not flagged on the server: the mark goes.
    account_->SetFlagged(inbox->MailByUID(60), "flagged", true, true);

    CheckFlaggedMails(*inbox, MailFlagSearch::Flagged);
    pool_.Wait();
    const auto flagged = SearchMails(*inbox, MailFlagSearch::Flagged, false);
    ASSERT_TRUE(flagged);
    std::vector<std::uint32_t> uids;
    for (const MailRef& mail : flagged->Snapshot())
        uids.push_back(mail->UID);
    // The test is about which mails are found, not the order in which the search gives them. UID
    // 60 must be missing, as its mark existed in the list alone.
    std::ranges::sort(uids);
    EXPECT_EQ(uids, (std::vector<std::uint32_t>{5, 40}));
    const std::string trace = Trace();
    EXPECT_EQ(Count(trace, " UID SEARCH FLAGGED UID 1:96"), 1u) << trace;
    // The admin's own STORE is not in this trace. Zero means the session corrected its list
    // without writing any flag back.
    EXPECT_EQ(Count(trace, "STORE"), 0u) << trace;
}

TEST_F(MailSyncTest, AServerSearchOfAnEmptyListFetchesTheMatchingEnvelopes) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = ListedInbox(*admin, 12);
    ASSERT_TRUE(inbox);
    ASSERT_TRUE(admin->Select("INBOX"));
    ASSERT_TRUE(admin->Run("STORE 2 +FLAGS (\\Answered)"));
    // The last argument sends the search to the server, which is what lets it find a mail that is
    // not listed yet.
    const auto answered = SearchMails(*inbox, MailFlagSearch::Answered, true);
    // The selection's counters differ from the listing's: a resequencing follows the search.
    pool_.Wait();
    ASSERT_TRUE(answered);
    ASSERT_EQ(answered->Size(), 1u);
    EXPECT_EQ(answered->First()->UID, 2u);
    // The envelope fetched for the search result joins the folder's list as well.
    EXPECT_TRUE(inbox->mails.Contains(answered->First())) << inbox->mails.Size();
    EXPECT_EQ(Count(Trace(), " UID SEARCH ANSWERED\r\n"), 1u);

    // A locked account gives a null result rather than an empty one, so a caller can tell a
    // refusal from no matches.
    account_->SetLocked(true);
    EXPECT_FALSE(SearchMails(*inbox, MailFlagSearch::Answered, true));
}

}  // namespace
}  // namespace kestrel::mail

namespace kestrel::mail {
namespace {

TEST_F(MailSyncTest, ARebuildCutOffKeepsTheListAndTheNextOneCompletes) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 95);
    ASSERT_TRUE(inbox);
    const std::vector<std::uint32_t> listed = ListedUIDs(*inbox);
    const MailRef old = inbox->MailByUID(60);
    ASSERT_TRUE(old);
    const std::string mailDir = data::JoinPath(account_->MailsDirName, "Ann", "Message 60");
    // A directory for one of the mails, by sender and subject. It has to outlive both the rebuild
    // that fails and the one that succeeds.
    ASSERT_TRUE(data::MakeDirs(mailDir));
    ASSERT_NO_FATAL_FAILURE(UseRelay("CUT 40"));

    // Capturing starts before the rebuild, so that the error it logs is caught.
    data::LogCapture log(true);
    ListMails(*inbox, false, true, true);
    pool_.Wait();
    EXPECT_TRUE(log.Contains("MailMap ERROR =")) << Trace();
    EXPECT_EQ(inbox->mails.Size(), 95u);
    EXPECT_EQ(ListedUIDs(*inbox), listed);
    EXPECT_EQ(inbox->MailByUID(60), old);  // beyond the cut: the listed mail stays itself
    EXPECT_TRUE(std::filesystem::is_directory(mailDir));

    ListMails(*inbox, false, true, true);
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 95u);
    EXPECT_EQ(ListedUIDs(*inbox), ServerUIDs(*admin));
    EXPECT_TRUE(log.Contains("MailMap Work INBOX END REBUILD"));
    EXPECT_TRUE(std::filesystem::is_directory(mailDir));
    // The fixture's first rebuild, the one cut off and the one that completed: each asks for the
    // whole range again instead of resuming.
    EXPECT_EQ(Count(Trace(), " FETCH 1:95 (ENVELOPE FLAGS UID RFC822.SIZE)"), 3u);
}

// The most memory the process has held so far (0 where unknown).
std::size_t PeakMemory() {
#ifdef _WIN32
    // With 0 both times the growth is 0 and the memory check passes without measuring anything.
    return 0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports this peak in kilobytes. A peak does not fall again, so a later difference
    // shows even memory that was given back at once.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
#endif
}

TEST_F(MailSyncTest, AnAnnouncedHugeMessageCountSizesNothing) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 95);
    ASSERT_TRUE(inbox);
    // The part before the tab is the pattern, the part after it the replacement: every announced
    // count becomes 4294967295, the largest 32-bit value, while the mailbox still holds 95
    // messages.
    ASSERT_NO_FATAL_FAILURE(UseRelay("REPLACE \\* \\d+ EXISTS\t* 4294967295 EXISTS"));

    const std::size_t peak = PeakMemory();
    ListMails(*inbox, false, true, true);
    pool_.Wait();
    // The announced count is stored as it came; what must hold is that nothing is allocated or
    // looped over by it.
    EXPECT_EQ(inbox->Count.Messages, 4294967295u);
    ListMails(*inbox, true, false, false);
    ResequenceIMAP(*inbox, false);
    CheckFlaggedMails(*inbox, MailFlagSearch::Flagged);
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 95u);
    // 64 shifted left by 20 is 64 MiB. Even one byte per announced message would take about 4 GiB.
    EXPECT_LT(PeakMemory() - peak, std::size_t{64} << 20);
    // In blocks of 10 the announced count would mean some 429 million fetches, so fewer than ten
    // shows that the loops stop by what arrives, not by the count.
    EXPECT_LT(Sent(Trace(), "FETCH"), 10u) << Trace();
}

}  // namespace
}  // namespace kestrel::mail
