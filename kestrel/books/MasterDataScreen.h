#pragma once
// The table screens of the books' master data (booking types, contacts, colour labels, posts):
// one table view over a master-data table with its context menu, the Insert and Delete keys,
// Edit on a double click, header sorting where the table sorts, and the comment pane below it
// where the table has one. The rules are the table's; the screen shows them. The page it is
// built into owns it. GUI thread.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "gui/controls/textedit.h"
#include "gui/core/container.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/books/ColumnLook.h"
#include "kestrel/books/TableViewModel.h"
#include "kestrel/books/core/MasterRows.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// How one screen looks: its view's fixed settings and what its menu adds.
struct MasterScreenLook {
    std::string viewName;
    std::span<const ColumnLook> columns;
    bool columnsOrderable = false;
    bool lastColumnStretched = false;
    bool programFont = false;
    gui::decl::Size minSize;
    // The comment pane built below the table (empty: none, or one bound later).
    std::string commentName;
    // A Find entry after Delete, when given.
    std::function<void()> find;
    // A Help entry after a separator, when given.
    std::vector<std::string> help;
};

// The table view's model over the master-data table.
using MasterViewModel = TableViewModel<MasterRows>;

class MasterDataScreen : public std::enable_shared_from_this<MasterDataScreen> {
  public:
    // `windows` give the table's font and its help's services.
    [[nodiscard]] static data::Result<MasterDataScreen*> BuildInto(
        WindowServices windows, gui::ContainerBase& page, std::unique_ptr<MasterRows> table,
        MasterScreenLook look);

    MasterDataScreen(WindowServices windows, std::unique_ptr<MasterRows> table,
                     MasterScreenLook look);
    MasterDataScreen(const MasterDataScreen&) = delete;
    MasterDataScreen& operator=(const MasterDataScreen&) = delete;

    MasterRows& Table() { return *table_; }
    gui::TableView* View() const { return view_.Get(); }
    gui::TextEdit* Comment() const { return comment_.Get(); }
    // A comment pane made elsewhere shows and edits the current row's comment.
    void BindComment(gui::TextEdit& comment);

    // The commands of the context menu and the keys, on the view's current row.
    void Edit();
    void Insert();
    void Delete();
    // The key-release handler: Insert and Delete, nothing else.
    void KeyUp(std::uint16_t key);

    // Tells when the table listed its rows again (other books, a deletion of posts).
    data::Subscription SubscribeRowsReset(std::function<void()> callback) {
        return table_->SubscribeRowsReset(std::move(callback));
    }

    // The page is going: the view lets go of the table.
    void Dispose();

  private:
    std::vector<gui::decl::MenuItem> Menu();
    std::vector<gui::decl::Widget> Description();
    void Built();
    int CurrentRow() const;
    void ShowCurrentRow(int row);
    void ShowComment();
    void CommentEdited();

    WindowServices windows_;
    std::unique_ptr<MasterRows> table_;
    MasterScreenLook look_;
    std::shared_ptr<MasterViewModel> viewModel_;
    gui::TableView* viewSlot_ = nullptr;
    gui::TextEdit* commentSlot_ = nullptr;
    gui::WeakRef<gui::TableView> view_;
    gui::WeakRef<gui::TextEdit> comment_;
    std::vector<data::Subscription> follow_;
};

}  // namespace kestrel
