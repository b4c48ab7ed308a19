/*
 * Checks how envelope parts become names and addresses, how repeated stores of one address merge
 * into a single record, and how addresses are ordered. The merge test builds on its own earlier
 * steps, so their order matters.
 */
#include "kestrel/mail/core/MailContactRegistry.h"

#include <gtest/gtest.h>

namespace kestrel::mail {
namespace {

TEST(MailContactRegistry, EnvelopeAddressesBecomeNamedContacts) {
    struct Case {
        std::string_view personal, mailbox, host, name, email;
    };
    // With no personal name, a generic mailbox is named after the host without its last part, and
    // any other mailbox by its own text with dots turned into spaces.
    const Case cases[] = {
        {"", "noreply", "news.shop.com", "news.shop", "noreply@news.shop.com"},
        {"", "first.last", "x.be", "first last", "first.last@x.be"},
        {"Ann Smith", "Ann", "X.BE", "Ann Smith", "ann@x.be"},
        {"", "INFO", "localhost", "localhost", "info@localhost"},
    };
    for (const Case& c : cases) {
        const ContactRef contact = ContactFromIMAP(c.personal, c.mailbox, c.host);
        EXPECT_EQ(contact->Name, c.name);
        EXPECT_EQ(contact->Email, c.email);
    }
}

TEST(MailContactRegistry, OneRecordPerAddressWithDatesAndJunk) {
    MailContactRegistry registry;
    const data::Time march = data::Time::Date(2024, 3, 7), may = data::Time::Date(2024, 5, 1);
    const ContactRef first =
        registry.Store(ContactFromIMAP("", "ann", "x.be"), true, false, true, may);
    // The March mail is stored after the May one: it pulls Since back and fills the unset
    // LastSent, but leaves LastRecv, since it was not received.
    const ContactRef second =
        registry.Store(ContactFromIMAP("Ann", "ANN", "X.be"), false, true, false, march);
    EXPECT_EQ(first, second);
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_EQ(first->Since, march);
    EXPECT_EQ(first->LastRecv, may);
    EXPECT_EQ(first->LastSent, march);
    EXPECT_FALSE(first->Junk);  // a mail that is no junk clears the mark
    // Protection freezes the junk mark, so the next junk mail leaves it clear.
    first->Protect = true;
    (void)registry.Store(first, true, false, true, may);
    EXPECT_FALSE(first->Junk);
    // Records without an address are never merged.
    auto blank1 = std::make_shared<MailContact>(), blank2 = std::make_shared<MailContact>();
    EXPECT_EQ(registry.Store(blank1, false, false, false, may), blank1);
    EXPECT_EQ(registry.Store(blank2, false, false, false, may), blank2);
    EXPECT_EQ(registry.Size(), 1u);
    // Reload replaces the whole table, and "B@x" is filed as "b@x", which the lookup of "b@X" also
    // becomes.
    registry.Reload({std::make_shared<MailContact>(MailContact{.Email = "B@x"}), first});
    EXPECT_EQ(registry.Size(), 2u);
    EXPECT_TRUE(registry.Find("b@X"));
}

TEST(MailContactRegistry, AddressesOrderByHostThenMailbox) {
    EXPECT_TRUE(CompareEmailAddresses("zed@a.be", "ann@b.be"));
    EXPECT_TRUE(CompareEmailAddresses("ann@a.be", "bob@a.be"));
    EXPECT_FALSE(CompareEmailAddresses("bob@a.be", "ann@a.be"));
    // "abc" has no "@", so both texts are compared whole and "a" goes before "z".
    EXPECT_TRUE(CompareEmailAddresses("abc", "zed@a.be"));
}

}  // namespace
}  // namespace kestrel::mail
