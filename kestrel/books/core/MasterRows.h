#pragma once
// What the four master-data tables (booking types, contacts, colour labels, posts) share: the
// events a table tells its view, the current row, the label colours of a cell, the order of two
// sort values and the comment of a record. GUI thread only.

#include <functional>
#include <string>
#include <string_view>

#include "data/Event.h"
#include "data/List.h"
#include "data/Value.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

// Whether a record's dialog ended with OK (the record then holds what was entered), an error when
// it could not be built.
template <class Record>
using MasterDialogRun = std::function<data::Result<bool>(Record&)>;

// Whether the dialog ended with OK; one that could not be built is logged under `place`.
bool MasterDialogAccepted(const data::Result<bool>& ended, std::string_view place);

// The colours of a cell showing a label reference (ID, "# ", title): the label's text colour,
// and its label colour as background unless that is white. The later of two labels with one ID
// wins; an unknown ID leaves the cell as the table draws it.
CellColours LabelCellColours(std::string_view labelText, const data::List<ColorLabel>& labels);

// -1, 0 or 1 in natural order ignoring letter case.
int MasterCompare(std::string_view a, std::string_view b);
// Whether a value of comparison result `compared` (a against b) goes first: lower ascending,
// higher descending. Equal values go first neither way, so a stable sort keeps their order.
constexpr bool MasterBefore(int compared, data::SortOrder order) {
    return order == data::SortDescending ? compared > 0 : compared < 0;
}

// A master-data table as its screen sees it: rows of cells, the row commands, the sort and the
// comment pane where the table has them, the events of its rows and its current row.
class MasterRows {
  public:
    virtual ~MasterRows() = default;

    virtual int RowCount() const = 0;
    // Takes the list again (other books, a change made elsewhere) and tells the reset.
    virtual void ResetRows() = 0;
    // Empty outside the rows.
    virtual std::string Text(int row, int column) const = 0;
    virtual CellColours Colours(int /*row*/, int /*column*/) const { return {}; }

    virtual void Edit(int row) = 0;
    virtual void Insert() = 0;
    virtual void Delete(int row) = 0;

    // A table that sorts reorders its list by the column.
    virtual bool Sorts() const { return false; }
    bool ColumnSortable(int column) const { return Sorts() && column >= 0; }
    virtual void Sort(int /*column*/, data::SortOrder /*order*/) {}
    virtual int SortedColumn() const { return 0; }
    virtual data::SortOrder SortOrder() const { return data::SortAscending; }

    // The comment pane's text for a row ("~": the pane does not apply) and its edit.
    virtual std::string CommentText(int /*row*/) const { return "~"; }
    virtual void CommentChanged(int /*row*/, std::string_view /*text*/) {}

    int CurrentRow() const { return current_; }
    // The view's current row changed (-1: none).
    void Select(int row) { current_ = row; }

    data::Subscription SubscribeRowsReset(std::function<void()> callback);
    data::Subscription SubscribeRowInserted(std::function<void(int)> callback);
    data::Subscription SubscribeRowRemoved(std::function<void(int)> callback);
    data::Subscription SubscribeRowChanged(std::function<void(int)> callback);
    data::Subscription SubscribeSorted(std::function<void()> callback);
    // A row the table made current (an insert, a delete, a sort): the view shows it.
    data::Subscription SubscribeCurrentRow(std::function<void(int)> callback);
    // Another list of the books that the cells read changed (a label's colours, a booking type's
    // title): the rows stay, the view paints them again.
    data::Subscription SubscribeCellsChanged(std::function<void()> callback);

  protected:
    // Follows the list `part` of the books (none: nothing) from now on: a change that another
    // screen or command tells has OutsideChange run; this table's own, told by Tell, does not. A
    // change of another part that the cells read (ReadsPart) tells the cells changed.
    void FollowPart(Account* books, BooksPart part);
    // Whether the cells read that part of the books beside the table's own list.
    virtual bool ReadsPart(BooksPart /*part*/) const { return false; }
    // Tells the other screens showing the list of the followed books that this table changed it.
    void Tell();
    // The followed list changed elsewhere: listed again unless the table knows better.
    virtual void OutsideChange() { ResetRows(); }
    // Runs a change of the followed list whose tell this table has answered itself.
    template <class Change>
    void Telling(Change&& change) {
        telling_ = true;
        change();
        telling_ = false;
    }

    void RowsReset() { rowsReset_.Publish(); }
    void RowInserted(int row) { rowInserted_.Publish(row); }
    void RowRemoved(int row) { rowRemoved_.Publish(row); }
    void RowChanged(int row) { rowChanged_.Publish(row); }
    void Sorted() { sorted_.Publish(); }
    void MakeCurrent(int row);

  private:
    int current_ = -1;
    Account* followed_ = nullptr;
    BooksPart part_ = BooksPart::Posts;
    bool telling_ = false;
    data::Subscription partFollowed_;
    data::PublisherT<> rowsReset_, sorted_, cellsChanged_;
    data::PublisherT<int> rowInserted_, rowRemoved_, rowChanged_, currentRow_;
};

// The comment pane's text for a record: its comment, "~" (the pane disabled) without one.
std::string CommentPaneText(const std::string* comment);
// Stores the pane's text, trimmed, as the comment and marks the books changed, also when it
// stayed the same; nothing without a record or books.
void StoreCommentPane(std::string* comment, Account* books, std::string_view text);

}  // namespace kestrel
