/*
 * Keeps the native list-view columns in step with the column objects. A setter stores its value
 * and, for a bound column, passes it on by a window message or a repaint; when that fails, the
 * setter returns the error. A table has two native list views, and the frozen flag picks the one a
 * message goes to, so a column changes parts by being deleted from one and inserted in the other.
 * The column list binds a column on insertion and unbinds it on removal, and its order, with the
 * visible and frozen flags, yields the native positions.
 */
#include "gui/itemviews/tableviewcolumn.h"

#include <commctrl.h>

#include <algorithm>

#include "data/Utf.h"
#include "gui/itemviews/tableview.h"

namespace gui {

// An equal value returns before anything is sent. For an unbound column, or with a null apply,
// storing is the whole job. The old value is moved out first so that a failed apply can put it
// back; apply itself reads the new value from the field.
template <class T>
data::Status TableViewColumn::change(T& field, T value, data::Status (TableViewColumn::*apply)()) {
    if (field == value) return {};
    T old = std::move(field);
    field = std::move(value);
    if (!tv_ || !apply) return {};
    if (auto s = (this->*apply)(); !s) {
        field = std::move(old);
        return s;
    }
    return {};
}

data::Status TableViewColumn::SetAlignment(Alignment1D alignment) {
    if (alignment == AlignDefault) alignment = AlignNear;
    // AlignDefault counts as AlignNear on both sides of the comparison, so going from one to the
    // other sends nothing. Storing the normalised value before change() means a rollback restores
    // AlignNear, not AlignDefault.
    Alignment1D current = alignment_ == AlignDefault ? AlignNear : alignment_;
    if (current == alignment) return {};
    alignment_ = current;
    return change(alignment_, alignment, &TableViewColumn::update);
}

data::Status TableViewColumn::SetFormat(std::string format) {
    // The format affects cell text and not the header, so a repaint is enough and no native column
    // is altered.
    return change(format_, std::move(format), tv_ ? &TableViewColumn::repaint : nullptr);
}

data::Status TableViewColumn::SetPrecision(int precision) {
    return change(precision_, precision, tv_ ? &TableViewColumn::repaint : nullptr);
}

data::Status TableViewColumn::SetTitle(std::string title) {
    return change(title_, std::move(title), &TableViewColumn::update);
}

data::Status TableViewColumn::SetTitleOverride(std::string title) {
    return change(titleOverride_, std::move(title), &TableViewColumn::update);
}

const std::string& TableViewColumn::TitleEffective() const {
    // Looping over pointers avoids copying the strings, and the returned reference points into
    // this column. With a data member "member" and no titles the result is "member"; with all
    // three empty it is the name, which may be empty too.
    for (const std::string* text : {&titleOverride_, &title_, &dataMember_})
        if (!text->empty()) return *text;
    return name_;
}

int TableViewColumn::Width() const {
    // A hidden column has no native column to ask, and a disposed table has no window, so both
    // fall back to the stored width.
    if (!tv_ || !visible_ || tv_->IsDisposed()) return width_;
    return tv_->IntTo96DPI(static_cast<int>(sendMessage(LVM_GETCOLUMNWIDTH, indexInListView(), 0)));
}

data::Status TableViewColumn::SetWidth(int width) {
    return change(width_, width, &TableViewColumn::update);
}

data::Status TableViewColumn::SetVisible(bool visible) {
    if (visible_ == visible) return {};
    // The flag changes before the call because createAt() does nothing while the column is hidden.
    // It is put back on failure, so it still matches what the list view holds.
    visible_ = visible;
    if (!tv_) return {};
    // Removing reads the stored width: the column already counts as hidden.
    auto s = visible ? create() : destroyHidden();
    if (!s) visible_ = !visible;
    return s;
}

data::Status TableViewColumn::SetFrozen(bool frozen) {
    if (frozen_ == frozen) return {};
    if (!tv_) {
        frozen_ = frozen;
        return {};
    }
    const bool checkBoxes = tv_->CheckBoxes();
    data::Status result;
    // The column must be deleted while frozen_ still has its old value, since that flag decides
    // which list view is addressed and how the position is counted. A hidden column has nothing to
    // move and only changes the flag.
    if (visible_) result = destroy();
    if (result) {
        frozen_ = frozen;
        if (visible_) {
            result = create();
            if (!result) {
                frozen_ = !frozen;
                (void)create();
            }
        }
    }
    // These calls run after failures as well, so an early return above would skip them.
    tv_->updateHasFrozenColumn();
    tv_->SetCheckBoxes(checkBoxes);
    tv_->reapplyImageList();
    return result;
}

int TableViewColumn::indexInListView() const {
    if (!tv_) return -1;
    // A column not yet in the list gives -1, which is why Insert() works out the position itself.
    const int index = tv_->columns_.Index(this);
    if (index < 0) return -1;
    return IndexInListView(tv_->placements(), index);
}

LRESULT TableViewColumn::sendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    // The 0 returned here reads as failure for LVM_SETCOLUMNW and LVM_DELETECOLUMN but as a valid
    // position for LVM_INSERTCOLUMNW, so callers check for a live table first.
    if (!tv_ || tv_->IsDisposed()) return 0;
    tv_->updateHasFrozenColumn();
    tv_->SetCheckBoxes(tv_->CheckBoxes());
    tv_->reapplyImageList();
    return ::SendMessageW(frozen_ ? tv_->hwndFrozenLV_ : tv_->hwndNormalLV_, msg, wParam, lParam);
}

// The result points into text, so the caller must keep that string alive and unchanged until the
// message has been sent. Requires a bound column.
LVCOLUMNW TableViewColumn::description(std::wstring& text, bool creating) const {
    text = data::Wide(TitleEffective());
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    lvc.iSubItem = indexInListView();
    lvc.pszText = text.data();
    // Only creation replaces a width of 0 or less by 100, and width_ itself stays as it was; an
    // update passes the stored width on as it is.
    const int width = creating && width_ <= 0 ? 100 : width_;
    lvc.cx = tv_->IntFrom96DPI(width);
    lvc.fmt = alignment_ == AlignCenter ? LVCFMT_CENTER
              : alignment_ == AlignFar  ? LVCFMT_RIGHT
                                        : LVCFMT_LEFT;
    return lvc;
}

data::Status TableViewColumn::update() {
    if (!tv_ || !visible_ || tv_->IsDisposed()) return {};
    std::wstring text;
    LVCOLUMNW lvc = description(text, false);
    if (!sendMessage(LVM_SETCOLUMNW, lvc.iSubItem, reinterpret_cast<LPARAM>(&lvc)))
        return data::Fail("LVM_SETCOLUMN");
    tv_->updateLVSizes();
    return {};
}

data::Status TableViewColumn::createAt(int subItem) {
    if (!tv_ || !visible_ || tv_->IsDisposed()) return {};
    std::wstring text;
    LVCOLUMNW lvc = description(text, true);
    // Overrides the position from description(), which is -1 while Insert() has not yet stored the
    // column.
    lvc.iSubItem = subItem;
    // Position 0 is a success, so only -1 means failure.
    if (sendMessage(LVM_INSERTCOLUMNW, subItem, reinterpret_cast<LPARAM>(&lvc)) == -1)
        return data::Fail("LVM_INSERTCOLUMN");
    tv_->updateLVSizes();
    return {};
}

data::Status TableViewColumn::create() {
    return createAt(indexInListView());
}

// The caller supplies the width because it can't be read once the native column is gone. It is
// stored only after the deletion succeeds, so a later create() brings the column back at that
// width.
data::Status TableViewColumn::destroyAt(int subItem, int liveWidth) {
    if (!sendMessage(LVM_DELETECOLUMN, subItem, 0)) return data::Fail("LVM_DELETECOLUMN");
    width_ = liveWidth;
    tv_->updateLVSizes();
    return {};
}

data::Status TableViewColumn::destroy() {
    if (!tv_ || !visible_ || tv_->IsDisposed()) return {};
    return destroyAt(indexInListView(), Width());
}

// Passes the stored width, so destroyAt() leaves width_ unchanged: a column set to 70 and then
// hidden still reports 70.
data::Status TableViewColumn::destroyHidden() {
    if (!tv_ || tv_->IsDisposed()) return {};
    // The column counts as hidden already: its sub-item is where it would stand if shown.
    visible_ = true;
    const int subItem = indexInListView();
    visible_ = false;
    return destroyAt(subItem, width_);
}

data::Status TableViewColumn::repaint() {
    return tv_->Invalidate();
}

int TableViewColumnList::Index(const TableViewColumn* column) const {
    for (int i = 0; i < Len(); ++i)
        if (items_[i].get() == column) return i;
    return -1;
}

data::Status TableViewColumnList::Insert(int index, TableViewColumnPtr column) {
    if (!column) return data::Fail("no column given");
    if (column->tv_) return data::Fail("duplicate insert");
    // Out-of-range positions are pulled in: with three columns, -5 becomes 0 and 99 becomes 3.
    index = std::clamp(index, 0, Len());
    // Binding comes first because createAt() does nothing without a table. On failure it is undone
    // and the list is left untouched.
    column->tv_ = tv_;
    if (column->visible_ && tv_ && !tv_->IsDisposed()) {
        // Counts the visible columns of the same part that stand before the new one. With a frozen
        // A, a normal B and a hidden C, a normal column inserted at 3 gets position 1.
        int subItem = 0;
        for (int i = 0; i < index; ++i)
            if (items_[i]->visible_ && items_[i]->frozen_ == column->frozen_) ++subItem;
        if (auto s = column->createAt(subItem); !s) {
            column->tv_ = nullptr;
            return s;
        }
    }
    items_.insert(items_.begin() + index, std::move(column));
    return {};
}

data::Status TableViewColumnList::RemoveAt(int index) {
    if (index < 0 || index >= Len()) return data::Fail("index out of range");
    TableViewColumn& column = *items_[index];
    if (column.visible_)
        if (auto s = column.destroy(); !s) return s;
    // Unbinding must precede the erase, which may release the last owner and end the reference's
    // life.
    column.tv_ = nullptr;
    items_.erase(items_.begin() + index);
    return {};
}

data::Status TableViewColumnList::Remove(const TableViewColumn* column) {
    const int index = Index(column);
    // A column that is not in the list counts as already removed, whereas RemoveAt() fails for a
    // bad index.
    return index < 0 ? data::Status{} : RemoveAt(index);
}

data::Status TableViewColumnList::Clear() {
    // Stops at the first failure; the columns not yet removed stay listed and bound.
    while (Len() > 0)
        if (auto s = RemoveAt(0); !s) return s;
    return {};
}

}  // namespace gui
