/*
 * Checks mail polling from the timing rule up to the running poller. The first tests call single
 * steps (the due check, the announcement text, the filter run) on accounts built by hand. The
 * fixture tests use a test IMAP account and compare stored mails, server trace and recorded
 * speech. Listings finish on pool tasks, so the pool is drained before a folder's content is
 * checked. Time comes from a replaceable clock, which makes due times and ages independent of the
 * day the tests run.
 */
#include "kestrel/mail/core/MailPoller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/mail/core/MailFilter.h"
#include "kestrel/mail/core/MailSettings.h"
#include "kestrel/mail/core/contact_test.h"
#include "kestrel/mail/core/mail_account_test.h"

namespace kestrel::mail {
namespace {

data::Time At(int hour, int minute) {
    return data::Time::Date(2024, 3, 7, hour, minute, 0);
}

TEST(MailPollGrid, PollsFallOnTheGridOfTheInterval) {
    struct Case {
        const char* what;
        std::int64_t interval;
        data::Time lastSync, now;
        bool due;
        data::Time after;
        std::int64_t keptInterval;
    };
    // An account is due once the interval has passed since LastSync, which then takes the current
    // time cut down to the grid: 13:07 becomes 13:00, so the next poll comes at 13:15 rather than
    // 13:22. With ninety minutes, 14:30 gives the full hour 14:00, not 13:30 as counting from
    // midnight would. Intervals are held within 10 to 720 minutes: 5 becomes 10, so five minutes
    // are not enough, and 1000 becomes 720, so twelve hours are.
    const std::vector<Case> cases{
        {"a quarter passed", 15, At(9, 0), At(9, 15), true, At(9, 15), 15},
        {"not yet", 15, At(9, 15), At(9, 29), false, At(9, 15), 15},
        {"the next quarter", 15, At(9, 15), At(9, 30), true, At(9, 30), 15},
        {"after a sleep", 15, At(9, 15), At(13, 7), true, At(13, 0), 15},
        {"after the sleep's poll", 15, At(13, 0), At(13, 15), true, At(13, 15), 15},
        {"ninety minutes", 90, At(13, 0), At(14, 30), true, At(14, 0), 90},
        {"a new account", 15, data::Time(), At(13, 47), true, At(13, 45), 15},
        {"a last poll in the future", 15, At(10, 0), At(9, 0), false, At(10, 0), 15},
        {"too short an interval", 5, At(9, 0), At(9, 5), false, At(9, 0), 10},
        {"too long an interval", 1000, At(0, 0), At(12, 0), true, At(12, 0), 720},
    };
    for (const Case& c : cases) {
        MailModel model;
        MailProvider& account =
            model.AddProvider(MailAccount{.LastSync = c.lastSync, .CheckInterval = c.interval});
        // The call both answers and updates: a due poll moves LastSync in the same step, and a
        // corrected interval is kept even when the answer is no.
        EXPECT_EQ(TakeDuePoll(account, c.now), c.due) << c.what;
        EXPECT_EQ(account.LastSync, c.after) << c.what;
        EXPECT_EQ(account.CheckInterval, c.keptInterval) << c.what;
    }
}

TEST(MailPollAnnouncement, NumberNameWordAndSenders) {
    std::vector<MailRef> mails;
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        mails.push_back(std::make_shared<Mail>());
        mails.back()->Who.From = testing::Contact(name, std::string(name) + "@club.be");
    }
    // The account name goes between "new" and the noun, so an empty name leaves two spaces there.
    EXPECT_EQ(NewMailsText(mails, ""), "3 new  emails from Ann,  Bob and Cy");
    mails.resize(1);
    EXPECT_EQ(NewMailsText(mails, "Work"), "1 new Work email from Ann");
}

TEST(MailHandleMails, OnlyMailsNotYetHandledUnlessAgain) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    MailFilterRecord read{.ID = "Read", .Check = {.Subject = "*"}, .Action = {.SetSeen = "ON"}};
    // The subject pattern matches the mail below, so its seen flag shows that the filter ran. The
    // actions are stored before the MailFilters object is built on the account.
    account.Actions = WriteMailFilters({&read}).value();
    MailFilters filters(account, nullptr);
    MailMap* inbox = account.MapByName("INBOX");
    auto mail = std::make_shared<Mail>();
    mail->Subject = "Offer";
    mail->SetFolder(inbox);
    inbox->mails.Add(mail);
    HandleMails(account, false);
    EXPECT_EQ(mail->Flags(), "seen");
    EXPECT_TRUE(mail->handled);
    // Clearing the flags leaves handled set. A normal run therefore passes the mail by and the
    // flags stay empty, while the run with true filters it again.
    mail->SetFlags("");
    HandleMails(account, false);
    EXPECT_EQ(mail->Flags(), "");
    HandleMails(account, true);
    EXPECT_EQ(mail->Flags(), "seen");
}

class MailPollerTest : public testing::MailAccountTest {
  protected:
    // Callers pass a new n for each mail, since it forms the Message-ID. A failed ASSERT_TRUE
    // leaves this helper, not the calling test.
    static void AppendFrom(ImapClient& client, std::string_view name, int n) {
        const std::string message = "From: " + std::string(name) + " <" + std::string(name) +
                                    "@club.be>\r\nTo: test@localhost\r\nSubject: Hello " +
                                    std::to_string(n) +
                                    "\r\nDate: Thu, 7 Mar 2024 09:05:00 +0100\r\nMessage-ID: <h" +
                                    std::to_string(n) + "@club.be>\r\n\r\nHi\r\n";
        // The plus lets the client send the message without waiting for the server's go-ahead. The
        // size must be the exact byte count, or the server would misread where the message ends.
        auto appended =
            client.Run("APPEND INBOX {" + std::to_string(message.size()) + "+}\r\n" + message);
        ASSERT_TRUE(appended) << appended.error().Text();
    }

    data::ScopedClock clock_{[] { return At(10, 0); }};
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist_{assist_};
};

TEST_F(MailPollerTest, NewUnreadMailsAreAnnouncedWhenFewerThanABlock) {
    struct Case {
        std::vector<const char*> senders;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases{
        {{"Ann", "Bob", "Cy"},
         {"SoundAssist: zap1", "SpeakAssist: 3 new  emails from Ann,  Bob and Cy"}},
        {std::vector<const char*>(10, "Dan"), {}},  // a whole block: silence
    };
    account_->Speech = true;
    int n = 0;
    for (const Case& c : cases) {
        auto admin = Admin();
        ASSERT_TRUE(admin);
        for (const char* sender : c.senders)
            AppendFrom(*admin, sender, ++n);
        ASSERT_TRUE(ListMailMaps(*account_));
        ListMails(*account_->inbox, false, true, false);
        pool_.Wait();
        assist_->Clear();
        PollAccount(*account_, {.speech = assist_.get()}, false);
        EXPECT_EQ(assist_->Recorded(), c.said) << c.senders.size();
        // The poll takes the new mails in the silent case too, so they can't turn up in a later
        // announcement.
        EXPECT_TRUE(account_->TakeNewMails().empty());
    }
}

// With 95 mails and blocks of ten, the first listing holds 86 to 95 and the poll goes on with 76
// to 85, which makes 20. A block fetched twice would fail the count.
TEST_F(MailPollerTest, AQuietPollListsTheNextBlockOnceTheSessionIsLeft) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = ListedInbox(*admin, 95);
    ASSERT_TRUE(inbox);
    ListMails(*inbox, false, false, false);
    pool_.Wait();
    ASSERT_EQ(inbox->mails.Size(), 10u);
    PollAccount(*account_, {.speech = assist_.get()}, false);
    pool_.Wait();
    const std::string trace = Trace();
    EXPECT_EQ(Count(trace, " FETCH 76:85 ("), 1u) << trace;
    EXPECT_EQ(inbox->mails.Size(), 20u);
}

// Benchmark, run by hand natively and under Wine (the goal: under 2 s on both): a quiet poll of
// an account whose 20 folders of 5 messages are listed whole and unchanged; the median of 5
// polls, the session keeping its trace as the fixture's sessions do.
TEST_F(MailPollerTest, DISABLED_BenchQuietPollOfTwentyUnchangedFolders) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    for (int f = 0; f < 20; ++f) {
        const std::string box = "Folder " + std::to_string(f);
        ASSERT_TRUE(admin->Run("CREATE " + ImapClient::MailboxArgument(box)));
        Append(*admin, box, 1, 5);
    }
    ASSERT_TRUE(ListMailMaps(*account_));
    (void)account_->TopMap().Walk([](MailMap& map) {
        if (map.IsSelectable()) ListMails(map, false, true, true);
        return true;
    });
    pool_.Wait();
    std::vector<double> polls;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        PollAccount(*account_, {.speech = assist_.get()}, false);
        // This wait belongs to the measured time, since a poll can leave work on the pool.
        pool_.Wait();
        polls.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(polls.begin(), polls.end());
    std::printf("quiet poll of 20 unchanged folders: median %.1f ms (%.1f to %.1f)\n", polls[2],
                polls.front(), polls.back());
    EXPECT_EQ(account_->MapByName("Folder 19")->mails.Size(), 5u);
}

TEST_F(MailPollerTest, ThePollerWakesAtTheFullMinuteAndPollsTheDueAccount) {
    account_->LastSync = At(9, 0);
    account_->CheckInterval = 15;
    const auto started = std::chrono::steady_clock::now();
    // Starts at 9:14:59.5 and runs on with the steady clock, so the full minute arrives half a
    // second later. Under the fixture's fixed clock it would never come.
    data::ScopedClock running([started] {
        return At(9, 14).Add(std::chrono::milliseconds(59500) +
                             (std::chrono::steady_clock::now() - started));
    });
    // LastSync changes while the poller runs, so it is read under mailMutex.
    const auto lastSync = [this] {
        std::lock_guard lock(account_->mailMutex);
        return account_->LastSync;
    };
    std::atomic<MailProvider*> polled{nullptr};
    {
        MailPoller poller(model_, {.polled = [&](MailProvider& account) { polled = &account; }});
        // Gives up after about ten seconds, so a poller that never reports fails the checks below
        // instead of hanging the test.
        for (int step = 0; step < 100 && !polled; ++step)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(lastSync(), At(9, 15));
    EXPECT_EQ(Sent(Trace(), "LIST"), 1u);
    // Told once the poll ended, so the screens show what it brought.
    EXPECT_EQ(polled.load(), account_);
}

TEST_F(MailPollerTest, TheStartUpAnnouncementTellsOfRecentlyPolledAccountsOnly) {
    struct Case {
        data::Time lastSync;
        std::vector<std::string> said;
    };
    // Against the fixture's ten o'clock these polls are thirty minutes and two hours old. Of the
    // three mails added below, the seen one isn't counted, and Ann is named once for the other
    // two.
    const std::vector<Case> cases{
        {At(9, 30), {"SoundAssist: blib", "SpeakAssist: 2 new  emails from Ann"}},
        {At(8, 0), {}},  // two hours before
    };
    account_->Speech = true;
    MailMap* inbox = account_->MapByName("INBOX");
    for (const char* flags : {"", "recent", "seen"}) {
        auto mail = std::make_shared<Mail>();
        mail->Who.From = testing::Contact("Ann", "ann@club.be");
        mail->SetFlags(flags);
        mail->SetFolder(inbox);
        inbox->mails.Add(mail);
    }
    for (const Case& c : cases) {
        account_->LastSync = c.lastSync;
        assist_->Clear();
        AnnounceUnseenMails(model_, "blib", *assist_);
        EXPECT_EQ(assist_->Recorded(), c.said);
    }
}

TEST_F(MailPollerTest, TheCompletionListsEveryIncompleteFolderInBlocksOfAHundred) {
    auto admin = Admin();
    ASSERT_TRUE(admin);
    MailMap* inbox = ListedInbox(*admin, 130);
    ASSERT_TRUE(inbox);
    const MailCompletionOptions options{.pause = {}, .speech = assist_.get()};
    MakeComplete(*account_, options);
    pool_.Wait();
    EXPECT_EQ(inbox->mails.Size(), 130u);
    // The account's own block size must read ten afterwards, whatever size the completion lists
    // with.
    EXPECT_EQ(account_->BlockSize, 10);
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SpeakAssist: rebuild starting", "SoundAssist: boip",
                                        "SpeakAssist: rebuild done"}));
    assist_->Clear();
    // With all 130 mails present, the second run says a single sentence and plays no sound.
    MakeComplete(*account_, options);
    EXPECT_EQ(assist_->Recorded(), (std::vector<std::string>{"SpeakAssist: already complete"}));
}

}  // namespace
}  // namespace kestrel::mail
