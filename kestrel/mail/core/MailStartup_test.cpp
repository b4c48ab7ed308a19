/*
 * Starts mail twice over the same folder, with one cache file damaged in between. The first start
 * has no cache files to read and must give no notes, so a missing cache is no error. The second
 * must report the damaged cache and still load the other.
 */
#include "kestrel/mail/core/MailStartup.h"

#include <gtest/gtest.h>

#include "data/FileSystem.h"
#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel::mail {
namespace {

TEST(MailStartup, AccountsComeBackWithTheirCachedMails) {
    TemporaryFolder folder("mail-start");
    const MailCacheOptions options{.host = "PC", .user = "U"};
    auto me = std::make_shared<MailContact>(MailContact{.Name = "Me", .Email = "me@x.be"});
    const std::vector<MailAccount> accounts{
        {.Name = "Work", .Myself = me, .MailsDirName = folder.Path().string()},
        {.Name = "Home", .MailsDirName = folder.Path().string()}};
    {
        // This model ends with the block, so the second start gets the mail from the cache file
        // alone.
        MailModel model;
        EXPECT_TRUE(InitMail(model, accounts, {me}, options).empty());
        ASSERT_EQ(model.Providers().size(), 2u);
        MailProvider& work = *model.Providers()[0];
        EXPECT_EQ(work.Myself, me);  // the settings' own record, registered
        MailMap* inbox = work.MapByName("INBOX");
        inbox->exists = true;
        auto mail = std::make_shared<Mail>();
        mail->UID = 1;
        mail->SetFolder(inbox);
        inbox->mails.Add(mail);
        EXPECT_TRUE(SaveAllMails(model, options).empty());
    }
    // Replaces the cache that SaveAllMails has just written for Home; the name is made of host,
    // user and account.
    ASSERT_TRUE(data::SaveFileAtomically(folder / "PC U Home.MailCache.kst", "broken"));
    MailModel model;
    const std::vector<std::string> notes = InitMail(model, accounts, {}, options);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(
        notes[0].starts_with("!ERROR loading " + (folder / "PC U Home.MailCache.kst") + "\n"));
    EXPECT_EQ(model.Providers()[0]->MapByName("INBOX")->mails.Size(), 1u);
}

}  // namespace
}  // namespace kestrel::mail
