// The master-data tables follow changes of their books' lists made elsewhere: by another table
// over the same books (a second screen) or by a command outside the tabs (the booking dialog's
// new contact). Each table hears its own change once, from itself.

#include "kestrel/books/core/MasterRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "kestrel/books/core/BillTable.h"
#include "kestrel/books/core/BookingTableModel.h"
#include "kestrel/books/core/BookingTypeTable.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/ContactEditor.h"
#include "kestrel/books/core/ContactTable.h"
#include "kestrel/books/core/LabelTable.h"
#include "kestrel/books/core/PostTable.h"
#include "kestrel/books/core/ShopBooksOnDisk_test.h"

namespace kestrel {
namespace {

using testing_shop::ShopBooksTest;

// What a table's view was told, one word an event: "reset", "inserted <row>", "removed <row>",
// "changed <row>".
class ToldRows {
  public:
    explicit ToldRows(MasterRows& table) {
        follow_.push_back(table.SubscribeRowsReset([this] { told.push_back("reset"); }));
        follow_.push_back(table.SubscribeRowInserted(
            [this](int row) { told.push_back("inserted " + std::to_string(row)); }));
        follow_.push_back(table.SubscribeRowRemoved(
            [this](int row) { told.push_back("removed " + std::to_string(row)); }));
        follow_.push_back(table.SubscribeRowChanged(
            [this](int row) { told.push_back("changed " + std::to_string(row)); }));
    }
    std::vector<std::string> told;

  private:
    std::vector<data::Subscription> follow_;
};

class MasterRowsFollowTest : public ShopBooksTest {
  protected:
    // Two tables of one kind over the current books, as two screens showing the list.
    template <class Table, class Record>
    static std::pair<std::unique_ptr<Table>, std::unique_ptr<Table>> Two(
        std::function<void(Record&)> enter) {
        const MasterDialogRun<Record> dialog = [enter](Record& record) -> data::Result<bool> {
            enter(record);
            return true;
        };
        return {Made<Table>(dialog), Made<Table>(dialog)};
    }
    // A table over the program's registry, and the installed asker and settings when it asks.
    template <class Table, class Record>
    static std::unique_ptr<Table> Made(const MasterDialogRun<Record>& dialog) {
        if constexpr (std::is_constructible_v<Table, const BooksServices&, MasterDialogRun<Record>>)
            return std::make_unique<Table>(InstalledBooksServices(), dialog);
        else
            return std::make_unique<Table>(AccountRegistry(), dialog);
    }
};

// One table inserts, edits and deletes; the other lists what it did at once: an appended record
// as its new last row, anything else by listing its rows again. The acting table hears nothing
// but its own events.
TEST_F(MasterRowsFollowTest, AChangeOnOneScreenShowsOnTheOtherAtOnce) {
    struct Case {
        const char* kind;
        std::unique_ptr<MasterRows> acting, other;
        int editRow;
        bool appended;  // the other table shows the new record as its last row, else resets
    };
    std::vector<Case> cases;
    {
        auto [a, b] = Two<BookingTypeTable, BookingType>([](BookingType& type) {
            if (type.ID.empty()) type.ID = "AK";
            type.Title = "Aankoop";
        });
        cases.push_back({"booking types", std::move(a), std::move(b), 0, true});
    }
    {
        auto [a, b] = Two<ContactTable, Contact>([](Contact& contact) {
            if (contact.ID.empty()) contact.ID = "ACME";
            contact.Title = "Acme NV";
        });
        cases.push_back({"contacts", std::move(a), std::move(b), 0, true});
    }
    {
        auto [a, b] = Two<LabelTable, ColorLabel>([](ColorLabel& label) {
            if (label.ID.empty()) label.ID = "urgent";
            label.Title = "Dringend";
        });
        cases.push_back({"labels", std::move(a), std::move(b), 0, false});
    }
    {
        auto [a, b] = Two<PostTable, Post>([](Post& post) {
            if (post.ID.empty()) post.ID = "999";
            post.Title = "Diversen";
        });
        cases.push_back({"posts", std::move(a), std::move(b), 0, false});
    }
    for (Case& c : cases) {
        const int rows = c.acting->RowCount();
        ASSERT_EQ(c.other->RowCount(), rows) << c.kind;
        ToldRows acting(*c.acting), other(*c.other);

        c.acting->Insert();
        EXPECT_EQ(c.other->RowCount(), rows + 1) << c.kind;
        EXPECT_EQ(
            other.told,
            std::vector<std::string>{c.appended ? "inserted " + std::to_string(rows) : "reset"})
            << c.kind;
        // Its own change was not listed again: the new row stays current.
        EXPECT_GE(c.acting->CurrentRow(), 0)
            << c.kind << ": " << ::testing::PrintToString(acting.told);

        other.told.clear();
        c.acting->Edit(c.editRow);
        EXPECT_EQ(other.told, std::vector<std::string>{"reset"}) << c.kind;

        other.told.clear();
        const int before = c.other->RowCount();
        asker_->Push(true);
        c.acting->Delete(c.acting->RowCount() - 1);
        EXPECT_EQ(c.other->RowCount(), before - 1) << c.kind;
        EXPECT_EQ(other.told, std::vector<std::string>{"reset"}) << c.kind;
        EXPECT_EQ(c.acting->RowCount(), c.other->RowCount()) << c.kind;
    }
    EXPECT_EQ(asker_->Unexpected(), 0);
}

// A contact the booking dialog adds to the books is the contacts table's new last row at once, and
// the company's own contact edited elsewhere lists the chart again, which holds its bank accounts.
TEST_F(MasterRowsFollowTest, AContactAddedOrTheCompanyEditedElsewhereShowsAtOnce) {
    const std::unique_ptr<ContactTable> contacts =
        Two<ContactTable, Contact>([](Contact&) {}).first;
    PostTable posts(InstalledBooksServices(), [](Post&) -> data::Result<bool> { return false; });
    ToldRows toldContacts(*contacts), toldPosts(posts);
    const int rows = contacts->RowCount();
    (void)AddContact(*books_, Contact{.ID = "NEWCO", .Title = "NEWCO"});
    EXPECT_EQ(toldContacts.told, std::vector<std::string>{"inserted " + std::to_string(rows)});
    EXPECT_EQ(contacts->Text(rows, 0), "NEWCO");
    EXPECT_TRUE(toldPosts.told.empty());

    books_->CompanyID = "NEWCO";
    Contact& company = *books_->ContactByID("newco");
    company.Banks = data::List<Bank>({Bank{.ID = "551", .Title = "Savings", .Number = "1"}});
    const int posts0 = posts.RowCount();
    ContactStored(*books_, company);
    EXPECT_EQ(toldPosts.told, std::vector<std::string>{"reset"});
    EXPECT_EQ(posts.RowCount(), posts0 + 1);
    EXPECT_EQ(toldContacts.told.back(), "reset");
}

// A label's colours or a booking type's title edited on its own tab reach the tables whose cells
// read them: the Contacts table's Label and Bookingtype columns, the booking types' Label column,
// the bookings pane and the bills read the new values and tell their views to paint the rows again,
// keeping the rows; the views went on showing the former colours and title until the tab was built
// again.
TEST_F(MasterRowsFollowTest, ALabelOrABookingTypeEditedElsewhereRepaintsTheCellsReadingIt) {
    const ColorLabel label{.ID = "urgent", .Title = "Dringend", .LabelColor = 0xFFFFFF};
    books_->Labels = data::List<ColorLabel>({label});
    ASSERT_FALSE(books_->BookingTypes.empty());
    BookingTypeTable types(AccountRegistry(),
                           [](BookingType&) -> data::Result<bool> { return false; });
    types.At(0)->Label = label.Text();
    const std::unique_ptr<ContactTable> contacts =
        Two<ContactTable, Contact>([](Contact&) {}).first;
    ASSERT_GT(contacts->RowCount(), 0);
    Contact& contact = *contacts->At(0);
    contact.Label = label.Text();
    contact.BookingTypeID = types.At(0)->ID;
    LabelTable labels(InstalledBooksServices(), [](ColorLabel& edited) -> data::Result<bool> {
        edited.TextColor = 0x0000FF;
        edited.LabelColor = 0x00FF00;
        return true;
    });
    BookingTypeTable renaming(AccountRegistry(), [](BookingType& type) -> data::Result<bool> {
        type.Title = "Renamed";
        return true;
    });
    std::vector<std::string> told;
    std::vector<data::Subscription> follow;
    for (auto [name, table] : {std::pair<const char*, MasterRows*>{"contacts", contacts.get()},
                               {"types", &types},
                               {"labels", &labels},
                               {"renaming", &renaming}}) {
        follow.push_back(table->SubscribeCellsChanged([&told, name] { told.push_back(name); }));
    }
    ToldRows contactRows(*contacts);
    // The bookings pane and the bills show bookings in their labels' colours.
    BookingTableModel bookings(AccountRegistry());
    BillTable bills(AccountRegistry(), true, [](Bill&) -> data::Result<bool> { return false; });
    follow.push_back(bookings.SubscribeCellsChanged([&told] { told.push_back("bookings"); }));
    follow.push_back(bills.SubscribeCellsChanged([&told] { told.push_back("bills"); }));

    labels.Edit(0);
    EXPECT_EQ(told,
              (std::vector<std::string>{"types", "contacts", "renaming", "bookings", "bills"}));
    const CellColours coloured{.text = 0x0000FF, .background = 0x00FF00};
    EXPECT_EQ(contacts->Colours(0, 9), coloured);
    EXPECT_EQ(types.Colours(0, 2), coloured);

    told.clear();
    renaming.Edit(0);
    EXPECT_EQ(told, std::vector<std::string>{"contacts"});
    EXPECT_EQ(contacts->Text(0, 8), "Renamed");
    // The rows stay as they were: the current contact stays where it is.
    EXPECT_TRUE(contactRows.told.empty()) << ::testing::PrintToString(contactRows.told);
}

}  // namespace
}  // namespace kestrel
