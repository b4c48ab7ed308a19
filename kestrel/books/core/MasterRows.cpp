/*
 * Carries the events between a master-data table, its view and the followed books. FollowPart
 * listens to the books and sorts what it hears: a change of the table's own list leads to
 * OutsideChange, a change of another list that the cells read to a repaint. Tell announces the
 * table's own changes with telling_ set, which keeps them from coming back as outside ones. The
 * free functions serve dialogs, label colours, sorting and comments.
 */
#include "kestrel/books/core/MasterRows.h"

#include <algorithm>

#include "data/Log.h"
#include "data/Strings.h"
#include "kestrel/books/core/Account.h"

namespace kestrel {

bool MasterDialogAccepted(const data::Result<bool>& ended, std::string_view place) {
    if (!ended) {
        data::Log(place, "ERROR", ended.error().Text());
        return false;
    }
    return *ended;
}

CellColours LabelCellColours(std::string_view labelText, const data::List<ColorLabel>& labels) {
    const std::string id = data::SplitID(labelText).first;
    const auto& items = labels.Items();
    // Searches from the end, so the first hit is the later of two labels with the same ID.
    const auto found = std::find_if(items.rbegin(), items.rend(),
                                    [&id](const ColorLabel& label) { return label.ID == id; });
    if (found == items.rend()) return {};
    CellColours colours{.text = found->TextColor};
    if (found->LabelColor != ColorLabel::kNoBackground) colours.background = found->LabelColor;
    return colours;
}

int MasterCompare(std::string_view a, std::string_view b) {
    const int c = data::StringCompare(a, b, true);
    // Reduces a result of any size to its sign: 7 gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
    return (c > 0) - (c < 0);
}

void MasterRows::FollowPart(Account* books, BooksPart part) {
    // OutsideChange may come back here through ResetRows while the subscription's callback is
    // still running; with the same books it is left in place. The part is not compared, so a table
    // should keep to one.
    if (books == followed_ && partFollowed_.Active()) return;
    followed_ = books;
    part_ = part;
    // Dropped before the null check, so that a table without books no longer hears the old ones.
    partFollowed_.Reset();
    if (!books) return;
    partFollowed_ = books->PartChanged().Subscribe([this](BooksPart changed) {
        if (changed != part_) {
            // ReadsPart is false by default, so a table that does not override it ignores changes
            // of other parts.
            if (ReadsPart(changed)) cellsChanged_.Publish();
        } else if (!telling_) {
            OutsideChange();
        }
    });
}

void MasterRows::Tell() {
    if (!followed_) return;
    Telling([this] { followed_->TellChanged(part_); });
}

void MasterRows::MakeCurrent(int row) {
    // Set before publishing, so a listener that asks for CurrentRow gets the new row. Select sets
    // it without telling anyone.
    current_ = row;
    currentRow_.Publish(row);
}

data::Subscription MasterRows::SubscribeCellsChanged(std::function<void()> callback) {
    return cellsChanged_.Event().Subscribe(std::move(callback));
}

data::Subscription MasterRows::SubscribeRowsReset(std::function<void()> callback) {
    return rowsReset_.Event().Subscribe(std::move(callback));
}
data::Subscription MasterRows::SubscribeRowInserted(std::function<void(int)> callback) {
    return rowInserted_.Event().Subscribe(std::move(callback));
}
data::Subscription MasterRows::SubscribeRowRemoved(std::function<void(int)> callback) {
    return rowRemoved_.Event().Subscribe(std::move(callback));
}
data::Subscription MasterRows::SubscribeRowChanged(std::function<void(int)> callback) {
    return rowChanged_.Event().Subscribe(std::move(callback));
}
data::Subscription MasterRows::SubscribeSorted(std::function<void()> callback) {
    return sorted_.Event().Subscribe(std::move(callback));
}
data::Subscription MasterRows::SubscribeCurrentRow(std::function<void(int)> callback) {
    return currentRow_.Event().Subscribe(std::move(callback));
}

std::string CommentPaneText(const std::string* comment) {
    // Null means no record; an empty comment still gives an empty, usable pane.
    return comment ? *comment : std::string("~");
}

void StoreCommentPane(std::string* comment, Account* books, std::string_view text) {
    // The text is copied into a new string before the assignment, so it may be a view of the old
    // comment.
    if (!comment || !books) return;
    *comment = std::string(data::TrimSpace(text));
    books->MarkChanged();
}

}  // namespace kestrel
