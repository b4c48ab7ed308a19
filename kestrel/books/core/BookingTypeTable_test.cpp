/*
 * Tests the booking-type table and the rules of its dialog against a small set of shop books. A
 * fixture makes those books current, gives the table a dialog that the test scripts, and collects
 * the questions asked. The table tests drive sorting and the commands, then read back both the
 * rows and the books' own list. The editor tests reuse the fixture but build the editor directly,
 * so the scripted dialog plays no part in them. The books start with one booking type, VK, which
 * the expected rows build on.
 */
#include "kestrel/books/core/BookingTypeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/books/core/BookingTypeEditor.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/books/core/ShopBooks_test.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// The Shop books current, a booking-type table whose dialog the test answers: `enter` edits the
// record as the user would, `ok` says how the dialog ends.
class BookingTypeTableTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so the asker is in place before the books
    // and the table exist. The dialog callback captures the fixture and reads `dialogs`, `enter`
    // and `ok`, which are declared after the table; that works because it uses them when a command
    // opens the dialog. The books become current last, once the table is there to hear of it.
    BookingTypeTableTest()
        : asker_(std::make_shared<ScriptedAsker>()),
          scoped_(asker_),
          books_(MakeShopBooks()),
          table_(AccountRegistry(), [this](BookingType& type) -> data::Result<bool> {
              ++dialogs;
              if (enter) enter(type);
              return ok;
          }) {
        ReloadAccount(AccountRegistry(), books_);
    }
    // The body runs before the members are destroyed, so the table still exists while its books
    // are taken away. The registry outlives the fixture and would otherwise carry these books into
    // the next test.
    ~BookingTypeTableTest() override {
        ReloadAccount(AccountRegistry(), nullptr);
        AccountRegistry().Clear();
    }
    // Puts the type into the books' list without Insert or its dialog, so the table has to be told
    // through ResetRows. The reset also leaves the rows sorted: AK added after VK is listed before
    // it.
    void AddType(std::string id, std::string title, std::string contact, std::string label) {
        auto type = std::make_unique<BookingType>();
        type->ID = std::move(id);
        type->Title = std::move(title);
        type->ContactID = std::move(contact);
        type->Label = std::move(label);
        books_->BookingTypes.push_back(std::move(type));
        table_.ResetRows();
    }
    // The first column of the rows in their shown order, joined by blanks, such as "AK VK XX".
    std::string IDs() const {
        std::string ids;
        for (int row = 0; row < table_.RowCount(); ++row)
            ids += (ids.empty() ? "" : " ") + table_.Text(row, 0);
        return ids;
    }

    std::shared_ptr<ScriptedAsker> asker_;
    ScopedAsker scoped_;
    std::shared_ptr<Account> books_;
    BookingTypeTable table_;
    int dialogs = 0;
    bool ok = true;
    std::function<void(BookingType&)> enter;
};

TEST_F(BookingTypeTableTest, CellsAndTheLabelColumnsColours) {
    AddType("AK", "Aankoop", "DELTA", "aankoop# factuur");
    AddType("XX", "Other", "", "nolabel# gone");
    ASSERT_EQ(IDs(), "AK VK XX");
    EXPECT_EQ(table_.Text(0, 1), "Aankoop");
    EXPECT_EQ(table_.Text(0, 2), "aankoop# factuur");
    EXPECT_EQ(table_.Text(0, 3), "DELTA");
    EXPECT_EQ(table_.Text(9, 0), "");
    // The cell holds "aankoop# factuur", yet the label is found by the part before the "#".
    EXPECT_EQ(table_.Colours(0, 2), (CellColours{.text = 200, .background = 11842740}));
    EXPECT_EQ(table_.Colours(0, 1), CellColours{});
    EXPECT_EQ(table_.Colours(2, 2), CellColours{}) << "an unknown label leaves the cell alone";
    // A label whose colour is white colours only the text; of two labels of one ID the later wins.
    books_->Labels.push_back(ColorLabel{"aankoop", "again", 5, ColorLabel::kNoBackground});
    EXPECT_EQ(table_.Colours(0, 2), (CellColours{.text = 5}));
}

// The cases run on one table, each sorting the order the last one left. Titles compare ignoring
// case: alpha, Verkoop, Zeta gives ZZ VK AK, where a plain byte order would put alpha last.
// Contacts compare in natural order, so CONTACT2 comes before contact10, and VK's empty contact
// comes first. The selection follows VK to its new row and does not stay on row 1.
TEST_F(BookingTypeTableTest, SortsTheBooksListAndKeepsTheSelectedType) {
    AddType("AK", "Zeta", "CONTACT2", "b");
    AddType("ZZ", "alpha", "contact10", "A");
    table_.Select(1);  // VK
    const struct {
        int column;
        data::SortOrder order;
        const char* ids;
        int current;
    } cases[] = {{1, data::SortAscending, "ZZ VK AK", 1},
                 {1, data::SortDescending, "AK VK ZZ", 1},
                 {3, data::SortAscending, "VK AK ZZ", 0},
                 {2, data::SortAscending, "VK ZZ AK", 0},
                 {0, data::SortDescending, "ZZ VK AK", 1}};
    for (const auto& c : cases) {
        table_.Sort(c.column, c.order);
        EXPECT_EQ(IDs(), c.ids) << c.column << " " << c.order;
        EXPECT_EQ(table_.CurrentRow(), c.current) << c.column << " " << c.order;
        EXPECT_EQ(books_->BookingTypes[0]->ID, table_.Text(0, 0)) << "the books' own list";
    }
}

// Fault pinned: a descending sort put a type first when the other "did not compare lower", so
// two equal values each came first, which no sort may be given.
TEST_F(BookingTypeTableTest, EqualValuesKeepTheirOrderInBothDirections) {
    AddType("A1", "Same", "", "");
    AddType("A2", "same", "", "");
    AddType("A3", "SAME", "", "");
    // The descending pass starts from A1 A2 A3 VK. VK moves to the front while the three equal
    // titles keep their order; simply reversing the list would give VK A3 A2 A1.
    for (const data::SortOrder order : {data::SortAscending, data::SortDescending}) {
        table_.Sort(1, order);
        EXPECT_EQ(IDs(), order == data::SortAscending ? "A1 A2 A3 VK" : "VK A1 A2 A3");
    }
}

// The scripted dialog changes the title and replaces the two transfers by one, so a cancel has to
// bring back the whole record and not just its plain fields.
TEST_F(BookingTypeTableTest, EditCancelledPutsTheTypeBackAndOkKeepsIt) {
    enter = [](BookingType& type) {
        type.Title = "Changed";
        type.Transfers = data::List<Transfer>({Transfer{50, "400", "700"}});
    };
    ok = false;
    table_.Edit(0);
    EXPECT_EQ(books_->BookingTypes[0]->Title, "Verkoop");
    EXPECT_EQ(books_->BookingTypes[0]->Transfers.size(), 2u);
    ok = true;
    table_.Edit(0);
    // Found by ID here, which also checks that the lookup still leads to the edited record.
    EXPECT_EQ(books_->BookingTypeByID("VK")->Title, "Changed");
    table_.Edit(-1);
    EXPECT_EQ(dialogs, 2) << "no row, no dialog";
}

// Three inserts, of which one counts: OK without an ID, an ID without OK, then both. The new row
// goes to the end, so the list reads VK AK although the IDs sort the other way, and one insertion
// and one change of the current row are reported.
TEST_F(BookingTypeTableTest, InsertAppendsOnOkWithAnIdAndDeleteAsks) {
    std::vector<int> inserted, current;
    auto a = table_.SubscribeRowInserted([&](int row) { inserted.push_back(row); });
    auto b = table_.SubscribeCurrentRow([&](int row) { current.push_back(row); });
    enter = [](BookingType& type) { type.Title = "No ID"; };
    table_.Insert();
    EXPECT_EQ(table_.RowCount(), 1) << "an empty ID is not added";
    enter = [](BookingType& type) { type.ID = "AK"; };
    ok = false;
    table_.Insert();
    ok = true;
    table_.Insert();
    EXPECT_EQ(IDs(), "VK AK");
    EXPECT_EQ(inserted, std::vector<int>{1});
    EXPECT_EQ(current, std::vector<int>{1});
    EXPECT_NE(books_->BookingTypeByID("AK"), nullptr);

    // Clears the mark the insert may have left, so that the change seen below comes from the
    // deletion.
    books_->MarkUnchanged();
    // The first answer refuses, so VK is still row 0 when the second Delete asks the same question
    // again.
    asker_->Push(false);
    table_.Delete(0);
    asker_->Push(true);
    table_.Delete(0);
    EXPECT_EQ(IDs(), "AK");
    EXPECT_EQ(books_->BookingTypeByID("VK"), nullptr);
    EXPECT_TRUE(books_->IsChanged());
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{"Confirm: Delete this BookingType: VK",
                                                         "Confirm: Delete this BookingType: VK"}));
}

// With no books the commands return quietly and open no dialog. The comment pane shows "~" for a
// row that does not exist.
TEST_F(BookingTypeTableTest, WithoutBooksNothingIsListedOrInserted) {
    ReloadAccount(AccountRegistry(), nullptr);
    EXPECT_EQ(table_.RowCount(), 0);
    table_.Insert();
    table_.Edit(0);
    table_.Delete(0);
    table_.Sort(1, data::SortDescending);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(table_.CommentText(0), "~");
}

TEST_F(BookingTypeTableTest, FindOpensTheTypeOfABookingAndNothingForAPost) {
    AddType("AK", "Aankoop", "", "");
    table_.Find(books_->Bookings[1].get());  // booked on post 550
    table_.Find(nullptr);
    EXPECT_EQ(dialogs, 0);
    // AK sorts before VK, so the type this booking names is found at row 1.
    table_.Find(books_->Bookings[0].get());  // VK
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(table_.CurrentRow(), 1);
}

TEST_F(BookingTypeTableTest, CommentPaneShowsAndStoresTrimmedMarkingTheBooks) {
    books_->BookingTypes[0]->Comment = "Sales";
    EXPECT_EQ(table_.CommentText(0), "Sales");
    EXPECT_EQ(table_.CommentText(1), "~");
    // Trimming turns this into the "Sales" already stored, yet the books count as changed.
    table_.CommentChanged(0, "  Sales\n");
    EXPECT_EQ(books_->BookingTypes[0]->Comment, "Sales");
    EXPECT_TRUE(books_->IsChanged()) << "also when the text stayed the same";
}

// ---- The dialog's rules ----

class BookingTypeEditorTest : public BookingTypeTableTest {};

// The cases cover where checking stops and what a post may look like. Rows after a blank one are
// dropped, so 401 to 700 is not stored. A row with one empty post is not blank and fails. "4000 #"
// is cut to "4000 " and its trailing blank breaks the single-word rule, while 999999 is well
// formed but names no post.
TEST_F(BookingTypeEditorTest, TransferRowsUpToTheFirstBlankOneAreCheckedAndStored) {
    const struct {
        std::vector<Transfer> rows;
        const char* warning;  // empty: passes
        std::vector<Transfer> stored;
    } cases[] = {
        {{{21, "411# Te recupereren BTW", "451# Te betalen BTW"}, {100, "", ""}},
         "",
         {{21, "411", "451"}}},
        {{{10, "400", "700"}, {100, "", ""}, {5, "401", "700"}}, "", {{10, "400", "700"}}},
        {{{100, "", ""}}, "", {}},
        {{{100, "400", ""}}, "Note: !Invalid CreditPostID (single word, max 20 long)", {}},
        {{{100, "4000 #", "700"}}, "Note: !Invalid DebitPostID (single word, max 20 long)", {}},
        {{{100, "400", "999999"}}, "Note: !Invalid CreditPostID (unknown Post.ID)", {}},
        {{{100, "999999", "700"}}, "Note: !Invalid DebitPostID (unknown Post.ID)", {}},
    };
    for (const auto& c : cases) {
        auto asker = std::make_shared<ScriptedAsker>();
        BookingType type;
        // A recognisable old row: it must be gone after a pass, even one that stores no rows, and
        // still be there after a failure.
        type.Transfers = data::List<Transfer>({Transfer{1, "x", "y"}});
        // The check takes the rows by reference and may cut their posts, so it gets a copy of the
        // constant case.
        std::vector<Transfer> rows = c.rows;
        const bool passed = TransferValidate(type, rows, books_.get(), *asker);
        EXPECT_EQ(passed, std::string(c.warning).empty()) << c.warning;
        if (passed) {
            ASSERT_EQ(type.Transfers.size(), c.stored.size());
            for (std::size_t i = 0; i < c.stored.size(); ++i) {
                EXPECT_EQ(type.Transfers.Items()[i].DebitPostID, c.stored[i].DebitPostID);
                EXPECT_EQ(type.Transfers.Items()[i].CreditPostID, c.stored[i].CreditPostID);
                EXPECT_EQ(type.Transfers.Items()[i].Percent, c.stored[i].Percent);
            }
        } else {
            EXPECT_EQ(asker->Asked(), std::vector<std::string>{c.warning});
            EXPECT_EQ(type.Transfers.size(), 1u) << "a failure stores nothing";
        }
    }
}

// VK has two transfers, so the blank one is the third row. The test fills that row and empties the
// second, which makes the second the first blank one: Accept keeps one transfer and drops the
// filled row behind it.
TEST_F(BookingTypeEditorTest, WorkingRowsEndInABlankRowAtOneHundredPercent) {
    BookingTypeEditor editor(*books_->BookingTypes[0], books_.get(), *asker_);
    ASSERT_EQ(editor.Rows().size(), 3u);
    EXPECT_TRUE(IsBlankTransfer(editor.Rows()[2]));
    EXPECT_EQ(editor.Rows()[2].Percent, 100);
    editor.Rows()[2] = Transfer{10, "404", "700"};
    editor.Rows()[1].DebitPostID.clear();
    editor.Rows()[1].CreditPostID.clear();
    // An empty function is accepted as a submit that writes no fields.
    EXPECT_TRUE(editor.Accept({}));
    EXPECT_EQ(books_->BookingTypes[0]->Transfers.size(), 1u) << "rows after a blank one go";
}

// The failing cases come first and share one record, so each also relies on the one before having
// put VK back. The passing case comes last because its fields stay in the record.
TEST_F(BookingTypeEditorTest, OkChecksTheTypeAndPutsItBackWhenAcheckFails) {
    BookingType& sales = *books_->BookingTypes[0];
    const struct {
        const char* id;
        const char* warning;
    } cases[] = {{"600", "Note: !Invalid BookingType.ID (already used as Post.ID)"},
                 {"", "Note: !Empty BookingType.ID"},
                 {"V K", "Note: !Invalid BookingType.ID (single word, max 20 long)"},
                 {"VK", ""}};
    for (const auto& c : cases) {
        auto asker = std::make_shared<ScriptedAsker>();
        books_->MarkUnchanged();
        BookingTypeEditor editor(sales, books_.get(), *asker);
        // The submit writes into the same record the editor holds by reference, which is why a
        // failed check has something to undo.
        const bool passed = editor.Accept([&] {
            sales.ID = c.id;
            sales.ContactID = "DELTA# Delta Gent";
            sales.Label = "verkoop# factuur";
        });
        EXPECT_EQ(passed, std::string(c.warning).empty()) << c.id;
        EXPECT_EQ(books_->IsChanged(), passed) << c.id;
        if (passed) {
            EXPECT_EQ(sales.ContactID, "DELTA");
            EXPECT_EQ(sales.Label, "verkoop# factuur") << "a label is stored whole";
        } else {
            EXPECT_EQ(asker->Asked(), std::vector<std::string>{c.warning});
            EXPECT_EQ(sales.ID, "VK");
            EXPECT_EQ(sales.ContactID, "");
        }
    }
    // Another booking type's ID is taken.
    auto asker = std::make_shared<ScriptedAsker>();
    // This type is not in the books' list, so VK belongs to another record and is refused. The
    // last case above kept the same ID without complaint because there the record was VK itself.
    BookingType fresh;
    BookingTypeEditor editor(fresh, books_.get(), *asker);
    EXPECT_FALSE(editor.Accept([&] {
        fresh.ID = "VK";
        fresh.Title = "Again";
    }));
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{
                  "Note: !Invalid BookingType.ID (already used by other BookingType)"});
    EXPECT_TRUE(fresh.ID.empty());
}

TEST_F(BookingTypeEditorTest, ChoiceListsNameIdThenText) {
    const std::vector<std::string> contacts = ContactChoices(books_.get());
    EXPECT_EQ(contacts, std::vector<std::string>{"DELTA# Delta Gent"});
    KestrelSettings settings;
    const std::vector<std::string> labels = LabelChoices(books_.get(), settings);
    // The labels keep the order of the books' list and are not sorted: verkoop stands before bank.
    EXPECT_EQ(labels, (std::vector<std::string>{"aankoop# factuur", "verkoop# factuur",
                                                "bank# rekening uittreksel"}));
    const std::vector<std::string> posts = PostChoices(books_.get());
    ASSERT_EQ(posts.size(), books_->Posts.size());
    EXPECT_EQ(posts[0], "0# " + books_->Posts[0]->Title);
    EXPECT_TRUE(ContactChoices(nullptr).empty());
}

}  // namespace
}  // namespace kestrel
