/*
 * Pins down how contacts are compared, moved between the recipient lists and written as header
 * text. The last test runs the display and check sides against each other: text built by Froms
 * must resolve without a complaint, while altered text must name the entry that failed.
 */
#include "kestrel/mail/core/MailContact.h"
#include "kestrel/mail/core/contact_test.h"

#include <gtest/gtest.h>

namespace kestrel::mail {
namespace {

using testing::Contact;

TEST(MailContacts, SamenessIgnoresCaseOnlyWhenAdding) {
    MailContacts list;
    const auto ann = Contact("Ann", "ann@x.be");
    EXPECT_TRUE(AddContact(list, ann));
    EXPECT_FALSE(AddContact(list, Contact("Ann", "ANN@x.be")));
    EXPECT_FALSE(RemoveContact(list, Contact("Ann", "ANN@x.be")));
    EXPECT_TRUE(AddContact(list, Contact("Blank", "")));
    const auto blank = Contact("Blank", " ");
    EXPECT_TRUE(AddContact(list, blank));
    EXPECT_FALSE(AddContact(list, blank));
    EXPECT_TRUE(RemoveContact(list, ann));
    EXPECT_EQ(list.size(), 2u);
}

// Adding under another usage moves Bob rather than copying him, so To is empty afterwards. The
// second CC add is refused although its usage word is in lower case.
TEST(MailWho, RolesMoveBetweenRecipientLists) {
    MailWho who;
    const auto bob = Contact("Bob", "bob@x");
    EXPECT_TRUE(who.AddContact(bob, "To"));
    EXPECT_TRUE(who.AddContact(bob, "CC"));
    EXPECT_TRUE(who.To.empty());
    EXPECT_EQ(who.CC.size(), 1u);
    EXPECT_FALSE(who.AddContact(bob, "cc"));
    EXPECT_TRUE(who.RemoveContact(bob, "CC"));
    EXPECT_FALSE(who.RemoveContact(bob, "From"));
}

TEST(MailWho, DisplayTextsAndTheirChecks) {
    MailWho who;
    const auto ann = Contact("Ann", "ann@x");
    const auto sec = Contact("Sec", "sec@x");
    who.From = ann;
    who.Sender = ann;
    EXPECT_EQ(who.Froms(false), "Ann <ann@x>");
    who.Sender = sec;
    EXPECT_EQ(who.Froms(false), "Ann <ann@x>, Sender:Sec <sec@x>");
    EXPECT_EQ(who.ResolveFroms(who.Froms(false)), "");
    EXPECT_EQ(who.ResolveFroms(""), "Unknown contact ()");
    // The trailing comma leaves an empty last entry, which is reported as an unknown contact.
    EXPECT_EQ(who.ResolveFroms("Ann <ann@x>,"), "Unknown contact ()");
    // Blanks after the usage word's colon don't count, as around every entry.
    EXPECT_EQ(who.ResolveFroms("Sender: Sec <sec@x>"), "");
    EXPECT_EQ(who.ResolveFroms("Sender: Bob <bob@x>"), "Unknown contact (Bob <bob@x>)");
    // A contact without a name is its address in brackets.
    who.ReplyTo = Contact("", "desk@x");
    EXPECT_EQ(who.ResolveFroms(who.Froms(false)), "") << who.Froms(false);
    EXPECT_EQ(who.ResolveFroms("Reply-To: <desk@x>"), "");
    who.ReplyTo = nullptr;
    who.To = {Contact("Tom", "tom@x")};
    who.CC = {Contact("Cas", "cas@x")};
    EXPECT_EQ(who.Tos(true), "Tom, CC:Cas");
    // The usage word matches in any letter case: Tos writes CC, yet Cc resolves as well.
    EXPECT_EQ(who.ResolveTos("Tom <tom@x>, Cc:Cas <cas@x>"), "");
    EXPECT_EQ(who.ResolveTos("Copy:Cas <cas@x>"),
              "Unknown usage (Copy), expecting (To / CC / BCC)");
    EXPECT_EQ(who.Validate(), "");
    // A BCC recipient alone satisfies the [To] check.
    MailWho bccOnly{.From = ann, .BCC = {sec}};
    EXPECT_EQ(bccOnly.Validate(), "");
    EXPECT_EQ(MailWho{}.Validate(), "[From] missing");
    EXPECT_EQ((MailWho{.From = ann}).Validate(), "[To] missing");
}

}  // namespace
}  // namespace kestrel::mail
