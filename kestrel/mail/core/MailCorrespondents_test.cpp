/*
 * Checks the recount and the directory selection on small in-memory models, with mails filed
 * through a shared helper. The recount test relies on filing a mail to raise the recount request,
 * so the second call, with nothing filed in between, must do nothing. The selection test gives two
 * accounts the same mails folder to make their mail directories collide.
 */
#include "kestrel/mail/core/MailCorrespondents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Path.h"
#include "kestrel/mail/core/MailFolders.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

// Files a mail in the account's INBOX and returns it. The UID is the inbox size plus one, so the
// first mail gets 1 and the next 2. The subject is fixed, so two mails with the same date can end
// up with the same directory name.
MailRef StoredMail(MailProvider& account, ContactRef from, MailContacts to, MailContacts cc,
                   const data::Time& date) {
    MailMap* inbox = account.MapByName("INBOX");
    auto mail = std::make_shared<Mail>();
    mail->UID = static_cast<std::uint32_t>(inbox->mails.Size() + 1);
    mail->Subject = "Offer";
    mail->Date = date;
    mail->Who.From = std::move(from);
    mail->Who.To = std::move(to);
    mail->Who.CC = std::move(cc);
    mail->SetFolder(inbox);
    (void)account.Store(mail);
    return mail;
}

TEST(MailContactCount, EachOccurrenceCountsFromTheHistoricCounts) {
    MailModel model;
    MailProvider& account = model.AddProvider(MailAccount{.Name = "Work"});
    const ContactRef ann = model.contacts.Store(testing::Contact("Ann", "ann@club.be"), false,
                                                false, false, data::Time::Date(2024, 3, 1));
    ann->Historic = {.Sent = 2, .Recv = 1};
    // Stale counts that the recount must replace, not add to.
    ann->Sent = ann->Recv = 40;
    const ContactRef bob = model.contacts.Store(testing::Contact("Bob", "bob@club.be"), false,
                                                false, false, data::Time::Date(2024, 3, 1));
    const data::Time early = data::Time::Date(2024, 2, 1), late = data::Time::Date(2024, 3, 9);
    (void)StoredMail(account, bob, {ann}, {ann}, late);  // Ann in To and CC: counted twice
    (void)StoredMail(account, ann, {bob}, {}, early);
    int refreshed = 0;
    MailContactCountEmails(model, [&] { ++refreshed; });
    // Two historic plus two occurrences, To and CC, in Bob's mail.
    EXPECT_EQ(ann->Sent, 4);
    // One historic plus the mail Ann sent.
    EXPECT_EQ(ann->Recv, 2);
    EXPECT_EQ(bob->Sent, 1);
    EXPECT_EQ(bob->Recv, 1);
    EXPECT_EQ(ann->LastSent, late);
    // The mail Ann sent in February moves Since back, before the March date she was stored with.
    EXPECT_EQ(ann->Since, early);
    EXPECT_EQ(refreshed, 1);
    // Nothing new since: no recount.
    MailContactCountEmails(model, [&] { ++refreshed; });
    EXPECT_EQ(refreshed, 1);
}

TEST(MailSelectByDir, TheLaterAccountsMailWins) {
    MailModel model;
    const std::string root = data::JoinPath("C:", "Mails");
    MailProvider& first = model.AddProvider(MailAccount{.Name = "Work", .MailsDirName = root});
    MailProvider& second = model.AddProvider(MailAccount{.Name = "Home", .MailsDirName = root});
    const data::Time date = data::Time::Date(2024, 3, 5, 14, 7, 9);
    const ContactRef ann = testing::Contact("Ann", "ann@club.be");
    const MailRef older = StoredMail(first, ann, {}, {}, date);
    const MailRef later = StoredMail(second, ann, {}, {}, date);
    const std::string dir = MailDirName(*older);
    // Same root, date and subject give one directory for both mails, which the test needs for its
    // collision.
    ASSERT_EQ(MailDirName(*later), dir);
    std::vector<MailRef> selected;
    MailDirSelection selection(model, [&](const MailRef& mail) { selected.push_back(mail); });
    selection.SelectMailByDir(dir);
    selection.SelectMailByDir(dir);                          // selected already: nothing more
    selection.SelectMailByDir(data::JoinPath(root, "Ann"));  // no mail folder
    // Named like a mail folder but outside both accounts' roots, so the storage check turns it
    // down.
    selection.SelectMailByDir(data::JoinPath("D:", "Other", "2024-03-05 14.07.09 Offer"));
    EXPECT_EQ(selected, (std::vector<MailRef>{later}));
    // The same path selected nothing above: IsStorage looks at the ancestors only, not at the
    // shape of the folder name.
    EXPECT_TRUE(IsStorage(first, data::JoinPath(root, "Ann")));
    EXPECT_FALSE(IsStorage(first, data::JoinPath("C:", "Other")));
}

}  // namespace
}  // namespace kestrel::mail
