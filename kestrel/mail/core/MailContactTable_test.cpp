/*
 * Drives the contact table against a real list and registry, with the dialog, the question and the
 * clock replaced by scripted ones. Most tests fill the list, run a search, sort or command, and
 * then compare the rows with the stored list, since the two agree only while no search is set. One
 * test needs no table: it checks the ordering function itself over many combinations of contacts.
 * Within a test, later steps often start from the order or search that earlier ones left.
 */
#include "kestrel/mail/core/MailContactTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/mail/core/contact_test.h"

namespace kestrel::mail {
namespace {

using testing::Contact;

// A time in UTC, so the texts read the same wherever the tests run.
data::Time ContactDay(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return data::Time::Date(year, month, day, hour, minute, second, 0, data::Time::Zone::UTC);
}

// The names in the order the table shows them, to be compared with StoredContactNames, which reads
// the list behind it.
std::vector<std::string> ContactTableNames(const MailContactTable& table) {
    std::vector<std::string> names;
    for (int row = 0; row < table.RowCount(); ++row)
        names.push_back(table.At(row)->Name);
    return names;
}

std::vector<std::string> StoredContactNames(const MailContactList& list) {
    std::vector<std::string> names;
    for (const ContactRef& contact : *list.Load())
        names.push_back(contact->Name);
    return names;
}

// The contact dialog of the tests: writes its edits and answers as scripted.
struct ScriptedContactDialog {
    // Each opening is recorded, including those that are cancelled or fail.
    std::vector<std::string> usages;
    std::function<void(MailContact&)> edit;
    data::Result<bool> answer = true;

    // The returned function reads answer and edit at each call, so a test can change them after
    // the table was built. It captures this object, which must therefore outlive the table.
    auto Run() {
        return [this](MailContact& contact, std::string_view usage) -> data::Result<bool> {
            usages.emplace_back(usage);
            // The first check asks whether the dialog opened, the second whether it ended in OK;
            // only then are the edits written.
            if (answer && *answer && edit) edit(contact);
            return answer;
        };
    }
};

class MailContactTableTest : public ::testing::Test {
  protected:
    void Fill(MailContacts contacts) {
        // The list is filled before the rows are reset, because the table was built on an empty
        // list. ResetRows also sorts, so the rows of a fresh table start out by ascending name,
        // not in the order given.
        list_.Replace(contacts);
        registry_.Reload(contacts);
        table_.ResetRows({});
    }
    MailContactTableOptions Options() {
        return {.list = list_,
                .registry = registry_,
                .dialog = dialog_.Run(),
                .confirm =
                    [this](std::string_view question) {
                        questions_.emplace_back(question);
                        return yes_;
                    },
                .now = [] { return ContactDay(2024, 3, 5, 14, 7, 9); }};
    }

    MailContactList list_;
    MailContactRegistry registry_;
    ScriptedContactDialog dialog_;
    std::vector<std::string> questions_;
    bool yes_ = true;
    // Declared last: its options refer to the list, the registry and the dialog, which have to be
    // constructed before it and destroyed after it.
    MailContactTable table_{Options()};
};

TEST_F(MailContactTableTest, TheSearchMatchesNamesAndAddressesInTheirOwnLetterCase) {
    Fill({Contact("Smith", "js@x.org"), Contact("Ann Lee", "ann@smithy.be"),
          Contact("Bob", "bob@y.org")});
    struct Case {
        std::string search;
        std::vector<std::string> names;
    };
    // The expected names are in ascending order, as each listing sorts its matches. "*.org"
    // therefore gives Bob before Smith, though Smith was added first.
    const Case cases[] = {
        {"Smi", {"Smith"}},
        {"smi", {"Ann Lee"}},  // the address holds "smi", the name does not
        {"SMI", {}},
        {"Sm*", {"Smith"}},
        {"mit*", {}},  // with a star the whole text must match
        {"*.org", {"Bob", "Smith"}},
        {"   ", {"Ann Lee", "Bob", "Smith"}},
        {"", {"Ann Lee", "Bob", "Smith"}},
    };
    for (const Case& c : cases) {
        table_.ResetRows(c.search);
        EXPECT_EQ(ContactTableNames(table_), c.names) << '"' << c.search << '"';
    }
}

TEST_F(MailContactTableTest, EachColumnSortsAscendingAndDescendingWithItsTieBreaks) {
    auto ann10 = Contact("Ann10", "a@z.org");
    auto ann2 = Contact("Ann2", "b@z.org");
    auto twinA = Contact("Twin", "x@a.org");
    auto twinB = Contact("Twin", "a@b.org");
    // Ann10 and Ann2 share a label so that the Label case has to fall back on the names; "Blue"
    // and "green" show that letter case does not count there.
    ann10->Label = "red";
    ann2->Label = "red";
    twinA->Label = "Blue";
    twinB->Label = "green";
    ann10->Recv = 3;
    ann2->Recv = 1;
    twinA->Recv = 2;
    twinB->Recv = 4;
    ann10->Since = ContactDay(2020, 1, 1);
    ann2->Since = ContactDay(2021, 1, 1);
    twinA->Since = ContactDay(2019, 1, 1);
    twinB->Since = ContactDay(2022, 1, 1);
    Fill({ann10, twinB, ann2, twinA});
    struct Case {
        MailContactColumn column;
        data::SortOrder order;
        std::vector<std::string> addresses;
    };
    const Case cases[] = {
        // Equal names follow their addresses: domain first.
        {MailContactColumn::Name,
         data::SortAscending,
         {"a@z.org", "b@z.org", "x@a.org", "a@b.org"}},
        {MailContactColumn::Name,
         data::SortDescending,
         {"a@b.org", "x@a.org", "b@z.org", "a@z.org"}},
        {MailContactColumn::Email,
         data::SortAscending,
         {"x@a.org", "a@b.org", "a@z.org", "b@z.org"}},
        {MailContactColumn::Since,
         data::SortAscending,
         {"x@a.org", "a@z.org", "b@z.org", "a@b.org"}},
        {MailContactColumn::Recv,
         data::SortDescending,
         {"a@b.org", "a@z.org", "x@a.org", "b@z.org"}},
        // Equal labels put the names in natural order: 2 before 10.
        {MailContactColumn::Label,
         data::SortAscending,
         {"x@a.org", "a@b.org", "b@z.org", "a@z.org"}},
    };
    // Each case starts from the order the previous one left. The sorted values differ or have a
    // tie-break, so that order cannot show in the result.
    for (const Case& c : cases) {
        (void)table_.Sort(static_cast<int>(c.column), c.order, -1);
        std::vector<std::string> addresses;
        for (int row = 0; row < table_.RowCount(); ++row)
            addresses.push_back(table_.At(row)->Email);
        EXPECT_EQ(addresses, c.addresses) << static_cast<int>(c.column) << " " << c.order;
    }
}

// Irreflexive, asymmetric and with transitive incomparability: what std::stable_sort needs.
TEST(MailContactOrder, EveryColumnIsAStrictWeakOrderInBothDirections) {
    // Six names with six addresses make 36 contacts, and the loops below try all 46,656 triples of
    // them for each column and direction. The lists hold near misses: other letter case, numbers
    // of one and two digits, empty texts, and addresses with no "@" or two.
    std::vector<MailContact> contacts;
    const char* names[] = {"Ann", "ann", "Ann2", "Ann10", "Bob", ""};
    const char* addresses[] = {"b@a", "a@z", "ab", "a@b@c", "", "B@a"};
    const char* labels[] = {"x", "X", "x2", "x10", "", "y"};
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // The label index wraps around: name 2 with address 5 gives 7 % 6 = 1, the label "X".
            MailContact contact{
                .Name = names[i], .Email = addresses[j], .Label = labels[(i + j) % 6]};
            // Sent takes only the values 0 to 2 and Since only four days, so both columns have
            // many ties. The fields not set here are alike in all contacts, which makes their
            // columns nothing but ties.
            contact.Sent = (i * j) % 3;
            contact.Since = ContactDay(2020, 1, 1 + (i + 2 * j) % 4);
            contacts.push_back(contact);
        }
    }
    for (int column = 0; column < kMailContactColumnCount; ++column) {
        for (data::SortOrder order : {data::SortAscending, data::SortDescending}) {
            const auto less = [&](const MailContact& a, const MailContact& b) {
                return MailContactBefore(column, order, a, b);
            };
            // Neither goes before the other. This relation has to be transitive as well, or runs
            // of equal contacts would not be well defined for the sort.
            const auto same = [&](const MailContact& a, const MailContact& b) {
                return !less(a, b) && !less(b, a);
            };
            for (const MailContact& a : contacts) {
                ASSERT_FALSE(less(a, a)) << column;
                for (const MailContact& b : contacts) {
                    ASSERT_FALSE(less(a, b) && less(b, a)) << column;
                    for (const MailContact& c : contacts) {
                        if (less(a, b) && less(b, c)) {
                            ASSERT_TRUE(less(a, c)) << column;
                        }
                        if (same(a, b) && same(b, c)) {
                            ASSERT_TRUE(same(a, c)) << column;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(MailContactTableTest, ASortReordersTheStoredListOnlyWithoutASearch) {
    list_.Replace({Contact("Cy", "c@x"), Contact("Al", "a@x"), Contact("Bo", "b@x")});
    // Holds the list as it was before the sort, to show that a sort publishes a new list and does
    // not reorder the one a reader already has.
    const auto before = list_.Load();
    table_.ResetRows({});
    EXPECT_EQ(StoredContactNames(list_), (std::vector<std::string>{"Al", "Bo", "Cy"}));
    // The walk taken before the sort keeps its own order whole.
    EXPECT_EQ((*before)[0]->Name, "Cy");

    // Only "Bo" contains an "o", so the descending sort works on a single found row and must leave
    // the stored list alone.
    table_.ResetRows("o");
    (void)table_.Sort(0, data::SortDescending, -1);
    EXPECT_EQ(ContactTableNames(table_), (std::vector<std::string>{"Bo"}));
    // A lone star matches everything but still counts as a search: all three rows appear in
    // descending order while the stored list stays ascending.
    table_.ResetRows("*");
    EXPECT_EQ(ContactTableNames(table_), (std::vector<std::string>{"Cy", "Bo", "Al"}));
    EXPECT_EQ(StoredContactNames(list_), (std::vector<std::string>{"Al", "Bo", "Cy"}));
}

TEST_F(MailContactTableTest, TheCurrentContactStaysCurrentAfterASortByItsName) {
    Fill({Contact("Bo", "b@x"), Contact("Al", "a@x"), Contact("Al", "z@a"), Contact("Cy", "c@x")});
    EXPECT_EQ(table_.Sort(0, data::SortAscending, 3), 3);  // Cy stays last
    // Row 3 is Cy in the ascending order left by the line before, and descending puts it first.
    EXPECT_EQ(table_.Sort(0, data::SortDescending, 3), 0);
    // Of two of one name, the first row with that name becomes current.
    const int al = table_.RowCount() - 1;
    // Descending also reverses the addresses of the two contacts named Al, so the last row is the
    // one at domain "a".
    EXPECT_EQ(table_.At(al)->Name, "Al");
    EXPECT_EQ(table_.Sort(1, data::SortAscending, al), 0);
    EXPECT_EQ(table_.At(0)->Email, "z@a");
    // With no current row the sort still takes place, but there is no row to give back.
    EXPECT_EQ(table_.Sort(1, data::SortAscending, -1), -1);
    EXPECT_EQ(table_.SortedColumn(), 1);
}

TEST_F(MailContactTableTest, InsertAddsOnlyANewAddressAfterOK) {
    Fill({Contact("Ann", "ann@x.org")});
    struct Case {
        std::string email;
        data::Result<bool> answer;
        std::size_t stored;
    };
    // The cases share one table, so the counts build on each other: the list starts with Ann, and
    // only the last case adds to it.
    const Case cases[] = {
        {"new@x.org", false, 1},                    // Cancel
        {"new@x.org", data::Fail("no window"), 1},  // the dialog cannot open
        {"ANN@X.ORG", true, 1},                     // listed in other letter case
        {"new@x.org", true, 2},
    };
    for (const Case& c : cases) {
        dialog_.answer = c.answer;
        dialog_.edit = [&](MailContact& contact) {
            contact.Name = "New";
            contact.Email = c.email;
            contact.Junk = true;
        };
        // Insert also returns true for the address already listed, because it tells that OK was
        // given and the rows were listed again, not that a contact was added.
        EXPECT_EQ(table_.Insert(), c.answer && *c.answer) << c.email;
        EXPECT_EQ(list_.Size(), c.stored) << c.email;
    }
    EXPECT_EQ(dialog_.usages.back(), "New");
    const ContactRef added = registry_.Find("NEW@x.org");
    ASSERT_NE(added, nullptr);
    // The scripted clock's time survives registration, since Store moves Since only when the given
    // date is earlier.
    EXPECT_EQ(added->Since, ContactDay(2024, 3, 5, 14, 7, 9));
    // The junk mark chosen in the dialog is kept by the registration.
    EXPECT_TRUE(added->Junk);
}

TEST_F(MailContactTableTest, EditChangesTheContactOnlyOnOKAndKeepsItsCounts) {
    Fill({Contact("Ann", "ann@x.org")});
    // Held across the edits to show that OK changes this very contact in place.
    const ContactRef ann = table_.At(0);
    ann->Recv = 5;
    dialog_.edit = [](MailContact& contact) {
        contact.Name = "Ann Lee";
        // Written to the dialog's copy only; the count of 5 set above must survive the edit.
        contact.Recv = 99;
        contact.Protect = true;
    };
    dialog_.answer = false;
    EXPECT_FALSE(table_.Edit(0));
    EXPECT_EQ(ann->Name, "Ann");
    dialog_.answer = data::Fail("no window");
    EXPECT_FALSE(table_.Edit(0));
    EXPECT_EQ(ann->Name, "Ann");
    dialog_.answer = true;
    // Row 1 is outside the single row, so the edit is refused although the dialog would answer OK.
    EXPECT_FALSE(table_.Edit(1));
    EXPECT_TRUE(table_.Edit(0));
    EXPECT_EQ(ann->Name, "Ann Lee");
    EXPECT_TRUE(ann->Protect);
    EXPECT_EQ(ann->Recv, 5);
    EXPECT_EQ(dialog_.usages.back(), "Edit");
}

TEST_F(MailContactTableTest, DeleteAsksFirstAndTakesOnlyThatContact) {
    Fill({Contact("Ann", "ann@x.org"), Contact("Bob", "bob@x.org")});
    yes_ = false;
    EXPECT_FALSE(table_.Delete(0));
    // The question names the address, and a No leaves the list at two contacts.
    EXPECT_EQ(questions_, (std::vector<std::string>{"Delete this mailContact: ann@x.org"}));
    EXPECT_EQ(list_.Size(), 2u);
    yes_ = true;
    // A row outside the table is refused before anything is asked, even with Yes as the scripted
    // answer.
    EXPECT_FALSE(table_.Delete(5));
    EXPECT_TRUE(table_.Delete(0));
    EXPECT_EQ(StoredContactNames(list_), (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(ContactTableNames(table_), (std::vector<std::string>{"Bob"}));
    // The registry keeps it until the next start.
    EXPECT_NE(registry_.Find("ann@x.org"), nullptr);
}

}  // namespace
}  // namespace kestrel::mail
