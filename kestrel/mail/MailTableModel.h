#pragma once
// The Email tab's mail list: the rows of the folder shown, narrowed by the search, in the order of
// the sorted column. The rows share the engine's mails, so a mail that left its folder stays
// readable until the rows are built again. GUI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/mail/core/MailListRows.h"
#include "kestrel/mail/core/MailListSort.h"

namespace kestrel {

class MailTableModel : public gui::TableModelBase,
                       public gui::Sorter,
                       public gui::ImageProvider,
                       public gui::CellStyler {
  public:
    // `lastUsed` gives the settings' last-used mail, which a sort makes current again.
    explicit MailTableModel(std::function<MailLastUsed()> lastUsed);

    // The view whose current row a sort keeps; null for none.
    void SetView(gui::TableView* view) { view_ = view; }

    // Shows the folder's mails (null: none) that pass the search, sorted as before.
    void Show(mail::MailMap* folder, const mail::MailSearch& search,
              const mail::MailFilters* views);
    const std::vector<mail::MailRef>& Rows() const { return rows_; }
    // The mail of a row; null outside the rows.
    mail::MailRef MailAt(int row) const;
    // The row of the mail or of one of the same message ID; -1 when it is not listed.
    int RowOf(const mail::Mail& mail) const;

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;
    void StyleCell(gui::CellStyle& style) override;
    bool ColumnSortable(int col) const override { return col >= 0 && col < mail::kMailColumnCount; }
    data::Status Sort(int col, data::SortOrder order) override;
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override { return order_; }
    int SortedColumn() const override { return column_; }

  private:
    std::function<MailLastUsed()> lastUsed_;
    gui::TableView* view_ = nullptr;
    mail::MailMap* folder_ = nullptr;
    std::vector<mail::MailRef> rows_;
    gui::EventPublisher sortChanged_;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;
};

}  // namespace kestrel
