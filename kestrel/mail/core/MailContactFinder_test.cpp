/*
 * Tests the finder's search, its ordering, the exact text lookup, the splitting of typed entries
 * and the creation of a contact. The pure functions run over tables of cases on five fixed
 * contacts, whose written days are chosen to give both ties and never-written entries. The
 * creation tests use a fixture with a real list and registry and a scripted dialog, so they can
 * check what was stored and how often the screen was told.
 */
#include "kestrel/mail/core/MailContactFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

data::Time FinderDay(int day) {
    return data::Time::Date(2024, 3, day, 12, 0, 0, 0, data::Time::Zone::UTC);
}

// Day 0 leaves LastSent unset, which stands for a contact never written to.
ContactRef Written(std::string name, std::string email, int day) {
    ContactRef contact = Contact(std::move(name), std::move(email));
    if (day > 0) contact->LastSent = FinderDay(day);
    return contact;
}

// Bob and dora were never written to, Carl and Eve tie on day 2, and Ann follows on day 5. Ann
// stands first here but last in the results, so a missing sort would show.
MailContacts FinderContacts() {
    return {Written("Ann Lee", "ann@x.org", 5), Written("Bob Stone", "bob@y.org", 0),
            Written("Carl", "carl@x.org", 2), Written("dora", "Dora@z.org", 0),
            Written("Eve", "eve@x.org", 2)};
}

TEST(EmailContactsLike, MatchesNamesOrAddressesThenWholeTextsNeverWrittenFirst) {
    struct Case {
        const char* search;
        std::vector<std::string> texts;
    };
    // "Dora" matches through the address, since the name is in lower case. Likewise "b*" finds Bob
    // by his address and "B*" by his name, while "a*" finds Ann by her address only.
    const Case cases[] = {
        // Every contact; the never written keep their order, equal times too.
        {"",
         {"Bob Stone <bob@y.org>", "dora <Dora@z.org>", "Carl <carl@x.org>", "Eve <eve@x.org>",
          "Ann Lee <ann@x.org>"}},
        {"x.org", {"Carl <carl@x.org>", "Eve <eve@x.org>", "Ann Lee <ann@x.org>"}},
        // Letter case counts.
        {"Dora", {"dora <Dora@z.org>"}},
        {"DORA", {}},
        // A "*" is taken as typed: names or addresses that begin with the text.
        {"b*", {"Bob Stone <bob@y.org>"}},
        {"B*", {"Bob Stone <bob@y.org>"}},
        {"a*", {"Ann Lee <ann@x.org>"}},
        // Nothing in a name or address alone: the whole text.
        {"Lee <ann", {"Ann Lee <ann@x.org>"}},
        {"zzz", {}},
    };
    const MailContacts contacts = FinderContacts();
    for (const Case& c : cases)
        EXPECT_EQ(EmailContactsLike(contacts, c.search), c.texts) << c.search;
}

TEST(EmailContactsLike, OrderIsAStrictWeakOrderOnTheLastSentTime) {
    const MailContacts contacts = FinderContacts();
    // Compares every pair, each contact with itself included: none may come before itself, and no
    // two may each come before the other. Carl and Eve, with equal times, give false both ways.
    for (const ContactRef& a : contacts) {
        EXPECT_FALSE(WrittenToBefore(*a, *a));
        for (const ContactRef& b : contacts)
            EXPECT_FALSE(WrittenToBefore(*a, *b) && WrittenToBefore(*b, *a));
    }
    EXPECT_EQ(FinderPattern(""), "**");
    EXPECT_EQ(FinderPattern("ann"), "*ann*");
    EXPECT_EQ(FinderPattern("an*"), "an*");
}

TEST(EmailContactFromString, NamesTheFirstContactOfExactlyThatText) {
    MailContacts contacts = FinderContacts();
    // A second record with the very text of the first; the lookup compares records by pointer, so
    // returning this later one would fail.
    contacts.push_back(Written("Ann Lee", "ann@x.org", 9));
    EXPECT_EQ(EmailContactFromString(contacts, "Ann Lee <ann@x.org>"), contacts[0]);
    EXPECT_EQ(EmailContactFromString(contacts, "ann lee <ann@x.org>"), nullptr);
    EXPECT_EQ(EmailContactFromString(contacts, "Ann Lee"), nullptr);
    EXPECT_EQ(EmailContactFromString(contacts, ""), nullptr);
}

TEST(SplitContactEntry, ReadsAContactTextAnAddressOrANameAlone) {
    struct Case {
        const char* entry;
        ContactEntry split;
    };
    const Case cases[] = {
        {"john.doe@x.org", {"john doe", "john.doe@x.org"}},
        {"Ann Lee <ann@x.org>", {"Ann Lee", "ann@x.org"}},
        {" mary_ann.smith <m@x.org>", {"mary ann smith", "m@x.org"}},
        {"Ann <ann@x.org> later", {"Ann <ann", "Ann <ann@x.org> later"}},
        {"Just A Name", {"Just A Name", ""}},
        {"", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitContactEntry(c.entry), c.split) << c.entry;
}

class NewFinderContactTest : public ::testing::Test {
  protected:
    // The options refer to the fixture's list and registry, and the callbacks read its members
    // when called. A test can thus set edit_ or answer_ before each run.
    NewFinderContactOptions Options() {
        return {.list = list_,
                .registry = registry_,
                .dialog = [this](MailContact& contact) -> data::Result<bool> {
                    // Copied before the edit, so shown_ holds what the dialog was opened with, not
                    // what it left behind.
                    shown_.push_back(contact);
                    if (edit_) edit_(contact);
                    return answer_;
                },
                .listChanged = [this] { ++listed_; },
                .now = [] { return FinderDay(20); }};
    }

    MailContactList list_;
    MailContactRegistry registry_;
    std::vector<MailContact> shown_;
    std::function<void(MailContact&)> edit_;
    data::Result<bool> answer_ = true;
    int listed_ = 0;
};

TEST_F(NewFinderContactTest, StoresTheEditedContactOnceAndGivesItsText) {
    edit_ = [](MailContact& contact) { contact.Name = "John Doe"; };
    EXPECT_EQ(NewFinderContact("john.doe@x.org", Options()), "John Doe <john.doe@x.org>");
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].Name, "john doe");
    EXPECT_EQ(shown_[0].Email, "john.doe@x.org");
    EXPECT_EQ(shown_[0].Since, FinderDay(20));
    ASSERT_EQ(list_.Size(), 1u);
    // The list must hold the very record the registry finds, and the upper-case address shows that
    // letter case does not matter to that lookup.
    EXPECT_EQ(list_.Load()->front(), registry_.Find("JOHN.DOE@x.org"));
    EXPECT_FALSE(list_.Load()->front()->Junk);
    EXPECT_EQ(listed_, 1);

    // The same address again: the registered record, listed once.
    edit_ = {};
    // With edit_ empty the dialog changes nothing, yet the name "Other" is dropped: the address is
    // registered already, so the earlier record and its text come back.
    EXPECT_EQ(NewFinderContact("Other <john.doe@x.org>", Options()), "John Doe <john.doe@x.org>");
    EXPECT_EQ(list_.Size(), 1u);
}

TEST_F(NewFinderContactTest, ACancelledOrFailedDialogLeavesNoTrace) {
    // A dialog that ends with false and one that fails with an error must both end without a
    // contact.
    for (data::Result<bool> answer :
         {data::Result<bool>(false),
          data::Result<bool>(std::unexpected(data::Error("no window")))}) {
        answer_ = answer;
        EXPECT_EQ(NewFinderContact("Ann Lee <ann@x.org>", Options()), std::nullopt);
    }
    EXPECT_EQ(list_.Size(), 0u);
    // Holds because the contact is registered only after the dialog's answer has been checked.
    EXPECT_EQ(registry_.Size(), 0u);
    EXPECT_EQ(listed_, 0);
}

}  // namespace
}  // namespace kestrel::mail
