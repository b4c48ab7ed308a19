/*
 * Runs the contact table and the contact dialog's rules against small books, with scripted answers
 * in place of a user. The fixture makes the Shop books current in the registry and gives the table
 * a dialog that records what it was offered, lets the test enter changes and returns `ok`. Tests
 * that put contacts straight into the books call ResetRows before they look at rows. The
 * ContactEditor tests at the end need no books and pass null for them.
 */
#include "kestrel/books/core/ContactTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/ContactEditor.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

// The Shop books current, a contact table whose dialog the test answers.
class ContactTableTest : public ::testing::Test {
  protected:
    // The table is built while the books are not yet current; the ReloadAccount in the body then
    // makes them so, and the table has to pick them up from the registry. The clock and the asker
    // come first, so both are in place when the books are made.
    ContactTableTest()
        : clock_([] { return ShopDay(6, 15); }),
          asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_),
          books_(MakeShopBooks()),
          table_(AccountRegistry(), [this](Contact& contact) -> data::Result<bool> {
              // Recorded before `enter` runs, so `shown` holds the contact as it was proposed,
              // without what the test enters.
              shown.push_back(contact);
              if (enter) enter(contact);
              return ok;
          }) {
        ReloadAccount(AccountRegistry(), books_);
    }
    ~ContactTableTest() override {
        // The members still exist while this body runs, so the table lets go of the books before
        // they are destroyed.
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
    }
    // Appends straight to the books' list without ContactStored, so nothing is told and the table
    // does not know of the row until ResetRows. The reference stays good across further calls, as
    // the list holds pointers.
    Contact& Add(std::string id, std::string city, std::string street = "") {
        auto contact = std::make_unique<Contact>();
        contact->ID = std::move(id);
        contact->City = std::move(city);
        contact->Street = std::move(street);
        books_->Contacts.push_back(std::move(contact));
        return *books_->Contacts.Items().back();
    }
    std::string IDs() const {
        std::string ids;
        for (int row = 0; row < table_.RowCount(); ++row)
            ids += (ids.empty() ? "" : " ") + table_.Text(row, 0);
        return ids;
    }

    data::ScopedClock clock_;
    std::shared_ptr<ScriptedAsker> asker_;
    ScopedAsker scoped_;
    std::shared_ptr<Account> books_;
    ContactTable table_;
    // The dialog reaches these three through `this`, and they are constructed after table_, so no
    // dialog may run before the constructor's body.
    std::vector<Contact> shown;
    bool ok = true;
    std::function<void(Contact&)> enter;
};

TEST_F(ContactTableTest, CellsShowTheFirstBankTheTypesTitleAndTheDayLastUsed) {
    Contact& two = Add("TWO", "Brugge");
    two.Banks = data::List<Bank>({Bank{.Number = "first"}, Bank{.Number = "second"}});
    two.BookingTypeID = "VK";
    two.Lastused = ShopDay(5, 2);
    Contact& none = Add("NONE", "");
    none.BookingTypeID = "XX";
    Add("EMPTY", "");
    // The reset leaves the rows in ID order, which fixes the row numbers used below: 0 is DELTA, 1
    // EMPTY, 2 NONE and 3 TWO. Row 4 is past the end.
    table_.ResetRows();
    ASSERT_EQ(IDs(), "DELTA EMPTY NONE TWO");
    const struct {
        int row, column;
        const char* text;
    } cases[] = {{0, 4, "BE68 5390 0754 7034"},
                 {3, 4, "first"},
                 {2, 4, ""},
                 {3, 8, "Verkoop"},
                 {2, 8, "XX?"},
                 {1, 8, "?"},
                 {3, 7, "2024-05-02"},
                 {1, 7, ""},
                 {0, 3, "Gent"},
                 {4, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(table_.Text(c.row, c.column), c.text) << c.row << "," << c.column;
    books_->Contacts[0]->Label = "bank# rekening uittreksel";
    // The same two numbers as the "bank" entry of DefaultLabels has.
    EXPECT_EQ(table_.Colours(0, 9), (CellColours{.text = 0, .background = 11862015}));
    EXPECT_EQ(table_.Colours(0, 1), CellColours{});
}

// Fault pinned: a descending sort put a contact first when the other "did not compare lower",
// so "Gent" and "GENT", equal ignoring case, each came before the other.
TEST_F(ContactTableTest, CitiesEqualButForCaseKeepTheirOrderEitherWay) {
    Add("A", "GENT");
    Add("B", "Antwerpen");
    table_.ResetRows();  // by ID: A B DELTA
    // Antwerpen goes first; GENT and Gent tie, so A stays before DELTA as the reset left them.
    table_.Sort(3, data::SortAscending);
    EXPECT_EQ(IDs(), "B A DELTA");
    // Antwerpen moves to the end, but the tied pair is not turned round: A is still before DELTA.
    table_.Sort(3, data::SortDescending);
    EXPECT_EQ(IDs(), "A DELTA B");
}

TEST_F(ContactTableTest, TiesGoToTheStreetsThenTheIds) {
    Add("C2", "Gent", "Kerkstraat");
    Add("C1", "Gent", "Kerkstraat");
    Add("C3", "Gent", "Abdijstraat");
    Add("C4", "Aalst", "Zuid");
    table_.ResetRows();
    // By city, Aalst puts C4 first; the four in Gent go by street, and C1 and C2, both in
    // Kerkstraat, by ID. No tie here is one of letter case only, so descending is the exact
    // reverse. By bank, DELTA alone has an account, so each pair falls back to the IDs. The cases
    // sort the same table in turn, and the order left by one does not affect the next.
    const struct {
        int column;
        data::SortOrder order;
        const char* ids;
    } cases[] = {{3, data::SortAscending, "C4 DELTA C3 C1 C2"},
                 {3, data::SortDescending, "C2 C1 C3 DELTA C4"},
                 {4, data::SortAscending, "C1 C2 C3 C4 DELTA"},
                 {2, data::SortAscending, "DELTA C3 C1 C2 C4"}};
    for (const auto& c : cases) {
        table_.Sort(c.column, c.order);
        EXPECT_EQ(IDs(), c.ids) << c.column << " " << c.order;
    }
}

TEST_F(ContactTableTest, SortKeepsTheSelectedContact) {
    Add("A", "Zottegem");
    table_.ResetRows();
    table_.Select(1);  // DELTA
    // Gent goes before Zottegem, so DELTA moves from row 1 to row 0 and the current row has to
    // follow it.
    table_.Sort(3, data::SortAscending);
    EXPECT_EQ(IDs(), "DELTA A");
    EXPECT_EQ(table_.CurrentRow(), 0);
}

TEST_F(ContactTableTest, EditWorksOnACopyAndTheCompanysAccountsBecomePosts) {
    // Runs at each showing of the dialog. The refused edit adds its account to a copy that is
    // dropped, so the accepted one ends with two accounts and not three.
    enter = [](Contact& contact) {
        contact.Banks.push_back(Bank{.ID = "551", .Title = "Savings", .Number = "x"});
    };
    ok = false;
    table_.Edit(0);
    EXPECT_EQ(books_->Contacts[0]->Banks.size(), 1u);
    EXPECT_EQ(books_->PostByID("551"), nullptr);
    ok = true;
    table_.Edit(0);
    EXPECT_EQ(books_->Contacts[0]->Banks.size(), 2u);
    // DELTA is the company's own contact, so ContactStored also reloads its bank accounts, and the
    // new account's ID becomes a post's ID.
    ASSERT_NE(books_->PostByID("551"), nullptr);
    EXPECT_EQ(books_->PostByID("551")->Title, "Savings (DELTA)");
}

TEST_F(ContactTableTest, ABookingsUnknownContactIsProposedWithItsBank) {
    Booking booking{.ContactID = "NEWCO", .Bank = std::string(kDeltaBank)};
    ok = false;
    EXPECT_FALSE(table_.InsertFromBooking(booking));
    EXPECT_EQ(table_.RowCount(), 1);
    ok = true;
    EXPECT_TRUE(table_.InsertFromBooking(booking));
    // The refused proposal was shown as well, so the two entries come from two calls, of which one
    // added a row.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].ID, "NEWCO");
    EXPECT_EQ(shown[0].Title, "NEWCO");
    ASSERT_EQ(shown[0].Banks.size(), 1u);
    EXPECT_EQ(shown[0].Banks.Items()[0].ID, "1");
    EXPECT_EQ(shown[0].Banks.Items()[0].Number, kDeltaBank);
    EXPECT_EQ(shown[0].Lastused, data::Now());
    // Found in lower case, which shows that the index was rebuilt and that it ignores case.
    EXPECT_NE(books_->ContactByID("newco"), nullptr);
    EXPECT_EQ(table_.CurrentRow(), 1);
    // A bank of just a space counts as blank, so the proposal carries no account at all.
    booking.Bank = " ";
    EXPECT_TRUE(table_.InsertFromBooking(booking));
    EXPECT_TRUE(shown.back().Banks.empty());
}

TEST_F(ContactTableTest, DeleteAsksAndLeavesBookingsAlone) {
    asker_->Push(true);
    table_.Delete(0);
    EXPECT_EQ(table_.RowCount(), 0);
    EXPECT_EQ(books_->ContactByID("delta"), nullptr);
    // The booking still names the deleted contact; the delete does not reach into the bookings.
    EXPECT_EQ(books_->Bookings[0]->ContactID, "DELTA");
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Confirm: Delete this contact: DELTA"});
    EXPECT_TRUE(books_->IsChanged());
}

// Regression: a contact the booking dialog added reached the table only at its next reset, so
// the view listed one row too few and never showed it.
TEST_F(ContactTableTest, AContactAddedElsewhereIsInsertedAsTheLastRowOnce) {
    std::vector<int> inserted;
    const data::Subscription counted =
        table_.SubscribeRowInserted([&](int row) { inserted.push_back(row); });
    // Books that are not the registry's current ones: a contact added to them must not show up as
    // a row here.
    const auto other =
        std::make_shared<Account>(InstalledBooksAsker(), nullptr, "C:\\Data\\Other", "Other");
    (void)AddContact(*other, Contact{.ID = "ELSEWHERE"});
    EXPECT_TRUE(inserted.empty());
    (void)AddContact(*books_, Contact{.ID = "NEWCO", .Title = "NEWCO"});
    // DELTA is row 0, so the new contact is row 1, without any reset in between.
    EXPECT_EQ(inserted, std::vector<int>{1});
    EXPECT_EQ(table_.Text(1, 0), "NEWCO");
    // Through the table's own Insert: told once, and the new row made current.
    table_.Insert();
    // AddContact also tells of the change during the table's own Insert; a single 2 shows that the
    // table did not count its own news a second time.
    EXPECT_EQ(inserted, (std::vector<int>{1, 2}));
    EXPECT_EQ(table_.CurrentRow(), 2);
}

TEST_F(ContactTableTest, InsertWithoutBooksDoesNothing) {
    ReloadAccount(AccountRegistry(), nullptr);
    table_.Insert();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(table_.InsertFromBooking(Booking{.ContactID = "X"}));
}

// ---- The dialog's rules ----

TEST(ContactEditor, BankRowsAreFormattedAskedAboutAndCutAtTheFirstBlank) {
    // In order: a good number is put in print form without a question; a wrong one is kept as
    // typed after a yes; a wrong one is refused after a no; the row behind a blank is neither
    // asked about nor stored; and a lone blank row empties the accounts.
    const struct {
        std::vector<Bank> rows;
        std::vector<ScriptedAsker::Answer> answers;
        bool passes;
        std::vector<std::string> stored;
    } cases[] = {
        {{{.Number = "be68539007547034"}, {}}, {}, true, {"BE68 5390 0754 7034"}},
        {{{.Number = "BE00 1234"}, {}}, {true}, true, {"BE00 1234"}},
        {{{.Number = "BE00 1234"}, {}}, {false}, false, {}},
        {{{.ID = "1", .Number = "be68539007547034"}, {}, {.Number = "x"}},
         {},
         true,
         {"BE68 5390 0754 7034"}},
        {{{}}, {}, true, {}},
    };
    for (const auto& c : cases) {
        auto asker = std::make_shared<ScriptedAsker>(c.answers);
        Contact contact;
        // The account "old" tells the outcomes apart: it survives a refusal and is replaced when
        // the rows pass, even by an empty list.
        contact.Banks = data::List<Bank>({Bank{.Number = "old"}});
        ContactEditor editor(contact, nullptr, *asker);
        editor.Rows() = c.rows;
        bool submitted = false;
        EXPECT_EQ(editor.Accept([&] { submitted = true; }), c.passes);
        EXPECT_EQ(submitted, c.passes);
        // No scripted answer is left over, so the wrong numbers were really asked about.
        EXPECT_EQ(asker->Left(), 0u);
        if (!c.passes) {
            EXPECT_EQ(contact.Banks.Items()[0].Number, "old");
            EXPECT_NE(asker->Asked().at(0).find("\nStore wrong number: BE00 1234"),
                      std::string::npos);
            continue;
        }
        std::vector<std::string> numbers;
        for (const Bank& bank : contact.Banks)
            numbers.push_back(bank.Number);
        EXPECT_EQ(numbers, c.stored);
    }
}

TEST(ContactEditor, WorkingRowsEndInABlankRow) {
    Contact contact;
    contact.Banks = data::List<Bank>({Bank{.ID = "1", .Number = "n"}});
    ScriptedAsker asker;
    ContactEditor editor(contact, nullptr, asker);
    ASSERT_EQ(editor.Rows().size(), 2u);
    EXPECT_TRUE(IsBlankBank(editor.Rows()[1]));
    // Money alone does not fill a row, so a row with just an amount ends the list like an empty
    // one.
    EXPECT_TRUE(IsBlankBank(Bank{.Money = 5}));
}

}  // namespace
}  // namespace kestrel
