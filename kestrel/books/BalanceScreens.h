#pragma once
// The two money views of the books: the balance table on the Balance tab and the bank-account
// table on the Bills tab's Bank page, both read-only, over the program's balance model. Each is
// owned by the page it is built into. GUI thread.

#include <memory>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "gui/core/container.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/itemviews.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/books/core/BalanceTables.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// A table view's model over rows that a books model lists: their texts and colours, and the
// views told when they are listed again. `Rows` is BalanceTableModel or BankTableModel.
template <class Rows>
class MoneyViewModel final : public gui::TableModelBase, public gui::CellStyler {
  public:
    explicit MoneyViewModel(Rows& rows)
        : rows_(rows), reset_(rows.SubscribeRowsReset([this] { PublishRowsReset(); })) {}

    int RowCount() const override { return rows_.RowCount(); }
    data::Value Value(int row, int column) const override;
    void StyleCell(gui::CellStyle& style) override;
    // The view no longer follows the rows.
    void Stop() { reset_ = {}; }

  private:
    Rows& rows_;
    data::Subscription reset_;
};

// One money table built into a page, which owns it.
template <class Rows>
class MoneyScreen {
  public:
    explicit MoneyScreen(Rows& rows) : model_(std::make_shared<MoneyViewModel<Rows>>(rows)) {}
    MoneyScreen(const MoneyScreen&) = delete;
    MoneyScreen& operator=(const MoneyScreen&) = delete;

    gui::TableView* View() const { return view_.Get(); }
    void Dispose() { model_->Stop(); }

  protected:
    // Builds the table into the page, which then owns the screen.
    template <class Screen>
    static data::Result<Screen*> Build(WindowServices windows, gui::ContainerBase& page, Rows& rows,
                                       const char* name,
                                       std::vector<gui::decl::TableViewColumn> columns,
                                       std::vector<gui::decl::MenuItem> menu);

  private:
    std::shared_ptr<MoneyViewModel<Rows>> model_;
    gui::TableView* viewSlot_ = nullptr;
    gui::WeakRef<gui::TableView> view_;
};

class BalanceScreen : public MoneyScreen<BalanceTableModel> {
  public:
    // The "BalanceTableView" of the model's balance, with the one entry "No actions"; `windows`
    // give the font and the note.
    [[nodiscard]] static data::Result<BalanceScreen*> BuildInto(WindowServices windows,
                                                                gui::ContainerBase& page,
                                                                BalanceTableModel& model);
    using MoneyScreen::MoneyScreen;
};

class BankScreen : public MoneyScreen<BankTableModel> {
  public:
    // The "BankTableView" of the model's accounts; its menu: "Filter" (no effect yet) and "Help".
    // `windows` outlive the page.
    [[nodiscard]] static data::Result<BankScreen*> BuildInto(WindowServices windows,
                                                             gui::ContainerBase& page,
                                                             BankTableModel& model);
    using MoneyScreen::MoneyScreen;
};

}  // namespace kestrel
