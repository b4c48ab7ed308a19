/*
 * Edits a private copy of the colour labels and writes the whole list back after each accepted
 * change. ResetRows picks the source, the current books or else the settings, and keeps it in
 * books_; Store uses the same pointer, so a list returns to where it was read. It runs at
 * construction and again when other books become current or another screen changes the labels.
 */
#include "kestrel/books/core/LabelTable.h"

#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

LabelTable::LabelTable(const BooksServices& services, MasterDialogRun<ColorLabel> dialog)
    : services_(services), dialog_(std::move(dialog)) {
    booksCurrent_ = services_.registry.SubscribeCurrent([this](Account*) { ResetRows(); });
    ResetRows();
}

void LabelTable::ResetRows() {
    books_ = services_.registry.Current();
    // Runs for null books too, so that the table stops hearing the books it followed before.
    FollowPart(books_.get(), BooksPart::Labels);
    if (books_) {
        labels_ = books_->Labels;
    } else {
        KestrelSettings& settings = services_.settings;
        // The lambda returns by value, so the copy is made inside Exclusive.
        labels_ = settings.Exclusive([&] { return settings.Labels; });
    }
    // Cleared before the reset is told, so a listener asking for CurrentRow gets -1 and no row of
    // the old list.
    Select(-1);
    RowsReset();
}

void LabelTable::Store() {
    if (books_) {
        books_->Labels = labels_;
        books_->MarkChanged();
        // Goes through the base class's telling guard; otherwise this table would answer its own
        // change with ResetRows and lose the current row.
        Tell();
        return;
    }
    KestrelSettings& settings = services_.settings;
    settings.Exclusive([&] { settings.Labels = labels_; });
}

const ColorLabel* LabelTable::At(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    // Points into labels_, so it must not be kept across an insert, a delete or a reset.
    return &labels_.Items()[static_cast<std::size_t>(row)];
}

std::string LabelTable::Text(int row, int column) const {
    const ColorLabel* label = At(row);
    if (!label) return {};
    switch (column) {
        case 0:
            return label->ID;
        case 1:
            return label->Title;
        case 2:
        case 3:
            return std::string(kLabelSwatch);
        default:
            return {};
    }
}

CellColours LabelTable::Colours(int row, int column) const {
    const ColorLabel* label = At(row);
    if (!label || (column != 2 && column != 3)) return {};
    const Color colour = column == 2 ? label->TextColor : label->LabelColor;
    // Text and background get one colour, which hides the asterisks in a solid block.
    return {.text = colour, .background = colour};
}

void LabelTable::Edit(int row) {
    if (!At(row)) return;
    ColorLabel& label = labels_.Items()[static_cast<std::size_t>(row)];
    // The dialog writes straight into the row, so a cancel or a dialog error needs this copy to
    // undo it.
    const ColorLabel kept = label;
    if (!MasterDialogAccepted(dialog_(label), "LabelDialog")) {
        label = kept;
        return;
    }
    Store();
    RowChanged(row);
}

void LabelTable::Insert() {
    ColorLabel label{.TextColor = 0, .LabelColor = ColorLabel::kNoBackground};
    if (!MasterDialogAccepted(dialog_(label), "LabelDialog")) return;
    labels_.push_back(label);
    const int row = RowCount() - 1;
    // The view learns of the row before it is asked to show it.
    RowInserted(row);
    MakeCurrent(row);
    Store();
}

void LabelTable::Delete(int row) {
    const ColorLabel* label = At(row);
    if (!label || !services_.asker.Confirm("Delete this label: " + label->Text())) return;
    auto& items = labels_.Items();
    items.erase(items.begin() + row);
    RowRemoved(row);
    // The next label has moved up to the same index: deleting row 1 of 3 makes the former row 2
    // current as row 1. After the last row there is none to move up.
    if (row < RowCount()) MakeCurrent(row);
    Store();
}

LabelColours::LabelColours(ColorLabel& label)
    : label_(label), text_(label.TextColor), background_(label.LabelColor) {}

void LabelColours::Cancel() {
    label_.TextColor = text_;
    label_.LabelColor = background_;
}

}  // namespace kestrel
