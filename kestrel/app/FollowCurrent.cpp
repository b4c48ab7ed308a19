#include "kestrel/app/FollowCurrent.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/FilePanes.h"
#include "kestrel/app/GuiSettings.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/ProgramContext.h"
#include "kestrel/app/ViewTabs.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/CommentSet.h"
#include "kestrel/shell/DockedViewers.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/core/CurrentSelection.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/shell/core/MenuActions.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/Startup.h"
#include "kestrel/viewer/ViewerScreen.h"

namespace kestrel {
namespace {

std::optional<std::string> IDOf(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    return PathIDOf(path);
}

// The title of the current selection, on the GUI thread.
void ShowTitle(const MainWindowParts& handles, const CurrentPaths& current) {
    if (!handles.mainWindow) {
        return;
    }
    std::optional<std::string> dirID = IDOf(current.Folder.Get());
    std::optional<std::string> fileID = IDOf(current.File.Get());
    std::optional<std::string_view> dirView, fileView;
    if (dirID) {
        dirView = *dirID;
    }
    if (fileID) {
        fileView = *fileID;
    }
    (void)handles.mainWindow->SetTitle(MainWindowTitle(dirView, fileView));
}

// The books of the folder, found upward from it (loaded and registered when needed), made
// current with the bookings of the folder's period listed; none outside books. GUI thread.
void ShowBooksOf(CurrentPaths& current, BookingTableModel& bookings, const std::string& folder) {
    data::Dir* dir = BooksKnownFolder(folder);
    const BooksOfDir found = AccountOfDir(AccountRegistry(), dir);
    const auto [isPeriod, periodID] = found.books && dir
                                          ? found.books->IsPeriodDir(BooksFolderPath(dir))
                                          : std::pair<bool, std::string>{false, ""};
    current.SetBooksPlace(isPeriod, periodID, found.labelWords);
    bookings.SetPeriodID(found.periodID);
    ReloadAccount(AccountRegistry(), found.books);
}
// "Documents # <label>" and "Periods # <company>" in books, else "Files # <label>" and
// "Directories"; "Bookings # <label>".
void ShowPaneLabels(const MainWindowParts& handles, const CurrentPaths& current) {
    const std::shared_ptr<Account> books = CurrentAccount();
    std::optional<std::string_view> company;
    if (books) company = books->CompanyID;
    PaneLabels labels = PaneLabelsFor(current.AccountLabel(), company);
    if (handles.dirsLabel) {
        (void)handles.dirsLabel->SetText(labels.Dirs);
    }
    if (handles.filesLabel) {
        (void)handles.filesLabel->SetText(labels.Files);
    }
    if (handles.bookingLabel) {
        (void)handles.bookingLabel->SetText(labels.Bookings);
    }
}
// The current file shown inside the program: the main tab that suits it, the address box (which
// shows it in the web view when its type is viewed inside) and the viewer's page. GUI thread.
void ViewInternDataFile(ProgramContext& context) {
    MainWindowParts& h = context.window;
    const CurrentPaths& current = context.current;
    const std::string file = current.File.Get();
    if (file.empty() || !data::FileExists(file)) {
        FillAddressBox(h, "");
        return;
    }
    KestrelSettings& settings = kestrelSettings();
    const auto [quickView, editorViewed] = settings.Exclusive([&] {
        return std::pair{settings.Mail.QuickView, settings.ViewFileInEditor};
    });
    const bool inEditor = editorViewed || current.FileInEditor;
    if (quickView && data::PathEqualID(PathIDOf(file), "email")) {
        GotoTab(h, current, {kTabView, kTabEmail});
    } else if (CurrentAccount()) {
        GotoTab(h, current, {kTabView, kTabBalance, kTabBills});
    } else {
        GotoTab(h, current, {kTabView});
    }
    DockedViewers* docked = context.viewTabs.Viewers();
    if (!docked || !docked->GotoViewFile(file)) {
        const bool intern = FileTypes().Find(data::SplitPath(file).Extension).ViewIntern;
        const std::string shown = intern ? file : current.Folder.Get();
        if (h.urlEdit && h.urlEdit->Text() != shown) {
            FillAddressBox(h, shown);
            if ((!intern || !inEditor) && !current.FileInEditor && h.viewTabs) {
                (void)h.viewTabs->SetCurrentIndex(kViewTabExplorer);
            }
        }
    }
    // The viewer shows it once its page exists (the page opens the current file when built).
    if (h.viewer) {
        (void)h.viewer->Open(file);
    }
    if (inEditor && h.viewTabs) {
        (void)h.viewTabs->SetCurrentIndex(kViewTabEditor);
    }
}
}  // namespace

void ShowFileInEditor(ProgramContext& context, const std::string& path) {
    if (!data::FileExists(path)) return;
    MainWindowParts& h = context.window;
    if (context.current.File.Get() == path) {
        // Current already: no change of file follows to show it.
        GotoTab(h, context.current, {kTabView});
        if (h.viewTabs) (void)h.viewTabs->SetCurrentIndex(kViewTabEditor);
        if (h.viewer) (void)h.viewer->Open(path);
        return;
    }
    GotoFile(context.current, path, true);
}

std::vector<data::Subscription> FollowCurrentData(ProgramContext& context) {
    SidePanes& panes = context.panes;
    CurrentPaths& current = context.current;
    MainWindowParts& window = context.window;
    BookingTableModel& bookings = context.booksTables.bookings;
    std::vector<data::Subscription> follow;
    // The folder's books first: every reaction after it reads them.
    // The bookings pane follows once the folder has settled (the books-pane monitor), so that a
    // walk through folders does not make it flicker.
    follow.push_back(
        current.Folder.Changed().Subscribe([&current, &bookings](const std::string& folder) {
            ShowBooksOf(current, bookings, folder);
        }));
    follow.push_back(current.Folder.Changed().Subscribe([&window, &current](const std::string&) {
        ShowTitle(window, current);
        ShowPaneLabels(window, current);
    }));
    // Books made, loaded again or dropped outside a folder switch (the wizard, a reload) change
    // what the current folder is: looked at again once the work that changed them is over (a
    // post, run after it), as their registration comes before the folder lists their file.
    auto booksLookPending = std::make_shared<bool>(false);
    follow.push_back(context.books.Changed().Subscribe([&window, &current, &bookings,
                                                        booksLookPending](const std::string&) {
        if (current.Folder.Publishing() || std::exchange(*booksLookPending, true)) return;
        const bool posted = ProgramPoster()->Post([&window, &current, &bookings, booksLookPending] {
            *booksLookPending = false;
            const std::string folder = current.Folder.Get();
            if (folder.empty()) return;
            ShowBooksOf(current, bookings, folder);
            ShowPaneLabels(window, current);
            UpdateStatus(window, current);
        });
        if (!posted) *booksLookPending = false;
    }));
    // Comments belong to books ("~": the box does not apply): the folder's own, no file and no
    // booking current yet.
    follow.push_back(current.Folder.Changed().Subscribe([&window, &panes](const std::string&) {
        panes.DirCommentSet();
        panes.FileCommentSet();
        CommentSet(window.bookingComment, "~");
    }));
    follow.push_back(
        current.Folder.Changed().Subscribe([&window, &current, &panes](const std::string& folder) {
            FillAddressBox(window, folder);
            SetRecentDir(folder);
            if (window.mainWindow) {
                RememberDataDir(folder);
            }
            if (window.viewer) {
                window.viewer->ShowFolder();
            }
            panes.ShowDir(folder);
            UpdateStatus(window, current);
        }));
    // An empty file is no file: the folder's reactions show what follows from that.
    follow.push_back(current.File.Changed().Subscribe([&context](const std::string& file) {
        SidePanes& panes = context.panes;
        if (file.empty()) {
            return;
        }
        ShowTitle(context.window, context.current);
        SetRecentFile(file);
        if (context.window.mainWindow) {
            RememberDataFile(file, context.current.FileOpenedOutside);
        }
        panes.ShowFile(file);
        UpdateStatus(context.window, context.current);
        ViewInternDataFile(context);
        context.booksTables.bookings.FollowDocument(file);
    }));
    return follow;
}
}  // namespace kestrel
