// The booking dialog over real windows: the Shop books current, the boxes typed into by the
// messages a user's typing sends, scripted answers to its questions and the offers of a new
// contact written down.

#include "kestrel/books/BookingDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Format.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/widgettree_test.h"
#include "kestrel/books/DialogSteps_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {
namespace {

using gui::testing::All;

// The dialog's boxes in the order of their rows.
struct Fields {
    explicit Fields(gui::Dialog& dialog) : dialog(dialog) {
        auto combos = All<gui::ComboBox>(dialog);
        auto lines = All<gui::LineEdit>(dialog);
        if (combos.size() == 4) {
            contact = combos[0];
            id = combos[1];
            bank = combos[2];
            label = combos[3];
        }
        auto numbers = All<gui::NumberEdit>(dialog);
        if (numbers.size() == 1) money = numbers[0];
        if (lines.size() >= 3) {
            title = lines[lines.size() - 3];
            period = lines[lines.size() - 2];
            document = lines[lines.size() - 1];
        }
    }
    bool Complete() const {
        return contact && id && bank && label && title && period && document && money;
    }
    // The edit a user types into: the box's own edit, else the window itself.
    static HWND EditOf(HWND window) {
        const std::vector<HWND> edits = testing::ChildrenOfClass(window, "Edit");
        return edits.empty() ? window : edits.front();
    }
    // Typed with the caret in the window's edit, as keys type it.
    static void TypeKeys(HWND window, std::string_view text) {
        const HWND edit = EditOf(window);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);  // what is there is typed over
        testing::TypeInto(edit, text);
    }
    void Click(std::string_view text) const { gui::testing::ClickButton(dialog, text); }
    static void Type(gui::ComboBox* box, std::string_view text) { ASSERT_TRUE(box->SetText(text)); }
    bool Open() const { return ::IsWindowVisible(dialog.Handle()) && dialog.Result() == 0; }

    gui::Dialog& dialog;
    gui::ComboBox *contact = nullptr, *id = nullptr, *bank = nullptr, *label = nullptr;
    gui::LineEdit *title = nullptr, *period = nullptr, *document = nullptr;
    gui::NumberEdit* money = nullptr;
};

class BookingDialogTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        AccountRegistry().Clear();
        books_ = MakeShopBooks();
        AccountRegistry().SetCurrent(books_);
        booking_ = books_->NewBooking("2024 Q1 Jan", "");
    }
    void TearDown() override {
        AccountRegistry().SetCurrent(nullptr);
        AccountRegistry().Clear();
        GuiTest::TearDown();
    }

    int Run(const std::function<void(const Fields&)>& steps) {
        BookingDialog dialog({kestrelSettings(), InstalledBooksAsker()}, booking_, *books_,
                             InstalledBooksServices().gui,
                             [this](Account&, Contact contact) { offered.push_back(contact); });
        return testing::RunDialogSteps<Fields>(
            [&](std::function<void(gui::Dialog&)> started) { return dialog.Run(started); }, steps);
    }

    data::ScopedClock clock_{[] { return ShopDay(6, 15); }};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    ScopedAsker scoped_{asker_};
    std::shared_ptr<Account> books_;
    Booking booking_;
    std::vector<Contact> offered;
};

TEST_F(BookingDialogTest, BankNumberIsPrintedAndFillsTheContact) {
    const int result = Run([](const Fields& fields) {
        EXPECT_EQ(fields.dialog.Text(), "Booking");
        EXPECT_EQ(fields.period->Text(), "2024 Q1 Jan");
        Fields::Type(fields.bank, "be68539007547034");
        EXPECT_EQ(fields.bank->Text(), kDeltaBank);
        EXPECT_EQ(fields.contact->Text(), "DELTA");
        Fields::Type(fields.id, "VK# Verkoop");
        fields.Click("OK");
        EXPECT_FALSE(fields.Open());
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    EXPECT_EQ(booking_.ID, "VK");
    EXPECT_EQ(booking_.ContactID, "DELTA");
    EXPECT_EQ(booking_.Bank, kDeltaBank);
    EXPECT_EQ(booking_.PeriodID, "2024 Q1 Jan");
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_TRUE(offered.empty());
}

TEST_F(BookingDialogTest, ContactFillsTheEmptyBank) {
    (void)Run([](const Fields& fields) {
        Fields::Type(fields.contact, "delta# Delta Gent");
        EXPECT_EQ(fields.bank->Text(), kDeltaBank);
    });
    EXPECT_EQ(booking_.ContactID, "");  // cancelled: nothing written
    EXPECT_FALSE(books_->IsChanged());
}

TEST_F(BookingDialogTest, NewContactIsOfferedAndTheBookingKeepsIt) {
    const int result = Run([](const Fields& fields) {
        Fields::Type(fields.id, "VK");
        Fields::Type(fields.contact, "NEWCO");
        Fields::Type(fields.bank, "BE71 0961 2345 6769");
        fields.Click("OK");
    });
    EXPECT_EQ(result, gui::DlgCmdOK);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].ID, "NEWCO");
    EXPECT_EQ(offered[0].Title, "NEWCO");
    ASSERT_EQ(offered[0].Banks.size(), 1u);
    EXPECT_EQ(offered[0].Banks[0].ID, "1");
    EXPECT_EQ(offered[0].Banks[0].Number, "BE71 0961 2345 6769");
    EXPECT_EQ(booking_.ContactID, "NEWCO");
}

// Regression: a new contact typed was only offered when OK came with the caret still in the
// Contact box. Typed as keys, it is offered wherever the focus is at OK; a name that is not an ID
// (one word of letters, digits and "_", at most 20 long) is kept on the booking without an offer.
TEST_F(BookingDialogTest, ATypedNewContactIsOfferedWhateverHasTheFocusAtOK) {
    enum class Focus { Contact, Money, Title, Bank, OK };
    const struct {
        const char* typed;
        Focus focus;
        bool offered;
    } cases[] = {
        {"KlantTwee", Focus::Contact, true},
        {"KlantTwee", Focus::Money, true},
        {"KlantTwee", Focus::Title, true},
        {"Klant_2", Focus::Bank, true},
        {"KlantDrie", Focus::OK, true},  // as a mouse click takes it
        {"klant", Focus::Money, true},
        {"delta", Focus::Money, false},  // known, in other letters
        {"Klant Twee", Focus::Money, false},
        {"Klant één", Focus::Title, false},
        {"Café Noël", Focus::Contact, false},
        {"K123456789012345678901", Focus::Money, false},  // 22 characters
    };
    for (const auto& c : cases) {
        offered.clear();
        booking_ = books_->NewBooking("2024 Q1 Jan", "");
        const int result = Run([&](const Fields& fields) {
            Fields::Type(fields.id, "VK");
            Fields::TypeKeys(fields.contact->Handle(), c.typed);
            switch (c.focus) {
                case Focus::Contact:
                    break;
                case Focus::Money:
                    ::SetFocus(Fields::EditOf(fields.money->Handle()));
                    break;
                case Focus::Title:
                    ::SetFocus(fields.title->Handle());
                    break;
                case Focus::Bank:
                    ::SetFocus(Fields::EditOf(fields.bank->Handle()));
                    break;
                case Focus::OK:
                    for (gui::PushButton* button : All<gui::PushButton>(fields.dialog)) {
                        if (button->Text() == "OK") ::SetFocus(button->Handle());
                    }
                    break;
            }
            fields.Click("OK");
        });
        EXPECT_EQ(result, gui::DlgCmdOK) << c.typed;
        EXPECT_EQ(booking_.ContactID, c.typed);
        ASSERT_EQ(offered.size(), c.offered ? 1u : 0u) << c.typed;
        if (c.offered) {
            EXPECT_EQ(offered[0].ID, c.typed);
            EXPECT_EQ(offered[0].Title, c.typed);
        }
    }
}

// The program's own offer: the contact dialog comes up over the booking dialog, and its OK adds
// the contact to the books, also when the focus had left the Contact box.
TEST_F(BookingDialogTest, TheOfferedContactJoinsTheBooksOnItsOK) {
    const std::size_t before = books_->Contacts.size();
    data::Result<bool> result = false;
    testing::RunInsideForm([&] {
        testing::WindowDriver driver(
            {{"Contact", [](HWND dialog) { testing::Press(dialog, IDOK); }}});
        result = RunBookingDialog(InstalledBooksServices(), booking_, [](gui::Dialog& shown) {
            shown.Synchronize([&shown] {
                const Fields fields(shown);
                ASSERT_TRUE(fields.Complete());
                Fields::Type(fields.id, "VK");
                Fields::TypeKeys(fields.contact->Handle(), "KlantTwee");
                ::SetFocus(Fields::EditOf(fields.money->Handle()));
                fields.Click("OK");
                if (fields.Open()) shown.Cancel();
            });
        });
        EXPECT_EQ(driver.Missed(), 0);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    EXPECT_EQ(booking_.ContactID, "KlantTwee");
    ASSERT_EQ(books_->Contacts.size(), before + 1);
    EXPECT_EQ(books_->Contacts.Items().back()->ID, "KlantTwee");
    EXPECT_NE(books_->ContactByID("klanttwee"), nullptr);
}

// The amount is read with the user's separators as typed, and the field shows what is stored.
TEST_F(BookingDialogTest, MoneyIsTypedWithTheUsersSeparators) {
    const struct {
        char16_t decimal, group;
        const char* typed;
        const char* shown;  // the field's text while typing, before OK
        double stored;
    } cases[] = {
        {u',', u'.', "121,50", "121,50", 121.5},    // Belgium
        {u',', u'.', "1.121,5", "1121,5", 1121.5},  // a typed group mark is left out
        {u'.', u',', "121.50", "121.50", 121.5},    // the United States
        {u'.', u',', "121,50", "12150", 12150},     // the comma is no decimal mark there
    };
    const data::NumberSeparators users = data::GetNumberSeparators();
    for (const auto& c : cases) {
        data::SetNumberSeparators(c.decimal, c.group);
        booking_ = books_->NewBooking("2024 Q1 Jan", "");
        const int result = Run([&](const Fields& fields) {
            Fields::Type(fields.id, "VK");
            Fields::TypeKeys(fields.money->Handle(), c.typed);
            const std::string text = testing::WindowText(Fields::EditOf(fields.money->Handle()));
            EXPECT_TRUE(text.starts_with(c.shown)) << c.typed << ": " << text;
            EXPECT_DOUBLE_EQ(fields.money->Value(), c.stored) << c.typed;
            fields.Click("OK");
        });
        EXPECT_EQ(result, gui::DlgCmdOK) << c.typed;
        EXPECT_DOUBLE_EQ(booking_.Money, c.stored) << c.typed;
    }
    data::SetNumberSeparators(users.decimalUnit, users.groupUnit);
}

TEST_F(BookingDialogTest, NoToTheWrongNumberKeepsTheDialogOpenOnTheBank) {
    asker_->Push(false);
    const int result = Run([](const Fields& fields) {
        Fields::Type(fields.id, "VK");
        Fields::Type(fields.bank, "BE00 1234");
        fields.Click("OK");
        EXPECT_TRUE(fields.Open());
        // The editable box's own edit takes the focus.
        HWND focus = ::GetFocus();
        EXPECT_TRUE(focus == fields.bank->Handle() || ::IsChild(fields.bank->Handle(), focus));
    });
    EXPECT_EQ(result, gui::DlgCmdCancel);
    EXPECT_EQ(asker_->Asked().size(), 1u);
    EXPECT_EQ(booking_.ID, "");
    EXPECT_FALSE(books_->IsChanged());
}

TEST_F(BookingDialogTest, BookingDialogShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    booking_.ID = "VK";
    booking_.Title = "Verkoop";
    booking_.ContactID = "DELTA";
    booking_.Money = 121;
    booking_.Bank = std::string(kDeltaBank);
    booking_.Label = "verkoop# factuur";
    booking_.Document = "2024\\Q1\\Jan\\invoice-42.pdf";
    (void)Run([](const Fields&) { gui::testing::KeepUpForLooking(); });
}

}  // namespace
}  // namespace kestrel
