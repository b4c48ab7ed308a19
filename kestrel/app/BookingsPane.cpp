/*
 * Builds the bookings table and ties it to the rest of the main window through a set of callbacks.
 * These lead from the table to the navigation, the comment field, the note and booking dialogs,
 * the file clipboard and the balance display. They keep references to the paths, window parts,
 * clipboard and tables passed in, so all of those must outlive the table; the services are copied
 * into the dialog callback.
 */
#include "kestrel/app/BookingsPane.h"

#include <string>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/Path.h"
#include "gui/declarative/builder.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/BookingDialog.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/shell/CommentSet.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/viewer/NoteDialog.h"

namespace kestrel {

// Names the selected booking by its two ids and not by a pointer into the model. Without a current
// booking the result is empty.
std::optional<BookingRef> CurrentBookingRef(const BookingTableModel& bookings) {
    const Booking* booking = bookings.CurrentBooking();
    if (!booking) return std::nullopt;
    return BookingRef{booking->ID, booking->ContactID};
}

std::shared_ptr<BookingsTable> NewBookingsPane(const BooksServices& services, BooksTables& tables,
                                               gui::ContainerBase& place, Navigation& navigation,
                                               const CurrentPaths& current,
                                               const MainWindowParts& window,
                                               FileClipboard& clipboard,
                                               std::function<bool()> treeFocused) {
    FileClipboard* held = &clipboard;
    BookingsPaneLinks links{
        .navigation = navigation,
        .settings = services.settings,
        .currentFile = [&current] { return current.File.Get(); },
        .folderTreeFocused = std::move(treeFocused),
        .showViewTab =
            [&navigation, &window] {
                // Raises the tab first and then its first page. The window's tab widget is looked
                // up at each call, and the step is skipped while it is null.
                navigation.ShowTab("View");
                if (gui::TabWidget* tabs = window.viewTabs) (void)tabs->SetCurrentIndex(0);
            },
        .showComment =
            [&window](const std::string& text) { CommentSet(window.bookingComment, text); },
        // The file table lists the current folder's files.
        .fileListed =
            [&current](const std::string& path) {
                return data::PathIsParent(current.Folder.Get(), path);
            },
        // A note on the document in a note book of its own, kept by neither afterwards.
        .editNote =
            [](const std::string& path) {
                EditDocument book(path);
                EditNote note = EditDocument::NewNote();
                GuiHandOver gui;
                InstalledAsker asker;
                // A failure of the dialog is logged with the document's path and goes no further;
                // the table is not told.
                if (auto ran = RunEditNoteDialog({kestrelSettings(), asker}, gui, book, note); !ran)
                    data::Log("EditBookingNote", path, ran.error().Text());
            },
        .clipboardBooking = [held, &bookings = tables.bookings](
                                const Booking*) { held->ForBooking(CurrentBookingRef(bookings)); },
        .clipboardEntries =
            [held] {
                const ClipboardGroup& group = held->BookingGroup();
                return std::vector<ClipboardEntryLook>{{group.copy.text, group.copy.enabled},
                                                       {group.cut.text, group.cut.enabled},
                                                       {group.paste.text, group.paste.enabled},
                                                       {group.cancel.text, group.cancel.enabled}};
            },
        .clipboardCancel = [held] { held->Cancel(); },
        .showBalance =
            [&navigation, &balanceShown = tables.balance](const Balance& balance,
                                                          const std::string& id,
                                                          const std::shared_ptr<Account>& books) {
                // The new balance is put in place before the status is updated.
                balanceShown.Show(balance, id, books);
                navigation.UpdateStatus();
            }};
    auto table = std::make_shared<BookingsTable>(
        tables.bookings,
        [services](Booking& booking) { return RunBookingDialog(services, booking); },
        std::move(links));
    // If the widgets cannot be built, the error is logged and the caller gets null, which it has
    // to check for.
    if (auto built = gui::decl::BuildInto(place, {table->Description()}); !built) {
        data::Log("BookingTableView", "ERROR", built.error().Text());
        return nullptr;
    }
    // Done only after a successful build. The place and the caller then share the table, so it
    // lasts even if the caller lets go of its pointer first.
    place.AddDisposable(table);
    return table;
}

}  // namespace kestrel
