/*
 * Checks the filters themselves: how they read as sentences, which mails they let through, what
 * makes them valid, and what their actions do to mails and folders. The first group works on an
 * account without a server, where results can be read straight after the call. The second works
 * against an IMAP server: moves go through a pool, so a test waits for it before comparing the
 * folder counts, the mail lists and the server's own numbers. Most tests that run actions write
 * the records into the account's Actions first and then build MailFilters, which reads them from
 * there.
 */
#include "kestrel/mail/core/MailFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/Time.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/mail/core/MailServerMails.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/mail/core/mail_account_test.h"
#include "kestrel/mail/core/mail_filter_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// An account with an inbox and an archive on no server: filters run at once, flags stay local.
class MailFilterLocalTest : public testing::MailFilterAccountTest {};

// The sentence has an order of its own, not that of the record's fields: mailbox and age come
// before sender and recipient, and the flags follow. A subject of "*" is left out, as it restricts
// nothing, and a reply is named without its text.
TEST_F(MailFilterLocalTest, StatementsReadTheChecksAndActions) {
    const std::vector<MailFilterRecord> views = DefaultMailViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(Filter(views[0]).Statement(true),
              "If is not seen and is not deleted and is not junk.");
    EXPECT_EQ(Filter(views[1]).Statement(true), "If is todo and is not done.");
    EXPECT_EQ(views[2].Action.MoveToMailbox, "DONE");
    MailFilterRecord action{.ID = "Shop"};
    action.Check = {.Not = {.To = true, .OlderThan = true},
                    .From = "*shop*",
                    .To = "me@*",
                    .Subject = "*",
                    .Mailbox = "INBOX",
                    .OlderThan = "2 week",
                    .IsJunk = "ON"};
    action.Action = {.MoveToMailbox = "Archive",
                     .SetSeen = "ON",
                     .SetJunk = "OFF",
                     .ForwardTo = "ann@club.be",
                     .ReplySubject = "Re"};
    EXPECT_EQ(Filter(action).Statement(false),
              "If in ( INBOX ) and not older than ( 2 week ) and from ( *shop* ) and not to ( me@* "
              ") and is junk then move to ( Archive ) and set seen ON and set junk OFF and reply "
              "to sender and forward to ( ann@club.be ).");
    const std::vector<std::string> labels = MailOlderThanLabels();
    ASSERT_EQ(labels.size(), 51u);
    // The first label has no unit; the 50 after it run from "1 hour" to "10 year".
    EXPECT_EQ(labels[0], "0");
    EXPECT_EQ(labels[1], "1 hour");
    EXPECT_EQ(labels[50], "10 year");
}

// The view flag decides what passing means. For a view the conditions are enough; for an action
// the mail must also be one that the action would change.
TEST_F(MailFilterLocalTest, ChecksOfSendersRecipientsAgesAndFlags) {
    const MailRef shop = AddMail("Offer", "", Contact("Big shop", "sales@shop.be"));
    const MailRef seen = AddMail("Old", "seen", Contact("Ann", "ann@club.be"));
    const MailRef nobody = AddMail("Anon", "");
    MailMap* view = account_.MapByName("NEW");
    view->IsView = true;
    // This mail lies in a view folder and is expected in none of the cases, not even those its own
    // fields would meet.
    const MailRef inView = AddMail("Shown", "", nullptr, view);
    struct Case {
        const char* what;
        MailFilterCheck check;
        bool isView;
        std::vector<MailRef> passing;
    };
    // Patterns heed case, for mailbox names too: "inbox" does not meet INBOX. A mail without a
    // sender fails a sender pattern, so the negated check lets it through. A negated age of "0"
    // lets nothing through.
    const std::vector<Case> cases{
        {"a name pattern", {.From = "*shop*"}, true, {shop}},
        {"case counts", {.From = "*Shop*"}, true, {}},
        {"an address pattern", {.From = "*@shop.be"}, true, {shop}},
        {"turned round", {.Not = {.From = true}, .From = "*shop*"}, true, {seen, nobody}},
        {"the first To only", {.To = "bob@*"}, true, {}},
        {"the first To", {.To = "me@*"}, true, {shop, seen, nobody}},
        {"older than a day", {.OlderThan = "1 day"}, true, {}},
        {"not older than a day",
         {.Not = {.OlderThan = true}, .OlderThan = "1 day"},
         true,
         {shop, seen, nobody}},
        {"not older than 0", {.Not = {.OlderThan = true}, .OlderThan = "0"}, true, {}},
        {"unseen", {.IsSeen = "OFF"}, true, {shop, nobody}},
        {"a mailbox", {.Mailbox = "inbox"}, true, {}},
        {"seen, as an action setting seen", {.IsSeen = "ON"}, false, {}},
        {"unseen, as an action setting seen", {.IsSeen = "OFF"}, false, {shop, nobody}},
    };
    for (const Case& c : cases) {
        MailFilterRecord record{.ID = "F", .Check = c.check};
        // Given to every record, but it matters only in the last two cases, where the filter is
        // checked as an action: a seen mail would not change and is passed over.
        record.Action.SetSeen = "ON";
        MailFilter& filter = Filter(record);
        std::vector<MailRef> passing;
        // Kept in the order of the cases' lists, since the two vectors are compared element by
        // element.
        for (const MailRef& mail : {shop, seen, nobody, inView}) {
            if (filter.DoCheck(*mail, c.isView)) passing.push_back(mail);
        }
        EXPECT_EQ(passing, c.passing) << c.what;
        // Once locked, the filter refuses the mail whatever its conditions say.
        filter.SetLocked(true);
        EXPECT_FALSE(filter.DoCheck(*shop, true)) << c.what;
    }
    MailFilterRecord seenAction{.ID = "Read", .Check = {.Mailbox = "INBOX"}};
    seenAction.Action.SetSeen = "ON";
    // All three inbox mails are seen now. They still meet the mailbox condition, but setting seen
    // would change none of them, so the count is 0.
    seen->SetFlags("seen");
    shop->SetFlags("seen");
    nobody->SetFlags("seen");
    EXPECT_EQ(Filter(seenAction).TestMails(false), "Matches 0 emails");
}

// The first case lacks an action as well as a name but warns of the name only. A locked filter
// passes with neither checks nor actions, and a reply alone is enough to count as an action.
TEST_F(MailFilterLocalTest, ValidationWarnsOfWhatIsMissing) {
    struct Case {
        const char* what;
        MailFilterRecord record;
        bool isView, valid;
        std::string warning;
    };
    const std::vector<Case> cases{
        {"no name", {.Check = {.IsSeen = "ON"}}, false, false, "!Filter name is empty"},
        {"only an age",
         {.ID = "A", .Check = {.OlderThan = "1 day"}},
         true,
         false,
         "!Filter does no checks"},
        {"locked", {.ID = "A", .Locked = true}, false, true, ""},
        {"no action",
         {.ID = "A", .Check = {.IsSeen = "ON"}},
         false,
         false,
         "!Filter does no actions"},
        {"only a reply",
         {.ID = "A", .Check = {.IsSeen = "ON"}, .Action = {.ReplySubject = "Re"}},
         false,
         true,
         ""},
        {"a view", {.ID = "Mine", .Check = {.IsSeen = "ON"}}, true, true, ""},
    };
    for (const Case& c : cases) {
        // The asker is shared by all cases, so each one looks only at what was added since this
        // point.
        const std::size_t asked = asker_->Asked().size();
        MailFilter& filter = Filter(c.record);
        EXPECT_EQ(filter.IsValid(c.isView, asker_.get()), c.valid) << c.what;
        const std::vector<std::string> notes = asker_->Asked();
        EXPECT_EQ(notes.size() - asked, c.warning.empty() ? 0u : 1u) << c.what;
        // The size is tested again so that a missing warning fails above and does not lead to
        // reading the last entry of an empty or older list.
        if (!c.warning.empty() && notes.size() > asked) {
            EXPECT_EQ(notes.back(), "Note: " + c.warning) << c.what;
        }
    }
    // Validating a view without a target fills in its own name. This relies on the view being the
    // last case, just as filters_[4] below relies on the reply-only filter being the fifth; new
    // cases must not shift them.
    EXPECT_EQ(filters_.back()->Action.MoveToMailbox, "Mine");
    // A reply-only action never matches a mail.
    const MailRef mail = AddMail("Offer", "seen");
    EXPECT_FALSE(filters_[4]->DoCheck(*mail, false));
}

// Each run makes two changes: Read sets the unseen mail to seen, then Unread sets it back. Five
// runs make ten. In the sixth, Read would make the eleventh and is locked instead, so the count
// stays at 10. The mail is then still unseen, so Unread finds nothing to do and keeps its lock
// off.
TEST_F(MailFilterLocalTest, ActionsThatUndoEachOtherStopAtTheEleventhChange) {
    MailFilterRecord read{.ID = "Read", .Check = {.IsSeen = "OFF"}, .Action = {.SetSeen = "ON"}};
    MailFilterRecord unread{
        .ID = "Unread", .Check = {.IsSeen = "ON"}, .Action = {.SetSeen = "OFF"}};
    std::vector<const MailFilterRecord*> records{&read, &unread};
    // The records have to be in the account before MailFilters is built on it in the next
    // statement.
    account_.Actions = WriteMailFilters(records).value();
    MailFilters filters(account_, asker_.get());
    const MailRef mail = AddMail("Offer", "");
    for (int run = 0; run < 6; ++run)
        filters.RunFilterActions(mail);
    EXPECT_TRUE(filters.actions[0]->IsLocked());
    EXPECT_FALSE(filters.actions[1]->IsLocked());
    EXPECT_EQ(mail->countActions, 10);
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Note: !Disabled mail filter ( Read ) because of circular "
                                        "loop with mail ( 2024-03-05 14:07:09 Offer )"}));

    // The lock is stored with the filter and read back.
    ASSERT_TRUE(filters.StoreInto(account_));
    // Goes the whole way through the accounts' JSON into a second model, so the lock found there
    // can only have come from what was stored.
    const JsonNode saved = WriteMailAccounts({&account_}).value();
    const std::vector<MailAccount> loaded = ReadMailAccounts(saved).value();
    ASSERT_EQ(loaded.size(), 1u);
    MailModel reloadedModel;
    MailProvider& reloaded = reloadedModel.AddProvider(loaded[0]);
    MailFilters reread(reloaded, asker_.get());
    ASSERT_EQ(reread.actions.size(), 2u);
    EXPECT_TRUE(reread.actions[0]->IsLocked());
    EXPECT_FALSE(reread.actions[1]->IsLocked());

    // After 600 quiet seconds the mail's count starts again.
    filters.actions[0]->SetLocked(false);
    // One second past the limit. The run then makes its usual two changes, and the count reads 2
    // where going on from 10 would have locked the filter again.
    now_ = mail->startActions.Add(std::chrono::seconds(601));
    filters.RunFilterActions(mail);
    EXPECT_EQ(mail->countActions, 2);
    EXPECT_FALSE(filters.actions[0]->IsLocked());
}

TEST_F(MailFilterLocalTest, AProtectedSendersMailIsClearedOfJunkAndNeverSetJunk) {
    ContactRef friendly = Contact("Ann", "ann@club.be");
    friendly->Protect = true;
    // The filter asks for junk and deleted as well as seen.
    MailFilterRecord junk{.ID = "Junk",
                          .Check = {.IsSeen = "OFF"},
                          .Action = {.SetSeen = "ON", .SetDeleted = "ON", .SetJunk = "ON"}};
    account_.Actions = WriteMailFilters({&junk}).value();
    MailFilters filters(account_, asker_.get());
    const MailRef mail = AddMail("Offer", "junk", friendly);
    filters.RunFilterActions(mail);
    // The comparison is with the full set of flags: the junk mark the mail came with is gone, and
    // neither junk nor deleted was set, while the harmless part of the action took effect.
    EXPECT_EQ(mail->Flags(), "seen");
}

class MailFilterServerTest : public testing::MailAccountTest {
  protected:
    void SetUp() override {
        MailAccountTest::SetUp();
        // Built after the base's SetUp because it needs the account; without an account it is left
        // out.
        if (account_) flagServer_ = std::make_unique<MailServerFlags>(*account_);
    }
    // An inbox of `count` messages and an empty Archive, both listed whole.
    MailMap* InboxAndArchive(int count) {
        auto admin = Admin();
        // Without a session the result is null, so every caller asserts the inbox and archive_
        // before going on.
        if (!admin) return nullptr;
        EXPECT_TRUE(admin->Run("CREATE Archive"));
        MailMap* inbox = RebuiltInbox(*admin, count);
        archive_ = account_->MapByName("Archive");
        return inbox;
    }
    // Asks the server in a session of its own, so the number does not depend on the lists kept
    // here. If the session or the query fails, a default status is returned.
    ImapStatus ServerCount(std::string_view mailbox) {
        auto admin = Admin();
        auto status = admin ? admin->Status(mailbox) : data::Result<ImapStatus>(data::Fail("none"));
        return status ? *status : ImapStatus{};
    }

    std::unique_ptr<MailServerFlags> flagServer_;
    MailMap* archive_ = nullptr;
};

TEST_F(MailFilterServerTest, AFilterMoveChangesBothFoldersHereAndOnTheServer) {
    MailMap* inbox = InboxAndArchive(3);
    ASSERT_TRUE(inbox && archive_);
    MailFilterRecord archive{
        .ID = "Archive", .Check = {.Subject = "Message 2"}, .Action = {.MoveToMailbox = "Archive"}};
    account_->Actions = WriteMailFilters({&archive}).value();
    MailFilters filters(*account_, asker_.get());
    const MailRef mail = inbox->MailByUID(2);
    filters.RunFilterActions(mail);
    // The server's part of the move runs on the pool; the counts are settled only once it is idle.
    pool_.Wait();
    EXPECT_EQ(mail->Folder(), archive_);
    EXPECT_EQ(inbox->Count.Messages, 2u);
    EXPECT_EQ(archive_->Count.Messages, 1u);
    EXPECT_EQ(ServerCount("INBOX").messages, 2u);
    EXPECT_EQ(ServerCount("Archive").messages, 1u);
    EXPECT_EQ(inbox->mails.Size(), 2u);
    EXPECT_EQ(archive_->mails.Size(), 1u);
    // The moved mail carries its copy's UID and number; the one behind it in the inbox moved up.
    EXPECT_EQ(mail->UID, 1u);
    EXPECT_EQ(mail->Seq(), 1u);
    // Message 3 was third and becomes second after message 2 has left, while its UID stays 3.
    EXPECT_EQ(inbox->MailByUID(3)->Seq(), 2u);
}

TEST_F(MailFilterServerTest, AFailedServerMovePutsTheMailBack) {
    MailMap* inbox = InboxAndArchive(2);
    ASSERT_TRUE(inbox && archive_);
    {
        auto admin = Admin();
        // The folder is still known here, so the filter starts the move and only the server
        // refuses it.
        ASSERT_TRUE(admin && admin->Run("DELETE Archive"));  // gone behind the program's back
    }
    MailFilterRecord archive{
        .ID = "Archive", .Check = {.Subject = "Message 1"}, .Action = {.MoveToMailbox = "Archive"}};
    account_->Actions = WriteMailFilters({&archive}).value();
    MailFilters filters(*account_, asker_.get());
    const MailRef mail = inbox->MailByUID(1);
    filters.RunFilterActions(mail);
    pool_.Wait();
    // Folder, counts and lists must all be back where they began, since the server still holds
    // both messages in INBOX.
    EXPECT_EQ(mail->Folder(), inbox);
    EXPECT_EQ(inbox->Count.Messages, 2u);
    EXPECT_EQ(archive_->Count.Messages, 0u);
    EXPECT_EQ(inbox->mails.Size(), 2u);
    EXPECT_TRUE(archive_->mails.IsEmpty());
    EXPECT_EQ(ServerCount("INBOX").messages, 2u);
}

// One matching mail is "1 email" in Test's note and Run now's question (it read "1 emails");
// declined, nothing moves.
TEST_F(MailFilterServerTest, OneMatchingMailIsCountedAsOneEmail) {
    MailMap* inbox = InboxAndArchive(1);
    ASSERT_TRUE(inbox && archive_);
    MailFilterRecord archive{
        .ID = "Archive", .Check = {.From = "Ann"}, .Action = {.MoveToMailbox = "Archive"}};
    account_->Actions = WriteMailFilters({&archive}).value();
    MailFilters filters(*account_, asker_.get());
    EXPECT_EQ(filters.actions[0]->TestMails(false),
              "Matches 1 email in mailbox (INBOX) from (Ann).");
    // The answer has to be scripted before RunNow asks its question.
    asker_->Push(false);
    filters.actions[0]->RunNow({}, *asker_);
    // Waits even though the answer was no, so that a move started by mistake would have reached
    // the server before it is counted.
    pool_.Wait();
    EXPECT_EQ(asker_->Asked().at(0),
              "Confirm: move to ( Archive ) for 1 email in mailbox ( INBOX ) from ( Ann ). ");
    EXPECT_EQ(ServerCount("INBOX").messages, 1u);
}

TEST_F(MailFilterServerTest, RunNowMovesEveryMatchingMailAndTheCountsAgree) {
    MailMap* inbox = InboxAndArchive(30);
    ASSERT_TRUE(inbox && archive_);
    MailFilterRecord archive{
        .ID = "Archive", .Check = {.From = "Ann"}, .Action = {.MoveToMailbox = "Archive"}};
    account_->Actions = WriteMailFilters({&archive}).value();
    MailFilters filters(*account_, asker_.get());
    asker_->Push(true);
    std::atomic<int> refilled{0};
    const std::uint64_t started = pool_.Started();
    filters.actions[0]->RunNow([&] { ++refilled; }, *asker_);
    pool_.Wait();
    EXPECT_EQ(asker_->Asked().at(0),
              "Confirm: move to ( Archive ) for 30 emails in mailbox ( INBOX ) from ( Ann ). ");
    EXPECT_EQ(refilled.load(), 1);
    // At least one task for each of the 30 mails; the pool may have started others besides.
    EXPECT_GE(pool_.Started() - started, 30u);
    EXPECT_EQ(inbox->Count.Messages, 0u);
    EXPECT_EQ(archive_->Count.Messages, 30u);
    EXPECT_EQ(ServerCount("INBOX").messages, 0u);
    EXPECT_EQ(ServerCount("Archive").messages, 30u);
    // The mails are still from Ann, but they already lie in the target, so the action would change
    // none of them.
    EXPECT_EQ(filters.actions[0]->TestMails(false), "Matches 0 emails");
    // The lists hold what the server holds: the archive's mails under the copies' UIDs, once each.
    EXPECT_TRUE(inbox->mails.IsEmpty());
    EXPECT_EQ(archive_->mails.Size(), 30u);
    EXPECT_TRUE(archive_->mails.IsSequenceOK());
    // A new mailbox numbers its messages from 1, so 30 copies made once each fill 1 to 30 without
    // a gap.
    for (std::uint32_t uid = 1; uid <= 30; ++uid)
        EXPECT_TRUE(archive_->MailByUID(uid)) << uid;
}

// A filter whose Test finds mails in two folders moves each on the server once; afterwards the
// counts and lists are the server's, and Test finds nothing more.
TEST_F(MailFilterServerTest, RunNowOverTwoFoldersLeavesTheListsAsTheServerHoldsThem) {
    MailMap* inbox = InboxAndArchive(3);
    ASSERT_TRUE(inbox && archive_);
    {
        auto admin = Admin();
        ASSERT_TRUE(admin && admin->Run("CREATE Work"));
        // Adds messages 4 to 6, three in all, so that with the inbox's three the filter finds six.
        Append(*admin, "Work", 4, 6);
    }
    // The folder was made on the server only. It has to be listed before FindMapByName can find
    // it, and its mails listed before the filter can match them.
    ASSERT_TRUE(ListMailMaps(*account_));
    MailMap* work = account_->FindMapByName("Work");
    ASSERT_TRUE(work);
    ListMails(*work, false, true, true);
    ASSERT_EQ(work->mails.Size(), 3u);
    MailFilterRecord archive{
        .ID = "Archive", .Check = {.From = "Ann"}, .Action = {.MoveToMailbox = "Archive"}};
    account_->Actions = WriteMailFilters({&archive}).value();
    MailFilters filters(*account_, asker_.get());
    EXPECT_EQ(filters.actions[0]->TestMails(false),
              "Matches 6 emails in mailbox (INBOX and Work) from (Ann).");
    asker_->Push(true);
    filters.actions[0]->RunNow({}, *asker_);
    pool_.Wait();
    // The elements of the braced list must all have one type, hence the unsigned literals in each
    // tuple. Every folder is then held to the same number three times: on the server, in its count
    // and in its list.
    for (auto [folder, mailbox, count] :
         {std::tuple{inbox, "INBOX", 0u}, std::tuple{work, "Work", 0u},
          std::tuple{archive_, "Archive", 6u}}) {
        // Names the mailbox in a failure message, as the checks in the loop look alike for all
        // three.
        SCOPED_TRACE(mailbox);
        EXPECT_EQ(ServerCount(mailbox).messages, count);
        EXPECT_EQ(folder->Count.Messages, count);
        EXPECT_EQ(folder->mails.Size(), count);
        EXPECT_TRUE(folder->mails.IsSequenceOK());
    }
    EXPECT_EQ(filters.actions[0]->TestMails(false), "Matches 0 emails");
}

}  // namespace
}  // namespace kestrel::mail
