/*
 * Keeps the table's mails in one vector that Show fills, Sort orders and the cell, icon and style
 * calls read by row. Show ends in Sort with the stored column and order, so a new folder or search
 * keeps the chosen sorting. Both publish a rows reset after changing the vector, since row numbers
 * held from before may then mean other mails.
 */
#include "kestrel/mail/MailTableModel.h"

#include <utility>

#include "data/Format.h"
#include "data/Time.h"
#include "gui/graphics/color.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/mail/core/MailFiles.h"

namespace kestrel {

namespace {

// A Windows colour value (0x00BBGGRR) as the toolkit's colour.
gui::Color MailToolkitColour(std::uint32_t value) {
    // The lowest byte is red: 0x0080FFFF gives red 255, green 255, blue 128.
    return gui::RGB(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

MailTableModel::MailTableModel(std::function<MailLastUsed()> lastUsed)
    : lastUsed_(std::move(lastUsed)) {}

void MailTableModel::Show(mail::MailMap* folder, const mail::MailSearch& search,
                          const mail::MailFilters* views) {
    folder_ = folder;
    rows_ = folder ? mail::MailListRows(*folder, search, views) : std::vector<mail::MailRef>{};
    // The view hears of the new rows before Sort asks for its current index, which Sort looks up
    // in these rows.
    PublishRowsReset();
    (void)Sort(column_, order_);
}

mail::MailRef MailTableModel::MailAt(int row) const {
    return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

int MailTableModel::RowOf(const mail::Mail& mail) const {
    const auto row = mail::RowOfMail(rows_, mail);
    return row ? static_cast<int>(*row) : -1;
}

data::Value MailTableModel::Value(int row, int col) const {
    const mail::MailRef mail = MailAt(row);
    // The column check also guards the cast to MailColumn below.
    if (!mail || !ColumnSortable(col)) return {};
    return data::Value(mail::MailCellText(*mail, static_cast<mail::MailColumn>(col)));
}

gui::PropertyValue MailTableModel::Image(int row) const {
    const mail::MailRef mail = MailAt(row);
    if (!mail) return {};
    return ResourceIconValue(mail::MailRowIcon(*mail));
}

void MailTableModel::StyleCell(gui::CellStyle& style) {
    const mail::MailRef mail = MailAt(style.Row());
    if (!mail || !ColumnSortable(style.Col())) return;
    const auto attachments = [](const mail::Mail& m) {
        return mail::HasAttachments(m, data::BytesPerKB());
    };
    const mail::MailCellLook look =
        mail::MailCellStyle(*mail, static_cast<mail::MailColumn>(style.Col()), folder_, data::Now(),
                            nullptr, attachments);
    // Only what the look sets is written; the rest of the style stays as it came in.
    if (look.text) style.TextColor = MailToolkitColour(*look.text);
    if (look.background) style.BackgroundColor = MailToolkitColour(*look.background);
    if (!look.icon.empty()) style.Image = ResourceIconValue(look.icon);
}

data::Status MailTableModel::Sort(int col, data::SortOrder order) {
    if (!ColumnSortable(col)) col = 0;
    // Taken before the sort, while the view's index still matches the row order.
    const mail::MailRef remembered = view_ ? MailAt(view_->CurrentIndex()) : nullptr;
    mail::SortMailRows(rows_, static_cast<mail::MailColumn>(col), order != data::SortAscending);
    column_ = col;
    order_ = order;
    PublishRowsReset();
    if (view_) {
        const auto row = mail::CurrentRowAfterSort(rows_, remembered, lastUsed_());
        if (row) (void)view_->SetCurrentIndex(static_cast<int>(*row));
    }
    sortChanged_.Publish();
    return {};
}

}  // namespace kestrel
