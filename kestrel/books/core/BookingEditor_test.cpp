/*
 * Checks how the texts of the booking form become a booking: the choice lists, the filling in
 * between contact and bank boxes, and what OK stores. The fixture gives the editor a booking, the
 * Shop books and a callback that collects offered contacts, while a scripted asker answers the
 * questions. A test of Accept reads the outcome from its result, booking_, the books' changed
 * state, the collected offers and the questions asked.
 */
#include "kestrel/books/core/BookingEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

using Fill = BookingEditor::BankFill;

// The Shop books, a booking being edited, the offers of new contacts written down.
class BookingEditorTest : public ::testing::Test {
  protected:
    // The callback captures this and writes to offered, which is constructed after editor_, so it
    // may run only once the whole fixture exists.
    BookingEditorTest()
        : asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_),
          books_(MakeShopBooks()),
          editor_(booking_, *books_, [this](Account& books, Contact contact) {
              EXPECT_EQ(&books, books_.get());
              offered.push_back(std::move(contact));
          }) {}

    // What the fields hold when OK is pressed.
    static Booking Entry(std::string id, std::string contact, std::string bank,
                         std::string label = "") {
        // Title, Money and PeriodID are the same in each entry, so the cases differ only in the
        // texts passed in.
        return Booking{.ID = std::move(id),
                       .Title = "Verkoop",
                       .ContactID = std::move(contact),
                       .Money = 121,
                       .PeriodID = "2024 Q1 Jan",
                       .Bank = std::move(bank),
                       .Label = std::move(label)};
    }

    // Kept beside scoped_ so that a test can push answers beforehand and read the questions
    // afterwards.
    std::shared_ptr<ScriptedAsker> asker_;
    ScopedAsker scoped_;
    std::shared_ptr<Account> books_;
    // The "old" values show whether Accept wrote to the booking or left it as it was.
    Booking booking_{.ID = "old", .ContactID = "old"};
    BookingEditor editor_;
    std::vector<Contact> offered;
};

TEST_F(BookingEditorTest, ChoicesComeFromTheBooks) {
    const BookingChoices choices = MakeBookingChoices(books_.get(), {});
    EXPECT_EQ(choices.contacts, std::vector<std::string>{"DELTA# Delta Gent"});
    EXPECT_EQ(ListContactID(*books_), choices.contacts);
    // The one booking type comes first and the posts follow in the books' order, so post 0 is
    // found at index 1.
    ASSERT_EQ(choices.ids.size(), 1 + books_->Posts.size());
    EXPECT_EQ(choices.ids[0], "VK# Verkoop");
    EXPECT_EQ(choices.ids[1], books_->Posts[0]->ID + "# " + books_->Posts[0]->Title);
    EXPECT_EQ(choices.banks, std::vector<std::string>{"BE68 5390 0754 7034# Delta"});
    EXPECT_EQ(choices.labels, (std::vector<std::string>{"aankoop# factuur", "verkoop# factuur",
                                                        "bank# rekening uittreksel"}));
    // Without books only the program's labels are offered.
    const BookingChoices none = MakeBookingChoices(nullptr, {ColorLabel{"x", "y"}});
    EXPECT_TRUE(none.contacts.empty() && none.ids.empty() && none.banks.empty());
    EXPECT_EQ(none.labels, std::vector<std::string>{"x# y"});
}

TEST_F(BookingEditorTest, ContactFillsABlankBankBox) {
    // With a second account the last one differs from the first, so the expected number shows
    // which of the two is taken.
    auto second = Bank{.ID = "2", .Number = "BE71 0961 2345 6769"};
    books_->Contacts[0]->Banks.push_back(second);
    const struct {
        std::string contact, bank;
        std::optional<std::string> filled;
    } cases[] = {
        {"DELTA# Delta Gent", "", "BE71 0961 2345 6769"},  // its last account
        {"delta", "  ", "BE71 0961 2345 6769"},
        {"DELTA", "BE68", std::nullopt},
        {"NEWCO", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor_.BankOfContact(c.contact, c.bank), c.filled) << c.contact;
}

TEST_F(BookingEditorTest, BankNumberIsPrintedAndNamesItsContact) {
    // In a fill the bank text comes first and the contact second; nullopt leaves that box alone.
    // The second case is already in printed form, so only the contact is filled, and in the fourth
    // the contact box holds OTHER, which is not overwritten.
    const struct {
        std::string bank, contact;
        Fill fill;
    } cases[] = {
        {"be68539007547034", "", {std::string(kDeltaBank), "DELTA"}},
        {"BE68 5390 0754 7034", "", {std::nullopt, "DELTA"}},
        {"be68539007547034# Delta", "", {std::string(kDeltaBank), "DELTA"}},
        {"be68539007547034", "OTHER", {std::string(kDeltaBank), std::nullopt}},
        {"BE71 0961 2345 6769", "", {}},  // valid, nobody's
        {"BE00 1234", "", {}},            // invalid, as typed
        {"   ", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor_.BankChanged(c.bank, c.contact), c.fill) << c.bank;
}

TEST_F(BookingEditorTest, OkCutsChoicesBackToTheirIDs) {
    // The ID and the contact are cut at the "#" and the bank number is regrouped into its printed
    // form, but the label keeps its whole text because the "#" belongs to it.
    EXPECT_EQ(editor_.Accept(Entry("VK# Verkoop", "DELTA# Delta Gent", "be68539007547034",
                                   "bank# rekening uittreksel")),
              BookingAccepted::Stored);
    EXPECT_EQ(booking_.ID, "VK");
    EXPECT_EQ(booking_.ContactID, "DELTA");
    EXPECT_EQ(booking_.Bank, kDeltaBank);
    EXPECT_EQ(booking_.Label, "bank# rekening uittreksel");
    EXPECT_EQ(booking_.Money, 121);
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(asker_->Asked().empty());
}

TEST_F(BookingEditorTest, WrongBankNumberIsStoredOnlyOnYes) {
    // The answer no must leave both the booking and the books untouched, and the question must
    // have been put exactly once.
    asker_->Push(false);
    EXPECT_EQ(editor_.Accept(Entry("VK", "DELTA", "BE00 1234")), BookingAccepted::WrongBank);
    EXPECT_EQ(booking_.ID, "old");
    EXPECT_FALSE(books_->IsChanged());
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_TRUE(asker_->Asked()[0].starts_with("Confirm: ")) << asker_->Asked()[0];
    EXPECT_TRUE(asker_->Asked()[0].ends_with("\nStore wrong number: BE00 1234"))
        << asker_->Asked()[0];
    // The same entry with the answer yes is stored with the bank number as typed, not regrouped.
    asker_->Push(true);
    EXPECT_EQ(editor_.Accept(Entry("VK", "DELTA", "BE00 1234")), BookingAccepted::Stored);
    EXPECT_EQ(booking_.Bank, "BE00 1234");
    EXPECT_TRUE(books_->IsChanged());
}

TEST_F(BookingEditorTest, UnknownValidContactIsOffered) {
    const struct {
        std::string contact, bank;
        bool offered;
    } cases[] = {
        {"NEWCO", "be68539007547034", true},
        {"NEWCO2", "", true},
        {"delta", "", false},                  // known in other letters
        {"ABCDEFGHIJKLMNOPQRSTU", "", false},  // 21 characters: no ID
        {"NEW CO", "", false},
        {"", "", false},
    };
    // Each case is stored, whether or not a contact is offered: the offer never decides the
    // result. The contact also stays as typed, so "delta" is not rewritten to DELTA.
    for (const auto& c : cases) {
        // The callback only appends, so without clearing, the offers of earlier cases would be
        // counted again.
        offered.clear();
        EXPECT_EQ(editor_.Accept(Entry("VK", c.contact, c.bank)), BookingAccepted::Stored);
        EXPECT_EQ(booking_.ContactID, c.contact);
        EXPECT_EQ(offered.size(), c.offered ? 1u : 0u) << c.contact;
    }
    offered.clear();
    (void)editor_.Accept(Entry("VK", "NEWCO", "be68539007547034"));
    // An offered contact takes the typed ID as its title too, and a bank number in the entry
    // becomes its single account with ID 1, in printed form.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].ID, "NEWCO");
    EXPECT_EQ(offered[0].Title, "NEWCO");
    ASSERT_EQ(offered[0].Banks.size(), 1u);
    EXPECT_EQ(offered[0].Banks[0].ID, "1");
    EXPECT_EQ(offered[0].Banks[0].Number, kDeltaBank);
    offered.clear();
    (void)editor_.Accept(Entry("VK", "NEWCO2", ""));
    // A blank bank box gives a contact without accounts, not one with an empty number.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].Banks.empty());
}

}  // namespace
}  // namespace kestrel
