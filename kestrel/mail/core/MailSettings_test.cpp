/*
 * Reads a mail section in its stored form, checks the records and writes them back. The accounts
 * must come back as the same JSON text, which catches a lost key, a renamed one or a changed
 * order. The contacts are checked for their null entry and for one key and value.
 */
#include "kestrel/mail/core/MailSettings.h"

#include <gtest/gtest.h>

#include "data/Json.h"

namespace kestrel::mail {
namespace {

// The mail section as an earlier build wrote it.
constexpr std::string_view kEarlierProviders = R"([{
    "Name": "Work", "IMAP": "imap.x.be:993", "SMTP": "smtp.x.be:587",
    "User": "c3RvcmVk", "Password": "cGFzcw==", "LastSync": "2024-03-07T09:05:00+01:00",
    "Myself": {"Name": "Me", "Email": "me@x.be", "Since": "0001-01-01T00:00:00Z",
               "LastSent": "0001-01-01T00:00:00Z", "LastRecv": "0001-01-01T00:00:00Z",
               "Sent": 0, "Recv": 0, "Historic": {"Sent": 1, "Recv": 2}, "Label": "",
               "Protect": true, "Junk": false, "Ignore": false},
    "MailsDirName": "C:\\Mails", "ArchiveDirName": "C:\\Archive", "Locked": false,
    "Expand": true, "Speech": true, "BlockSize": 100, "Separator": "/", "Recent": 72,
    "CheckInterval": 15,
    "Actions": [{"ID": "spam", "Title": "", "Locked": false, "Check": {"From": "*@spam.x"},
                 "Action": {"MoveToMailbox": "Junk", "SetJunk": "ON"}}],
    "Views": [{"ID": "NEW", "Title": "New mails", "Locked": false, "Check": {"IsSeen": "OFF"},
               "Action": {"MoveToMailbox": "NEW"}}],
    "NameOf": {"Inbox": "INBOX", "Outbox": "Sent", "Thrash": "Trash", "Junk": "Spam",
               "Concept": "Drafts"}}])";

// Samples fields at several depths: plain strings, the nested NameOf and the contact behind the
// Myself pointer. A field that the spot checks miss still shows in the text comparison of the
// whole account.
TEST(MailSettings, EarlierAccountsAndContactsKeepTheirFields) {
    JsonNode providers;
    ASSERT_TRUE(data::FromJson(kEarlierProviders, providers));
    auto accounts = ReadMailAccounts(providers);
    ASSERT_TRUE(accounts) << accounts.error().Text();
    ASSERT_EQ(accounts->size(), 1u);
    const MailAccount& work = (*accounts)[0];
    EXPECT_EQ(work.Name, "Work");
    // Compared with the very text of the JSON: reading leaves the value encoded as it was stored.
    EXPECT_EQ(work.User, "c3RvcmVk");
    EXPECT_EQ(work.MailsDirName, "C:\\Mails");
    EXPECT_EQ(work.NameOf.Thrash, "Trash");
    ASSERT_TRUE(work.Myself);
    EXPECT_EQ(work.Myself->Historic.Recv, 2);
    MailModel model;
    // The account's view with the ID NEW has to count as a local view once a model has taken the
    // account.
    EXPECT_TRUE(model.AddProvider(work).IsLocalView("NEW"));
    auto written = WriteMailAccounts({&work});
    ASSERT_TRUE(written);
    EXPECT_EQ(*data::ToJson(*written), *data::ToJson(providers));

    JsonNode contacts;
    ASSERT_TRUE(
        data::FromJson(R"([{"Name": "Ann", "Email": "ann@x.be", "Junk": true}, null])", contacts));
    // Two array entries, Ann and a null, become one contact.
    auto read = ReadMailContacts(contacts);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_TRUE((*read)[0]->Junk);
    auto back = WriteMailContacts(*read);
    ASSERT_TRUE(back);
    // The pattern has a space after the colon, as ToJson lays out its text.
    EXPECT_NE(data::ToJson(*back)->find("\"Email\": \"ann@x.be\""), std::string::npos);
}

}  // namespace
}  // namespace kestrel::mail
