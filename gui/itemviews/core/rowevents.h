#pragma once
// Where a table's current row goes when its model publishes a change, and the selection that a
// request to select rows leaves. Ranges are inclusive at both ends, in the model's indexes.

#include <span>
#include <vector>

namespace gui {

// Rows from..to were inserted: a current row at or after `from` moves down by their number.
int CurrentRowAfterRowsInserted(int current, int from, int to);
// Rows from..to were removed: a current row before `from` stays, one inside the range is gone
// (-1), one after it moves up by their number.
int CurrentRowAfterRowsRemoved(int current, int from, int to);
// The rows were replaced wholesale: no row is current.
constexpr int CurrentRowAfterRowsReset() {
    return -1;
}

// The selected rows after the rows `requested` were selected in order: the request itself,
// duplicates kept, or every row (0 .. selectedCount - 1) when it held -1.
std::vector<int> SelectedIndexesAfterRequest(std::span<const int> requested, int selectedCount);

// The delayed publication of a table's current-row change after a mouse selection: the first
// selection arms the delay, a later one restarts it, an activation publishes at once and voids the
// pending one.
class DelayedCurrentIndex {
  public:
    // A mouse selection of a new current row; the caller arms (or restarts) its timer.
    void Selected() {
        pending_ = true;
        canceled_ = false;
    }
    // The row was activated (double click, Enter): the activation publishes the change itself.
    void Activated() {
        if (pending_) canceled_ = true;
    }
    // The timer expired: whether the change is to be published now.
    bool Expired() {
        const bool publish = pending_ && !canceled_;
        pending_ = canceled_ = false;
        return publish;
    }
    bool Pending() const { return pending_; }

  private:
    bool pending_ = false;
    bool canceled_ = false;
};

}  // namespace gui
