/*
 * Checks flag changes, moves and deletes against an IMAP server from three sides: the commands in
 * the session's trace, the server's state as read by a separate admin client, and the local mails
 * and counters. Flag changes go out on background tasks, so those tests wait for pool_ before they
 * look, while MoveIMAP and DeleteIMAP block until they have run. Most tests fill a mailbox through
 * the admin client, list it into the model, run one operation and compare all sides. The order of
 * flagging and listing matters: a flag set on the server after the listing is unknown to the local
 * mails.
 */
#include "kestrel/mail/core/MailServerMails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/mail/core/MailListing.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

// The set's text is compared exactly, so the order of the ranges counts too. For 7, 6, 5, 10, 6
// the range 7:7 grows to 6:7 and then 5:7, 10 opens 10:10, and the second 6 lies inside 5:7 and is
// skipped.
TEST(MailMoveUIDs, RangesGrowByAdjoiningUIDsAndAreNeverMerged) {
    const auto mailsOf = [](std::vector<std::uint32_t> uids) {
        std::vector<MailRef> mails;
        for (std::uint32_t uid : uids) {
            mails.push_back(std::make_shared<Mail>());
            mails.back()->UID = uid;
        }
        return mails;
    };
    struct Case {
        std::vector<std::uint32_t> uids;
        std::string set;
    };
    // In the third case 5:5 and 7:7 exist when 6 arrives. It adjoins both, the first one takes it,
    // and 5:6 and 7:7 stay separate although they now touch.
    const std::vector<Case> cases{
        {{5, 6, 7, 10}, "5:7,10:10"},
        {{7, 6, 5, 10, 6}, "5:7,10:10"},
        {{5, 7, 6}, "5:6,7:7"},  // 6 widens the first range it adjoins; no merging after
        {{0, 3, 0}, "3:3"},      // local drafts have no UID
        {{0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveUIDs(mailsOf(c.uids)).IMAP(), c.set) << c.set;
}

class MailServerMailsTest : public testing::MailAccountTest {
  protected:
    // The server's flags of a message of the mailbox, read by a client of its own.
    std::string ServerFlagsOf(std::string_view mailbox, std::uint32_t uid) {
        auto admin = Admin();
        if (!admin) return "no client";
        // Selected read-only, so that looking at the flags changes nothing in the mailbox.
        EXPECT_TRUE(admin->Select(mailbox, true));
        auto fetched = admin->Run("UID FETCH " + std::to_string(uid) + " (FLAGS)");
        if (!fetched) return "no such message";
        for (const ImapReply& reply : fetched->untagged) {
            const ImapValue* flags = FetchItem(reply, "FLAGS");
            // Other untagged replies may come in between; only a FETCH that carries FLAGS answers
            // the question. A message without flags gives an empty text, which differs from "no
            // such message".
            if (reply.Word() != "FETCH" || !flags) continue;
            std::string text;
            for (const ImapValue& flag : flags->items)
                text += (text.empty() ? "" : " ") + flag.Text();
            return text;
        }
        return "no such message";
    }
    ImapStatus ServerStatus(std::string_view mailbox) {
        auto admin = Admin();
        if (!admin) return {};
        auto status = admin->Status(mailbox);
        EXPECT_TRUE(status) << status.error().Text();
        // A failed STATUS is reported above and then yields zero counters, so the caller's
        // comparisons still run.
        return status ? *status : ImapStatus{};
    }
    static void FlagOnServer(ImapClient& admin, std::string_view mailbox, std::uint32_t uid,
                             std::string_view flag) {
        // A fatal assertion here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(admin.Select(mailbox));
        ASSERT_TRUE(
            admin.Run("UID STORE " + std::to_string(uid) + " +FLAGS (" + std::string(flag) + ")"));
        // UNSELECT leaves the mailbox without expunging. CLOSE would remove the very message that
        // was just flagged \Deleted.
        ASSERT_TRUE(admin.Run("UNSELECT"));
    }

    // An inbox of `count` messages, one of which another client flagged, listed whole.
    MailMap* InboxWithFlagged(ImapClient& admin, int count, std::uint32_t uid,
                              std::string_view flag) {
        // The flag is set before the listing, so the local mails know it from the start. Tests
        // that need a deletion unseen here have to flag after listing instead.
        Append(admin, "INBOX", 1, count);
        FlagOnServer(admin, "INBOX", uid, flag);
        MailMap* inbox = ListedInbox(admin, 0);
        if (!inbox) return nullptr;
        ListMails(*inbox, false, true, true);
        pool_.Wait();
        return inbox;
    }

    void SetUp() override {
        MailAccountTest::SetUp();
        // The base class makes the account, so its SetUp must run first.
        if (account_) flagServer_ = std::make_unique<MailServerFlags>(*account_);
    }

    // The flag server keeps a reference to the account and must not outlive it. As a member of the
    // derived fixture it is destroyed before the members of the base.
    std::unique_ptr<MailServerFlags> flagServer_;
};

// The local word is "junk", but the server stored "$Junk", and the removal has to name the
// server's spelling or the flag would stay there.
TEST_F(MailServerMailsTest, FlagChangesReachTheServerOnceInItsOwnSpelling) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = InboxWithFlagged(*admin, 3, 1, "$Junk");
    ASSERT_TRUE(inbox);
    const MailRef junk = inbox->MailByUID(1), todo = inbox->MailByUID(2);
    ASSERT_TRUE(junk && todo);
    EXPECT_EQ(junk->Flags(), "junk");  // "$Junk" from the server

    // A protected sender's mail is cleared of junk instead, here and on the server.
    junk->Who.From->Protect = true;
    SetFlaggedJunk(junk, true, *asker_);
    account_->SetFlagged(todo, "flagged", true, false);
    account_->SetFlagged(todo, "flagged", true, false);  // present already: nothing sent
    pool_.Wait();
    EXPECT_EQ(junk->Flags(), "");
    EXPECT_EQ(todo->Flags(), "flagged");
    EXPECT_EQ(ServerFlagsOf("INBOX", 1), "");
    EXPECT_EQ(ServerFlagsOf("INBOX", 2), "\\Flagged");
    const std::string trace = Trace();
    EXPECT_EQ(Sent(trace, "UID STORE 1 -FLAGS.SILENT ($Junk)"), 1u) << trace;
    EXPECT_EQ(Sent(trace, "UID STORE 2 +FLAGS.SILENT (\\Flagged)"), 1u) << trace;
    // The total of two proves that the repeated "flagged" caused no third command.
    EXPECT_EQ(Sent(trace, "UID STORE"), 2u) << trace;
    EXPECT_TRUE(asker_->Asked().empty());  // the sender was no junk sender
}

// The first change is sent and refused, which marks the word as refused. The two later changes
// then alter only the local flag text, so the trace holds a single UID STORE.
TEST_F(MailServerMailsTest, AFlagTheServerRefusesStaysLocalForTheRestOfTheRun) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 1);
    ASSERT_TRUE(inbox);
    const MailRef mail = inbox->MailByUID(1);
    (void)account_->JoinMailFlags({"\\Bogus"});  // no system flag: dovecot answers BAD
    account_->SetFlagged(mail, "bogus", true, false);
    // The refusal must have arrived before the next changes are made, otherwise they could be sent
    // as well.
    pool_.Wait();
    account_->SetFlagged(mail, "bogus", false, false);
    account_->SetFlagged(mail, "bogus", true, false);
    pool_.Wait();
    EXPECT_TRUE(account_->IsRefusedFlag("bogus"));
    EXPECT_TRUE(mail->Flagged("bogus")) << mail->Flags();  // set, cleared, set: all kept here
    EXPECT_EQ(Sent(Trace(), "UID STORE"), 1u);
}

// The flag goes from the mail whatever the user answers; the answer decides only about the
// sender's mark. With yes, Junk becomes false in the first case; with no, Ignore stays true in the
// second.
TEST_F(MailServerMailsTest, ClearingJunkOrDeletedMayUndoTheSendersMark) {
    struct Case {
        bool junk;
        bool answer;
        std::string question;
    };
    const std::vector<Case> cases{
        {true, true, "Contact [Ann <ann@club.be>] was marked as Junk-Sender, undo this?"},
        {false, false, "Contact [Ann <ann@club.be>] was marked to Ignore all mails, undo this?"},
    };
    for (const Case& c : cases) {
        auto mail = std::make_shared<Mail>();
        // The contact carries both marks, so the question asked must follow from the flag being
        // cleared and not from the only mark present.
        mail->Who.From = std::make_shared<MailContact>(
            MailContact{.Name = "Ann", .Email = "ann@club.be", .Junk = true, .Ignore = true});
        mail->SetFlags(c.junk ? "seen junk" : "seen deleted");
        asker_->Push(c.answer);
        if (c.junk) {
            SetFlaggedJunk(mail, false, *asker_);
        } else {
            SetFlaggedDeleted(mail, false, *asker_);
        }
        EXPECT_EQ(mail->Flags(), "seen");
        ASSERT_FALSE(asker_->Asked().empty());
        EXPECT_EQ(asker_->Asked().back(), "Confirm: " + c.question);
        EXPECT_EQ(c.junk ? mail->Who.From->Junk : mail->Who.From->Ignore, !c.answer);
    }
}

// UIDs 5, 6, 7 and 10 go out as 5:7,10:10 in all three commands. Of ten messages six remain, among
// them number 2, which another client flagged deleted and which a plain EXPUNGE would have taken
// along.
TEST_F(MailServerMailsTest, AMoveExpungesOnlyItsOwnMessages) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    ASSERT_TRUE(admin->Run("CREATE Archive"));
    MailMap* inbox = InboxWithFlagged(*admin, 10, 2, "\\Deleted");  // another client's deletion
    ASSERT_TRUE(inbox);
    MailMap* archive = account_->MapByName("Archive");
    std::vector<MailRef> moved;
    for (std::uint32_t uid : {5, 6, 7, 10})
        moved.push_back(inbox->MailByUID(uid));
    ASSERT_TRUE(MoveIMAP(moved, inbox, archive));
    const std::string trace = Trace();
    EXPECT_EQ(Sent(trace, "UID COPY 5:7,10:10 \"Archive\""), 1u) << trace;
    EXPECT_EQ(Sent(trace, "UID STORE 5:7,10:10 +FLAGS.SILENT (\\Deleted)"), 1u) << trace;
    EXPECT_EQ(Sent(trace, "UID EXPUNGE 5:7,10:10"), 1u) << trace;
    // Sent does not count the "EXPUNGE" inside "UID EXPUNGE", so this zero stands beside the one
    // above.
    EXPECT_EQ(Sent(trace, "EXPUNGE"), 0u) << trace;
    EXPECT_EQ(ServerFlagsOf("INBOX", 2), "\\Deleted");
    EXPECT_EQ(ServerStatus("INBOX").messages, 6u);
    EXPECT_EQ(ServerStatus("Archive").messages, 4u);
    // The folders are listed again to bring the counts after the move into the model.
    ASSERT_TRUE(ListMailMaps(*account_));
    EXPECT_EQ(inbox->Count.Messages, 6u);
    EXPECT_EQ(archive->Count.Messages, 4u);
}

// A server that does not announce UIDPLUS has only the plain EXPUNGE, which also removes what
// another client flagged deleted: a move sends it only while no mail of the folder is flagged
// deleted here, a delete always, and both then take the server's counts.
TEST_F(MailServerMailsTest, WithoutUidPlusThePlainExpungeRuns) {
    // The rule cuts the word out of a passing line: "A UIDPLUS B" becomes "A B". It has to be in
    // place before the session connects, since the server's capabilities are read from that
    // connection.
    ASSERT_NO_FATAL_FAILURE(UseRelay("REPLACE (.*) UIDPLUS( .*)\t\\1\\2"));
    auto admin = Admin();
    ASSERT_TRUE(admin);
    ASSERT_TRUE(admin->Run("CREATE Archive"));
    struct Case {
        const char* what;
        bool move;
        bool deletionKnownHere;  // the other client's deletion was listed before the command
        std::size_t expunges;
        std::uint32_t left;  // messages left in the source on the server
    };
    // Each source starts with ten messages. The first move expunges its four and the unseen number
    // 2, leaving 5. The second sends no EXPUNGE, so all 10 stay, the four moved ones merely
    // flagged. The delete of UID 3 takes number 2 along and leaves 8.
    const std::vector<Case> cases{
        {"a move, the other deletion unseen here", true, false, 1, 5},
        {"a move, the other deletion listed here", true, true, 0, 10},
        {"a delete", false, false, 1, 8},
    };
    std::uint32_t archived = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so its UIDs start at 1 and no deletion is left over
        // from the case before.
        const std::string name = std::string("Source ") + (c.move ? "move " : "delete ") +
                                 (c.deletionKnownHere ? "known" : "unseen");
        ASSERT_TRUE(admin->Run("CREATE " + ImapClient::MailboxArgument(name)));
        Append(*admin, name, 1, 10);
        if (c.deletionKnownHere) FlagOnServer(*admin, name, 2, "\\Deleted");
        ASSERT_TRUE(ListMailMaps(*account_));
        MailMap* source = account_->MapByName(name);
        ListMails(*source, false, true, true);
        pool_.Wait();
        ASSERT_EQ(source->mails.Size(), 10u) << c.what;
        // Flagged only after the listing, so no local mail carries "delete" and the move believes
        // the plain EXPUNGE harmless to others.
        if (!c.deletionKnownHere) FlagOnServer(*admin, name, 2, "\\Deleted");
        // The trace grows over all cases, so only the difference belongs to this one.
        const std::size_t before = Sent(Trace(), "EXPUNGE");
        if (c.move) {
            std::vector<MailRef> moved;
            for (std::uint32_t uid : {5, 6, 7, 10})
                moved.push_back(source->MailByUID(uid));
            EXPECT_TRUE(MoveIMAP(moved, source, account_->MapByName("Archive"))) << c.what;
            // The copies are made even when no EXPUNGE follows: the archive holds 4, then 8
            // messages, and still 8 after the delete.
            archived += 4;
        } else {
            EXPECT_TRUE(DeleteIMAP(source->MailByUID(3))) << c.what;
            // No listing ran in between, so equal counts show that the delete itself took them
            // from the server.
            EXPECT_EQ(source->Count.Messages, ServerStatus(name).messages) << c.what;
        }
        const std::string trace = Trace();
        EXPECT_EQ(Sent(trace, "EXPUNGE") - before, c.expunges) << c.what << "\n" << trace;
        EXPECT_EQ(Sent(trace, "UID EXPUNGE"), 0u) << c.what;
        EXPECT_EQ(ServerStatus(name).messages, c.left) << c.what;
        EXPECT_EQ(ServerStatus("Archive").messages, archived) << c.what;
    }
}

// The empty move to a missing folder succeeds while the same target with mails fails: an empty set
// ends the call before the target is judged.
TEST_F(MailServerMailsTest, MovesThatCannotHappenSendNothing) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = RebuiltInbox(*admin, 2);
    ASSERT_TRUE(inbox);
    MailProvider& other = model_.AddProvider(MailAccount{.Name = "Home"});
    MailMap* elsewhere = other.MapByName("INBOX");
    // Marked as existing, so that the refusal can rest only on the folder belonging to another
    // account.
    elsewhere->exists = true;
    MailMap* missing = account_->MapByName("Nowhere");
    const std::vector<MailRef> mails = inbox->mails.Snapshot();
    struct Case {
        const char* what;
        std::vector<MailRef> mails;
        MailMap* target;
        bool fails;
    };
    const std::vector<Case> cases{
        {"the same folder", mails, inbox, false},
        {"no mails", {}, missing, false},
        {"another account's folder", mails, elsewhere, true},
        {"a folder not on the server", mails, missing, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!MoveIMAP(c.mails, inbox, c.target), c.fails) << c.what;
    const std::string trace = Trace();
    EXPECT_EQ(Sent(trace, "UID COPY"), 0u) << trace;
    EXPECT_EQ(inbox->mails.Size(), 2u);
    EXPECT_EQ(ServerStatus("INBOX").messages, 2u);
}

TEST_F(MailServerMailsTest, ADeleteLeavesOtherDeletionsAndTakesTheServersCounters) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = InboxWithFlagged(*admin, 3, 1, "\\Deleted");
    ASSERT_TRUE(inbox);
    ASSERT_TRUE(DeleteIMAP(inbox->MailByUID(3)));
    const std::string trace = Trace();
    EXPECT_EQ(Sent(trace, "UID STORE 3 +FLAGS.SILENT (\\Deleted)"), 1u) << trace;
    EXPECT_EQ(Sent(trace, "UID EXPUNGE 3"), 1u) << trace;
    // The mailbox is left with UNSELECT because CLOSE would also expunge message 1, the other
    // client's deletion.
    EXPECT_EQ(Sent(trace, "UNSELECT"), 1u) << trace;
    EXPECT_EQ(Sent(trace, "STATUS \"INBOX\""), 2u) << trace;  // the listing's and the delete's
    EXPECT_EQ(ServerFlagsOf("INBOX", 1), "\\Deleted");
    const ImapStatus server = ServerStatus("INBOX");
    EXPECT_EQ(inbox->Count, (MailMapCounters{server.messages, server.unseen, server.uidNext}));
    EXPECT_EQ(inbox->Count.Messages, 2u);
    EXPECT_TRUE(session_->Selected().empty());
    // A local draft, or a mail outside any folder, sends nothing.
    auto draft = std::make_shared<Mail>();
    // The draft has a folder but no UID; the mail two lines below lacks the folder too. Both calls
    // succeed without a command.
    draft->SetFolder(inbox);
    EXPECT_TRUE(DeleteIMAP(draft));
    EXPECT_TRUE(DeleteIMAP(std::make_shared<Mail>()));
    EXPECT_EQ(Sent(Trace(), "UID STORE"), 1u);
}

}  // namespace
}  // namespace kestrel::mail
