/*
 * Builds the bookings table view with its context menu and keys, and carries row changes between
 * the view, the BookingsEditor and the links to the rest of the program. A row picked in the view
 * goes through CurrentRowChanged to the editor, then out to the clipboard, comment, navigation and
 * menu. A booking made current in the model comes back through a subscription that moves the view.
 * The view and action pointers stay null until the built Description fills them, so they are
 * tested before use. Dispose ends the traffic both ways when the window goes.
 */
#include "kestrel/books/BookingsTable.h"

#include <windows.h>

#include <utility>

#include "gui/declarative/actions.h"
#include "kestrel/books/ColumnLook.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The columns as the bookings model numbers them.
constexpr ColumnLook kColumns[kBookingColumns] = {{"ID", "Type", 60},
                                                  {"Title", "Title", 200},
                                                  {"ContactID", "Contact", 100},
                                                  {"Money", "Money", 80, gui::AlignFar},
                                                  {"PeriodID", "Period", 80},
                                                  {"Date", "Date", 100},
                                                  {"Label", "Label", 20},
                                                  {"Document", "Document", 20}};

// `assignTo` is where the built action's pointer is put, so that the entry can be changed later;
// null for entries that stay as they are.
decl::Action Entry(std::string text, std::string_view icon, std::function<void()> command,
                   gui::ActionPtr* assignTo = nullptr) {
    return decl::Action{.AssignTo = assignTo,
                        .Text = std::move(text),
                        .Image = ResourceIconValue(icon),
                        .OnTriggered = std::move(command)};
}

}  // namespace

// The member order matters: viewModel_ is built on editor_, and the subscriptions in follow_,
// whose callbacks capture `this`, are declared after both and so are destroyed before them.
BookingsTable::BookingsTable(BookingTableModel& model, BookingDialogRun dialog,
                             BookingsPaneLinks links)
    : editor_(model, std::move(dialog)),
      links_(std::move(links)),
      viewModel_(std::make_shared<BookingsViewModel>(editor_)) {
    follow_.push_back(model.SubscribeRowsReset([this] {
        if (links_.showComment) links_.showComment(editor_.Comment());
    }));
    // Every balance made for the pane is shown, the one of what is listed now first.
    const auto showBalance = [this] {
        if (links_.showBalance) {
            links_.showBalance(editor_.ShownBalance(), editor_.ShownBalanceID(),
                               editor_.Model().Books());
        }
    };
    follow_.push_back(editor_.SubscribeBalance([showBalance](const Balance&) { showBalance(); }));
    showBalance();
    // A label recoloured on the Labels tab: the rows read their colours anew.
    follow_.push_back(model.SubscribeCellsChanged([this] {
        if (view_) (void)view_->Invalidate();
    }));
    // A booking made current in code (an insert, a delete, a sort) becomes the view's row too.
    follow_.push_back(model.SubscribeCurrentBooking([this](Booking* booking) {
        // A negative row leaves the view where it is. The comparison with the current index ends
        // the loop between the two sides: with the view on row 2 and the booking on row 5 the view
        // moves to 5, but when the view itself made the change both are 5 and nothing is set
        // again.
        const int row = editor_.Model().RowOf(booking);
        if (view_ && row >= 0 && row != view_->CurrentIndex()) (void)view_->SetCurrentIndex(row);
    }));
}

// The actions and handlers keep `this` and the addresses of view_, the action members and the
// elements of clipboard_, so the table must stay in place and clipboard_ must keep its size once
// this has run.
decl::Widget BookingsTable::Description() {
    std::vector<decl::MenuItem> clipboard;
    const char* const clipboardIcons[] = {"copy", "cut", "paste", "abort"};
    const char* const clipboardTexts[] = {"Copy", "Cut", "Paste", "Cancel"};
    for (std::size_t i = 0; i < clipboard_.size(); ++i) {
        // Bookings are followed but never held: only Cancel does something.
        std::function<void()> command;
        // Index 3 is Cancel in the two arrays above; their order must match that of
        // links_.clipboardEntries, which is matched by position too.
        if (i == 3) {
            command = [this] {
                if (links_.clipboardCancel) links_.clipboardCancel();
                ShowClipboardEntries();
            };
        }
        decl::Action entry =
            Entry(clipboardTexts[i], clipboardIcons[i], std::move(command), &clipboard_[i]);
        // Disabled until ShowClipboardEntries sets the state the clipboard reports; without that
        // link the entries stay disabled.
        entry.Enabled = false;
        clipboard.push_back(std::move(entry));
    }
    std::vector<decl::MenuItem> menu{
        Entry("Edit", "modify", [this] { EditBooking(); }),
        Entry("Insert", "create", [this] { InsertBooking(); }),
        Entry("Delete", "delete", [this] { DeleteBooking(); }),
        Entry("Label", "heart", [this] { LabelBooking(); }),
        decl::Menu{.Text = "Clipboard",
                   .Image = ResourceIconValue("clipboard"),
                   .Items = std::move(clipboard)},
        decl::Separator{},
        Entry(
            "Bind document", "rename", [this] { BindDocumentToBooking(); }, &bindDocument_),
        Entry(
            "View document", "eye", [this] { ViewDocumentOfBooking(); }, &viewDocument_),
        Entry(
            "Edit document", "modify", [this] { EditBookingNote(); }, &editDocument_)};
    return decl::TableView{.Window = {.ContextMenuItems = std::move(menu),
                                      .Font = ProgramFont(links_.settings),
                                      .MinSize = {200, 200},
                                      .Name = "BookingTableView",
                                      .OnKeyUp =
                                          [this](std::uint16_t key) {
                                              if (key == VK_INSERT) InsertBooking();
                                              if (key == VK_DELETE) DeleteBooking();
                                          },
                                      .Persistent = true},
                           .Place = {.StretchFactor = 10},
                           .OnStarted = [this] { Started(); },
                           .AssignTo = &view_,
                           .Columns = TableColumns(kColumns),
                           .ColumnsOrderable = true,
                           .LastColumnStretched = true,
                           .Model = viewModel_,
                           .OnCurrentIndexChanged = [this] { CurrentRowChanged(); },
                           .OnItemActivated = [this] { EditBooking(); }};
}

// The view model is shared with the view's description and may outlive this object, while it reads
// from editor_; detaching it here also covers a table that was never disposed.
BookingsTable::~BookingsTable() {
    viewModel_->Detach();
}

// The flag is set first, so that a row change arriving while the model is detached is ignored by
// CurrentRowChanged. Clearing follow_ then drops the subscriptions to the program's models.
void BookingsTable::Dispose() {
    disposed_ = true;
    viewModel_->Detach();
    follow_.clear();
}

// Gives the menu its first state, as no row change need have come by then.
void BookingsTable::Started() {
    CheckBookingMenuItems();
    ShowClipboardEntries();
}

// Gives -1 while there is no view; the commands pass the row on unchecked and leave it to the
// editor.
int BookingsTable::CurrentRow() const {
    return view_ ? view_->CurrentIndex() : -1;
}

// Makes the row's booking current in the editor, then tells the rest of the program. Without a
// booking at the row it returns early, so the comment, clipboard and menu keep what they showed
// before.
void BookingsTable::CurrentRowChanged() {
    if (disposed_) return;
    Booking* booking = editor_.Model().BookingAt(CurrentRow());
    if (!booking) return;
    const std::string file = links_.currentFile ? links_.currentFile() : std::string();
    // Moving through the folder tree can change the listed bookings and with them the row; the
    // balance on show is then kept.
    const bool keepBalance = links_.folderTreeFocused && links_.folderTreeFocused();
    const std::optional<std::string> document = editor_.MakeCurrent(booking, keepBalance, file);
    if (links_.clipboardBooking) links_.clipboardBooking(booking);
    ShowClipboardEntries();
    if (links_.showComment) links_.showComment(editor_.Comment());
    // Without a fileListed link the document is always gone to; with one, only when the file table
    // lists it.
    if (document && (!links_.fileListed || links_.fileListed(*document)))
        links_.navigation.GotoFile(*document);
    // Comes after GotoFile because the menu state depends on the current file, which is read anew
    // here.
    CheckBookingMenuItems();
}

void BookingsTable::CheckBookingMenuItems() {
    const std::string file = links_.currentFile ? links_.currentFile() : std::string();
    const BookingMenuState state = editor_.MenuState(file);
    if (bindDocument_) (void)bindDocument_->SetVisible(state.bindDocument);
    if (viewDocument_) (void)viewDocument_->SetVisible(state.viewDocument);
    if (editDocument_) (void)editDocument_->SetVisible(state.editDocument);
}

void BookingsTable::ShowClipboardEntries() {
    if (!links_.clipboardEntries) return;
    const std::vector<ClipboardEntryLook> looks = links_.clipboardEntries();
    // Bounded by both lengths: two looks would update Copy and Cut and leave Paste and Cancel as
    // they were.
    for (std::size_t i = 0; i < looks.size() && i < clipboard_.size(); ++i) {
        if (!clipboard_[i]) continue;
        (void)clipboard_[i]->SetText(looks[i].text);
        (void)clipboard_[i]->SetEnabled(looks[i].enabled);
    }
}

void BookingsTable::EditBooking() {
    editor_.Edit(CurrentRow());
}

void BookingsTable::InsertBooking() {
    editor_.Insert(links_.currentFile ? links_.currentFile() : std::string());
}

void BookingsTable::DeleteBooking() {
    editor_.Delete(CurrentRow());
}

void BookingsTable::LabelBooking() {
    editor_.Label(CurrentRow());
}

// The menu is worked out again afterwards, since binding can change which document entries apply
// to the same row and file.
void BookingsTable::BindDocumentToBooking() {
    editor_.BindDocument(CurrentRow(), links_.currentFile ? links_.currentFile() : std::string());
    CheckBookingMenuItems();
}

// The editor picks the path from the current file, not from the view's row; without a path neither
// the tab nor the selection changes.
void BookingsTable::ViewDocumentOfBooking() {
    const auto path =
        editor_.DocumentToShow(links_.currentFile ? links_.currentFile() : std::string());
    if (!path) return;
    if (links_.showViewTab) links_.showViewTab();
    links_.navigation.GotoFile(*path);
}

// Takes the same steps as ViewDocumentOfBooking and opens the note last, when the viewer's tab is
// up and the document has been gone to.
void BookingsTable::EditBookingNote() {
    const auto path =
        editor_.DocumentToShow(links_.currentFile ? links_.currentFile() : std::string());
    if (!path) return;
    if (links_.showViewTab) links_.showViewTab();
    links_.navigation.GotoFile(*path);
    if (links_.editNote) links_.editNote(*path);
}

// The text goes to the editor's current booking, the one last set by MakeCurrent or in the model,
// and no row is passed.
void BookingsTable::BookingCommentChanged(std::string_view text) {
    editor_.SetComment(text);
}

}  // namespace kestrel
