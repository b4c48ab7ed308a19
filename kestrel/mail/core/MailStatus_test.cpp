/*
 * Checks the exact status texts, spaces included, for the email and contact records.
 */
#include "kestrel/mail/core/MailStatus.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(MailStatus, EmailTexts) {
    EXPECT_EQ(EmailStatusText({}), "EMAIL # none");
    // Smtp is empty here and must leave no trailing space behind.
    EXPECT_EQ(EmailStatusText({.HasAccount = true,
                               .Account = "home",
                               .Mailbox = "INBOX",
                               .Listed = 12,
                               .Messages = 40,
                               .Imap = "(RECEIVING)"}),
              "EMAIL # home INBOX [12/40] (RECEIVING)");
    // Listed stays 0, so the count is [7] and not [0/7].
    EXPECT_EQ(
        EmailStatusText({.HasAccount = true, .Account = "home", .Mailbox = "Sent", .Messages = 7}),
        "EMAIL # home Sent [7]");
}

TEST(MailStatus, ContactTexts) {
    EXPECT_EQ(ContactStatusText({.SubTab = 0}), "CONTACTS # none");
    EXPECT_EQ(ContactStatusText({.SubTab = 0, .CompanyID = "QVN"}), "CONTACTS # QVN");
    EXPECT_EQ(ContactStatusText({.SubTab = 1, .Correspondents = 9}), "CONTACTS # EMAIL [9]");
    // A default record has the sub-tab -1 and gives no text, which differs from an empty one.
    EXPECT_EQ(ContactStatusText({}), std::nullopt);
}

}  // namespace
}  // namespace kestrel
