/*
 * Checks folder names, subject stripping, the path rules and the making of drafts. The tests share
 * the Account fixture, a model with one provider and its inbox, whose mails carry a fixed date so
 * that the expected stamps can be written out. Most cases compare strings only; the last one works
 * in a temporary folder on disk.
 */
#include "kestrel/mail/core/MailFolders.h"

#include <gtest/gtest.h>

#include "data/FileOps.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/mail/core/MailModel.h"
#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// The member order matters: account refers to a provider added to model, and inbox is looked up
// through account.
struct Account {
    MailModel model;
    MailProvider& account;
    MailMap* inbox;
    explicit Account(std::string mails = "C:\\Mails")
        : account(model.AddProvider(MailAccount{.Name = "Work", .Myself = Contact("Me")})),
          inbox(account.MapByName("INBOX")) {
        account.MailsDirName = std::move(mails);
    }
    std::shared_ptr<Mail> NewMail(ContactRef from, std::string subject, std::uint32_t uid = 0) {
        auto mail = std::make_shared<Mail>();
        mail->Who.From = std::move(from);
        mail->Subject = std::move(subject);
        mail->UID = uid;
        // The instant is 08:05 UTC; the fixed offset of 3600 seconds makes it 09:05 whatever the
        // zone of the machine.
        mail->Date = data::Time::UnixFixed(1709798700, 0, 3600);  // 2024-03-07 09:05:00 +01:00
        mail->SetFolder(inbox);
        return mail;
    }
};

TEST(MailFolders, MailFolderPathsFollowSenderDateAndSubject) {
    Account a;
    auto mail = a.NewMail(Contact("Garden Club"), "Re: Plan?");
    EXPECT_EQ(MailDirName(*mail), "C:\\Mails\\Garden Club\\2024-03-07 09.05.00 Re Plan");
    mail->Subject = "";
    mail->UID = 42;
    // Two blanks: one follows the stamp, the other precedes the bracket, with the empty subject
    // between them.
    EXPECT_EQ(MailFolderName(*mail), "2024-03-07 09.05.00  [42]");
    // Not blank, so no UID is added, although PathID leaves nothing of it.
    mail->Subject = "???";
    EXPECT_EQ(MailFolderName(*mail), "2024-03-07 09.05.00 ");
    mail->Date = {};
    mail->Subject = "x";
    EXPECT_EQ(MailFolderName(*mail), "0001-01-01 00.00.00 x [42]");
    // The zero date is stamped with year 1, below the 1900 that a mail folder name needs.
    EXPECT_FALSE(IsMailDirName(MailDirName(*mail)));
    // Sent by the owner: filed under the first recipient, else under the owner.
    auto sent = a.NewMail(a.account.Myself, "Tax");
    EXPECT_EQ(MailDirName(*sent), "C:\\Mails\\Me\\2024-03-07 09.05.00 Tax");
    sent->Who.To.push_back(Contact("Tax Office"));
    EXPECT_EQ(MailDirName(*sent), "C:\\Mails\\Tax Office\\2024-03-07 09.05.00 Tax");
}

TEST(MailFolders, MailFolderNamesAndSubjects) {
    struct Case {
        std::string_view path;
        bool mail;
    };
    // The refused names lack, in turn, a backslash, a valid month, the blank after the seconds and
    // a year in range.
    const Case names[] = {
        {"M\\2024-03-07 09.05.00 x", true}, {"M\\2024-03-07 09.05.00 ", true},
        {"2024-03-07 09.05.00 x", false},   {"M\\2024-13-07 09.05.00 x", false},
        {"M\\2024-03-07 09.05.00", false},  {"M\\1899-03-07 09.05.00 x", false},
    };
    for (const Case& c : names)
        EXPECT_EQ(IsMailDirName(c.path), c.mail) << c.path;
    // The bracket, the leading blank and the single letter each break the marker's shape, so those
    // subjects come back whole, blanks included.
    const std::pair<std::string_view, std::string_view> subjects[] = {
        {"Re: Fwd: Offer", "Offer"},  {"Re[2]: Offer", "Re[2]: Offer"},
        {" Re: Offer", " Re: Offer"}, {"A: x", "A: x"},
        {"AW:   Termin ", "Termin"},
    };
    for (const auto& [subject, expected] : subjects)
        EXPECT_EQ(MailSubject(subject), expected);
}

TEST(MailFolders, MapSeqNamesTheFolderAndNumber) {
    Account a;
    MailMap* archive = a.account.MapByName("Archive");
    MailMap* workArchive = a.account.MapByName("Work/Archive");
    auto mail = a.NewMail(Contact("x"), "s");
    mail->SetFolder(workArchive);
    mail->SEQ = 17;
    EXPECT_EQ(mail->MapSeq(), "Archive Work #17");
    EXPECT_EQ(archive->uniqueName, "Archive");
}

TEST(MailFolders, RulesTellTheFilesCoreWhatIsMail) {
    Account a("C:\\Data\\Mails");
    const MailFolderRules rules(a.model);
    // Asking through the base class exercises the overrides the way a caller knowing only
    // MailFolders would.
    const MailFolders& asked = rules;
    EXPECT_TRUE(asked.IsMailFolder("C:\\Data\\Mails"));
    // Levels are compared without regard to case.
    EXPECT_TRUE(asked.IsMailFolder("c:\\data\\mails\\Ann"));
    EXPECT_TRUE(asked.IsMailFolder("C:\\Data\\Mails\\Ann\\2024-03-07 09.05.00 Hello"));
    EXPECT_TRUE(asked.IsMailFolder("C:\\Data\\Mails\\_new_\\Offer"));
    EXPECT_FALSE(asked.IsMailFolder("C:\\Data"));
    // As many levels as the mails folder, but the last one differs.
    EXPECT_FALSE(asked.IsMailFolder("C:\\Data\\Books"));
    EXPECT_TRUE(asked.IsMailMessageFolder("C:\\Data\\Mails\\Ann\\2024-03-07 09.05.00 Hello"));
    EXPECT_FALSE(asked.IsMailMessageFolder("C:\\Data\\Mails\\Ann"));
    EXPECT_TRUE(asked.IsInMailsFolder("C:\\Data\\Mails\\Ann"));
}

TEST(MailFolders, NewDraftFolderHoldsEmptyBodies) {
    TemporaryFolder folder("mail-drafts");
    Account a(folder / "Mails");
    auto made = DirForNewMail(a.account, "Offer: 2025?");
    ASSERT_TRUE(made) << made.error().Text();
    EXPECT_EQ(*made, folder / "Mails/_new_/Offer 2025");
    EXPECT_TRUE(data::FileExists(*made + "/email.txt"));
    EXPECT_TRUE(data::FileExists(*made + "/email.html"));
    ASSERT_TRUE(data::MakeDirs(folder / "Mails/Ann"));
    // The contact's name passes through PathID as well, so "Ann:" finds the folder "Ann".
    EXPECT_EQ(ContactDirName(a.model, MailContact{.Name = "Ann:"}), folder / "Mails/Ann");
    EXPECT_EQ(ContactDirName(a.model, MailContact{.Name = "Nobody"}), "");
}

}  // namespace
}  // namespace kestrel::mail
