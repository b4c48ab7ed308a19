#pragma once
// The bookings pane's table: the table view of the program's bookings model, its colours, its
// context menu and keys, and the current booking with its comment, balance and document. The
// rules are the BookingsEditor's; the pane shows them and runs the booking dialog. GUI thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/core/action.h"
#include "gui/declarative/itemviews.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/books/TableViewModel.h"
#include "kestrel/books/core/BookingsEditor.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

class KestrelSettings;

// The table view's model over the bookings editor's listed bookings.
using BookingsViewModel = TableViewModel<BookingsEditor>;

// One entry of the pane's "Clipboard" sub-menu as the program's clipboard shows it.
struct ClipboardEntryLook {
    std::string text;
    bool enabled = false;
};

// What the pane reaches of the program.
struct BookingsPaneLinks {
    Navigation& navigation;
    // The settings record, whose font the table shows.
    KestrelSettings& settings;
    // The current file's full path; empty for none.
    std::function<std::string()> currentFile;
    // Whether the folder tree has the keyboard focus (the balance then stays as it is).
    std::function<bool()> folderTreeFocused;
    // Shows the View tab's first page.
    std::function<void()> showViewTab;
    // Shows the current booking's comment ("~": none applies).
    std::function<void(const std::string&)> showComment;
    // Whether the file table lists the file (only such a document is selected).
    std::function<bool(const std::string&)> fileListed;
    // Opens the document viewer's note dialog on a new note of the document (a full path).
    std::function<void(const std::string&)> editNote;
    // The program's clipboard: follows the current booking (ID and contact, none for no
    // booking); its four booking entries (Copy, Cut, Paste, Cancel) as it shows them; Cancel.
    std::function<void(const Booking*)> clipboardBooking;
    std::function<std::vector<ClipboardEntryLook>()> clipboardEntries;
    std::function<void()> clipboardCancel;
    // Shows a balance the books engine made for the pane, what it is of and its books.
    std::function<void(const Balance&, const std::string&, const std::shared_ptr<Account>&)>
        showBalance;
};

class BookingsTable {
  public:
    BookingsTable(BookingTableModel& model, BookingDialogRun dialog, BookingsPaneLinks links);
    ~BookingsTable();
    BookingsTable(const BookingsTable&) = delete;
    BookingsTable& operator=(const BookingsTable&) = delete;
    // The pane's window goes: the view's model lets go of the table, and the table of the
    // program's models.
    void Dispose();

    // The table's description, built once into the bookings pane.
    gui::decl::Widget Description();

    BookingsEditor& Editor() { return editor_; }
    gui::TableView* View() const { return view_; }

    // The commands of the context menu and the keys, on the view's current row.
    void EditBooking();
    void InsertBooking();
    void DeleteBooking();
    void LabelBooking();
    void BindDocumentToBooking();
    void ViewDocumentOfBooking();
    void EditBookingNote();
    // The comment box's text changed.
    void BookingCommentChanged(std::string_view text);

  private:
    int CurrentRow() const;
    void CurrentRowChanged();
    void CheckBookingMenuItems();
    void ShowClipboardEntries();
    void Started();

    BookingsEditor editor_;
    BookingsPaneLinks links_;
    std::shared_ptr<BookingsViewModel> viewModel_;
    gui::TableView* view_ = nullptr;
    gui::ActionPtr bindDocument_, viewDocument_, editDocument_;
    std::vector<gui::ActionPtr> clipboard_{4};
    std::vector<data::Subscription> follow_;
    bool disposed_ = false;
};

}  // namespace kestrel
