// Table view columns: titles, alignment, widths, binding to one table, and where their list-view
// columns go.

#include "gui/itemviews/tableviewcolumn.h"

#include <memory>

#include "gui/core/testing_test.h"
#include "gui/itemviews/tableview.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// Gives each test a created form with a layout and one table in its client area. The form is
// disposed before the base class tears down.
class ColumnTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        table = *TableView::New(*form.ClientComposite());
    }
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    // Counts the items of the native header control, so the tests check what the list view really
    // holds and not just what the column list says.
    int PartColumns(HWND part) {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
        return static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    }
    FormBase form;
    TableView* table = nullptr;
};

// Fills the title sources from the weakest to the strongest, so each step must override the one
// before.
TEST(TableViewColumn, TitleEffectiveAndAlignmentOfAnUnboundColumn) {
    auto column = TableViewColumn::New();
    column->SetName("name");
    EXPECT_EQ(column->TitleEffective(), "name");
    column->SetDataMember("member");
    EXPECT_EQ(column->TitleEffective(), "member");
    ASSERT_TRUE(column->SetTitle("Title"));
    EXPECT_EQ(column->TitleEffective(), "Title");
    ASSERT_TRUE(column->SetTitleOverride("Override"));
    EXPECT_EQ(column->TitleEffective(), "Override");
    EXPECT_EQ(column->DataMemberEffective(), "member");
    EXPECT_EQ(column->Format(), "%v");
    EXPECT_EQ(column->Width(), 50);
    EXPECT_TRUE(column->Visible());
    // Moving to AlignFar first matters: on a fresh column, setting AlignDefault would count as no
    // change and leave AlignDefault stored.
    ASSERT_TRUE(column->SetAlignment(AlignFar));
    ASSERT_TRUE(column->SetAlignment(AlignDefault));
    EXPECT_EQ(column->Alignment(), AlignNear);
    ASSERT_TRUE(column->SetFrozen(true));  // unbound: only stored
    EXPECT_TRUE(column->Frozen());
}

// Follows two columns through adding, freezing, moving to another table, hiding and removal,
// checking the native column counts of the parts on the way.
TEST_F(ColumnTest, ListViewColumnsGoToTheirParts) {
    auto a = TableViewColumn::New();
    a->SetName("A");
    ASSERT_TRUE(a->SetWidth(0));
    auto b = TableViewColumn::New();
    b->SetName("B");
    ASSERT_TRUE(table->Columns().Add(a));
    ASSERT_TRUE(table->Columns().Add(b));
    EXPECT_EQ(PartColumns(table->NormalListView()), 2);
    EXPECT_EQ(a->Width(), 100);  // made with width 0: shown 100 wide
    // The move deletes the column from the normal part and stores its live width of 100 over the
    // 0, then inserts it in the frozen part.
    ASSERT_TRUE(a->SetFrozen(true));
    EXPECT_EQ(PartColumns(table->FrozenListView()), 1);
    EXPECT_EQ(PartColumns(table->NormalListView()), 1);

    // A column of a table is refused by another; after removal it can come back.
    FormBase other;
    ASSERT_TRUE(other.Create());
    TableView* second = *TableView::New(*other.ClientComposite());
    EXPECT_EQ(second->Columns().Add(b).error().Message(), "duplicate insert");
    // The test's own shared pointer keeps b alive after the list lets go of it, so the same object
    // can be added to the second table.
    ASSERT_TRUE(table->Columns().Remove(b.get()));
    ASSERT_TRUE(second->Columns().Add(b));
    EXPECT_EQ(b->Table(), second);
    other.Dispose();

    // Hiding keeps the stored width; a hidden column's removal touches no list view.
    ASSERT_TRUE(a->SetWidth(70));
    ASSERT_TRUE(a->SetVisible(false));
    EXPECT_EQ(a->Width(), 70);
    // Column a was the only frozen one, so hiding it takes the frozen part from one native column
    // to none.
    EXPECT_EQ(PartColumns(table->FrozenListView()), 0);
    ASSERT_TRUE(table->Columns().RemoveAt(0));
    EXPECT_EQ(table->Columns().Len(), 0);
    EXPECT_EQ(a->Table(), nullptr);
}

// Disposing of the table must clear the back pointer of a column that is still held elsewhere; the
// setter then stops after storing and sends no message.
TEST_F(ColumnTest, ColumnsOutliveTheirTableUnbound) {
    auto a = TableViewColumn::New();
    ASSERT_TRUE(table->Columns().Add(a));
    table->Dispose();
    EXPECT_EQ(a->Table(), nullptr);
    ASSERT_TRUE(a->SetWidth(80));  // only stored
    EXPECT_EQ(a->Width(), 80);
}

}  // namespace
}  // namespace gui
