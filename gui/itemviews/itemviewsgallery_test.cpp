// A table and a tree to look at (a look-only test): a frozen column that stays while the rest is
// scrolled sideways, alternating rows, a row a styler paints red, the selection, row images,
// check boxes and the sort mark; a lazy tree with icons.

#include <memory>
#include <set>
#include <string>

#include "gui/containers/boxlayout.h"
#include "gui/core/testing_test.h"
#include "gui/itemviews/tableview.h"
#include "gui/itemviews/treeview.h"

namespace gui {
namespace {

using testing::GuiTest;

// One object offers cells, sort state, check boxes, images and styling, each through its own
// interface. Sort is left to SorterBase, which records the column and order and publishes the
// change; cells are computed from the row index, so sorting moves the mark but not the rows.
class GalleryModel : public TableModelBase,
                     public SorterBase,
                     public ItemChecker,
                     public ImageProvider,
                     public CellStyler {
  public:
    int RowCount() const override { return 40; }
    // The columns differ in kind to show how each is drawn: text, a number, a truth value, then
    // text again. Row 2 gives "Booking 2", 1234.5 * 3 = 3703.5 and false, since only rows
    // divisible by 3 count as paid.
    data::Value Value(int row, int col) const override {
        switch (col) {
            case 0:
                return "Booking " + std::to_string(row);
            case 1:
                return 1234.5 * (row + 1);
            case 2:
                return row % 3 == 0;
            default:
                return "Column " + std::to_string(col) + ", row " + std::to_string(row);
        }
    }
    bool Checked(int row) const override { return checks.contains(row); }
    data::Status SetChecked(int row, bool checked) override {
        // Both arms are cast to void because insert and erase return different types, which the
        // conditional operator would not accept. The set makes checking a row twice harmless.
        checked ? (void)checks.insert(row) : (void)checks.erase(row);
        return {};
    }
    PropertyValue Image(int row) const override {
        return std::string(row % 2 ? "C:\\windows\\notepad.exe" : "C:\\windows");
    }
    void StyleCell(CellStyle& style) override {
        // Only the row is tested, so each cell styled in row 4 turns red. Row 4 is neither checked
        // at the start nor made current below, which keeps the effects apart.
        if (style.Row() == 4) style.BackgroundColor = RGB(255, 120, 120);
    }
    std::set<int> checks{1, 2, 5};
};

class FolderNode : public TreeItem, public Imager {
  public:
    FolderNode(std::string text, FolderNode* parent, int depth)
        : text_(std::move(text)), parent_(parent), depth_(depth) {}
    std::string Text() const override { return text_; }
    TreeItem* Parent() const override { return parent_; }
    // Answered from the depth alone, so asking for the count creates no nodes. A root has depth 2,
    // its children 1, and the leaves 0.
    int ChildCount() const override { return depth_ > 0 ? 3 : 0; }
    // The three children are made together on the first call and kept, so later calls return the
    // same pointers. The list is mutable because this happens in a const method. An index outside
    // 0 to 2 gives null.
    TreeItem* ChildAt(int index) const override {
        if (children_.empty())
            for (int i = 0; i < 3; ++i)
                children_.push_back(
                    std::make_unique<FolderNode>(text_ + " " + std::to_string(i + 1),
                                                 const_cast<FolderNode*>(this), depth_ - 1));
        return index >= 0 && index < 3 ? children_[index].get() : nullptr;
    }
    PropertyValue Image() const override {
        return std::string(depth_ > 0 ? "C:\\windows" : "C:\\windows\\notepad.exe");
    }

  private:
    std::string text_;
    // Not owned: the parent owns this node through children_ and so outlives it. Null for a root.
    FolderNode* parent_;
    int depth_;
    mutable std::vector<std::unique_ptr<FolderNode>> children_;
};

class LazyFolders : public TreeModelBase {
  public:
    LazyFolders() {
        for (const char* name : {"Documents", "Mail", "Diary"})
            roots_.push_back(std::make_unique<FolderNode>(name, nullptr, 2));
    }
    bool LazyPopulation() const override { return true; }
    TreeItem* RootAt(int index) const override { return roots_.at(index).get(); }
    int RootCount() const override { return 3; }

  private:
    std::vector<std::unique_ptr<FolderNode>> roots_;
};

TEST_F(GuiTest, ItemViewsGallery) {
    if (!testing::Looking()) GTEST_SKIP() << "look only";
    FormBase form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(BoxLayout::NewHBoxLayout()));
    auto* tree = *TreeView::New(*form.ClientComposite());
    auto folders = std::make_shared<LazyFolders>();
    ASSERT_TRUE(tree->SetModel(folders));
    auto* table = *TableView::New(*form.ClientComposite());
    const char* names[] = {"Name", "Amount", "Paid", "Note", "More", "Last"};
    for (int i = 0; i < 6; ++i) {
        auto column = TableViewColumn::New();
        column->SetName(names[i]);
        // The widths add up to 110 + 5 * 120 = 710, while the tree shares the 900 wide form, so
        // that the table has columns to scroll.
        ASSERT_TRUE(column->SetWidth(i == 0 ? 110 : 120));
        if (i == 1) {
            ASSERT_TRUE(column->SetAlignment(AlignFar));
        }
        ASSERT_TRUE(column->SetFrozen(i == 0));
        ASSERT_TRUE(table->Columns().Add(column));
    }
    auto model = std::make_shared<GalleryModel>();
    ASSERT_TRUE(table->SetModel(model));
    table->SetCheckBoxes(true);
    table->SetAlternatingRowBGColor(RGB(235, 242, 250));
    ASSERT_TRUE(model->Sort(1, data::SortDescending));
    ASSERT_TRUE(table->SetCurrentIndex(2));
    ASSERT_TRUE(form.SetBounds({20, 20, 900, 420}));
    form.Show();
    ASSERT_TRUE(tree->SetExpanded(folders->RootAt(0), true));
    // Walking down creates the nodes on the way: this is "Documents 2 3", a leaf two levels below
    // the root expanded above.
    ASSERT_TRUE(tree->SetCurrentItem(folders->RootAt(0)->ChildAt(1)->ChildAt(2)));
    // Scrolled sideways: the frozen part stays.
    ::SendMessageW(table->NormalListView(), LVM_SCROLL, 60, 0);
    (void)tree->SetFocus();  // the table shows its selection without focus
    testing::KeepUpForLooking();
}

}  // namespace
}  // namespace gui
