/*
 * Joins the folder tree, the file table, the bookings pane, the clipboard and the comment boxes to
 * the session's current folder and file. The current paths are the shared state:
 * CurrentFileSelection turns them into records of the folder mirror and sends a choice made in a
 * pane back as a navigation, while ShowDir and ShowFile bring the panes in line with the paths.
 * Views may be built late or not at all, so the models work without them and a view catches up
 * when it is built. SidePaneParts owns nearly everything, and its member order settles what is
 * created and destroyed first.
 */
#include "kestrel/app/FilePanes.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/Dir.h"
#include "data/File.h"
#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "kestrel/app/BookingsPane.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainTabIndex.h"
#include "kestrel/app/WindowParts.h"
#include "kestrel/books/BooksTabs.h"
#include "kestrel/books/PeriodDialog.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/AccountFileData.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/books/core/MasterData.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ClipboardMenus.h"
#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/DocumentActions.h"
#include "kestrel/files/FileCommands.h"
#include "kestrel/files/FileNavigation.h"
#include "kestrel/files/FileSelection.h"
#include "kestrel/files/FileTableModel.h"
#include "kestrel/files/OutsidePrograms.h"
#include "kestrel/files/core/Clipboard.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileDataLink.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/CommentSet.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/tools/FileTools.h"

namespace kestrel {
namespace {

// Compares full paths exactly, so a different spelling of the same path finds nothing. A null
// folder gives null.
data::File* FileOf(data::Dir* dir, std::string_view path) {
    if (!dir) return nullptr;
    for (data::File* file : dir->Files()) {
        if (file->Title.View() == path) return file;
    }
    return nullptr;
}

}  // namespace

struct SidePaneParts;

// The panes' view of the current folder and file: the session's paths as records of the mirror.
// Not file-local: the side panes' parts hold one.
class CurrentFileSelection : public FileSelection {
  public:
    explicit CurrentFileSelection(SidePaneParts& panes) : panes_(panes) {}

    data::Dir* DataDir() const override;
    void SetDataDir(data::Dir* dir) override;
    data::File* DataFile() const override;
    void SetDataFile(data::File* file) override;

  private:
    SidePaneParts& panes_;
};

namespace {

// Shared by the document actions and the clipboard, so a rename from either reaches the bookings.
// Without current books there is nothing to update.
void BookingsRenamed(std::string_view from, std::string_view to) {
    if (auto books = CurrentAccount()) books->BookingsRenameDocument(from, to);
}

// The file-data store follows the registry's current books while the subscription is kept.
data::Subscription LinkFileData(BooksRegistry& registry, FileDataLink& link) {
    // Hands on the shared pointer only if the announced books are still the registry's current
    // ones; otherwise the link follows the file data for no books.
    const auto follow = [&registry, &link](Account* books) {
        const std::shared_ptr<Account>& current = registry.Current();
        link.Follow(FileDataOfBooks(books && current.get() == books ? current : nullptr));
    };
    // Called once by hand so that the link starts with the books that are already current, before
    // any change is announced.
    follow(registry.Current().get());
    return registry.SubscribeCurrent(follow);
}

// In a period folder of the current books whose bookings pane lists bookings, a file that none
// of them has as its document.
bool FileIsUnbooked(const CurrentPaths& current, const BookingTableModel& bookings,
                    const data::File& file) {
    // With bookings for a.pdf and b.pdf, c.pdf counts as unbooked; with an empty bookings table no
    // file does, or every file of a new period would be marked.
    if (!current.DirIsPeriod()) return false;
    return !bookings.IsEmpty() && !bookings.IsDocumentBooked(file.Title.View());
}

// The text goes to whichever folder is current when the edit ends, not the one that was current
// when it began.
void DirCommentChanged(const MainWindowParts& window, const CurrentPaths& current) {
    if (gui::TextEdit* box = window.dirComment)
        (void)SetDirComment(CurrentAccount().get(), current.Folder.Get(), box->Text());
}

void FileCommentChanged(const MainWindowParts& window, const CurrentPaths& current) {
    if (gui::TextEdit* box = window.fileComment)
        (void)SetFileComment(FileData(), CurrentAccount().get(), current.File.Get(), box->Text());
}

void DirCommentShow(const MainWindowParts& window, const CurrentPaths& current) {
    CommentSet(window.dirComment, DirCommentShown(CurrentAccount().get(), current.Folder.Get()));
}

void FileCommentShow(const MainWindowParts& window, const CurrentPaths& current) {
    CommentSet(window.fileComment,
               FileCommentShown(FileData(), CurrentAccount().get(), current.File.Get()));
}

}  // namespace

// The parts of the side panes.
struct SidePaneParts {
    // Members are initialized in the order of their declaration, so `table` exists by the time
    // `documents` takes it, although it is missing from this list.
    SidePaneParts(const AreaContext& area, PaneBooks& books, BooksTables& tables,
                  CurrentPaths& current, MainWindowParts& window)
        : area(area),
          tables(tables),
          current(current),
          window(window),
          tree(area, selection, books),
          documents(area, FileData(), selection, *table, books) {
        tree.documents = &documents;
        tree.searchFiles = [&area](data::Dir* dir) { data::Must(ManageSearch({area, dir}, true)); };
        tree.renameFiles = [&area](data::Dir* dir) { data::Must(ManageRename({area, dir}, true)); };
        table->unbooked = [&current, &bookings = tables.bookings](const data::File& file) {
            return FileIsUnbooked(current, bookings, file);
        };
        documents.bookingsRenamed = BookingsRenamed;
        PaneClipboardMenus().SetClipboard(&clipboard);
    }
    // The menus hold a plain pointer to the clipboard, so it is taken back before the members are
    // destroyed.
    ~SidePaneParts() { PaneClipboardMenus().SetClipboard(nullptr); }

    // The current folder in the views built, its purged entries checked, and its comments.
    void ShowDir(std::string_view path) {
        // An empty path, or one the folder mirror doesn't know, leaves the panes showing what they
        // did before.
        if (path.empty()) return;
        data::Dir* dir = FileTree().GetByName(path);
        if (!dir) return;
        if (treeBuilt) {
            // The tree is touched only if another folder, or none, is selected there; this spares
            // a second selection when the change came from the tree itself.
            auto* node = dynamic_cast<DirNode*>(tree.View()->CurrentItem());
            if (!node || node->Dir() != dir) (void)tree.Select(dir);
        }
        // The file model follows the folder whether its table is built or not: the file comments
        // and the other screens read the folder's files through it.
        if (table->Dir() != dir) table->SetDir(dir);
        CheckPurgeEntries(dir);
        clipboard.Refresh();
        DirCommentShow(window, current);
        FileCommentShow(window, current);
    }

    // Runs while `clipboard` is being initialized, before `tasks` and `treeBuilt` exist. The
    // functions may therefore only capture `this` here and read the members when they are called
    // later.
    ClipboardSeams Seams() {
        ClipboardSeams seams;
        seams.currentDir = [this] { return selection.DataDir(); };
        seams.currentFile = [this] { return selection.DataFile(); };
        // Changes the table's folder only; the session's current folder stays as it is.
        seams.showDir = [this](data::Dir* dir) { table->SetDir(dir); };
        seams.selectDir = [this](data::Dir* dir) {
            if (treeBuilt) (void)tree.Select(dir);
        };
        seams.treeReset = [this](data::Dir* dir) {
            tree.Model()->PublishItemsReset(tree.Model()->Node(dir));
        };
        seams.treeChanged = [this](data::Dir* dir) {
            tree.Model()->PublishItemChanged(tree.Model()->Node(dir));
        };
        seams.renameDocument = BookingsRenamed;
        seams.currentBooking = [this] { return CurrentBookingRef(tables.bookings); };
        // Each task gets a thread of its own, which stays in `tasks` until the panes go; their
        // destruction waits for a task still running.
        seams.startTask = [this](std::function<void()> task) {
            tasks.emplace_back(std::move(task));
        };
        seams.post = [](std::function<void()> report) { GUA(std::move(report)); };
        // On failure the error's text is returned in place of the program's output.
        seams.runProgram = [](std::string_view program, const std::vector<std::string>& args) {
            data::Result<std::string> output = RunHidden(program, args);
            return output ? *output : output.error().Text();
        };
        seams.changed = [] { PaneClipboardMenus().Update(); };
        return seams;
    }

    const AreaContext& area;
    BooksTables& tables;
    CurrentPaths& current;
    MainWindowParts& window;
    // Comes first because the tree, the table and the documents are given it. It only stores the
    // reference to these parts, which are still unfinished at that point.
    CurrentFileSelection selection{*this};
    DirTreePane tree;
    // Shared, because the file table's view is given the model too.
    std::shared_ptr<FileTableModel> table = std::make_shared<FileTableModel>(area, selection);
    DocumentActions documents;
    FileClipboard clipboard{area.files, area.asker, Seams()};
    // The clipboard's folder copies; joined before the clipboard goes.
    std::vector<std::jthread> tasks;
    // `treeBuilt` guards each use of the tree's view, which does not exist before BuildDirTree
    // succeeds.
    bool treeBuilt = false, tableBuilt = false;
    // The address box's texts that back left, for forward.
    DirNavigationHistory history;
    // Ends before the clipboard it shows.
    // Owned by the bookings pane's place, with whose windows it goes.
    std::weak_ptr<BookingsTable> bookings;
    // Ends first: it reads the table.
    std::unique_ptr<DataDirMonitor> monitor;
    // Declared ahead of the subscription that refers to it, so the subscription ends first.
    FileDataLink fileData{FileData(), &kestrelSettings().FileLabel.Items()};
    data::Subscription fileDataLink = LinkFileData(tables.Registry(), fileData);
    // Acts only when books become current; closing them leaves the tab alone.
    data::Subscription booksTab = tables.Registry().SubscribeCurrent([this](Account* books) {
        if (books)
            GotoTab(window, current, {kTabBalance, kTabBills, kTabView, kTabEmail, kTabPeriods});
    });
};

// Looked up afresh at each call, so no record is kept across changes of the mirror. Null without a
// current folder or when the mirror lacks it.
data::Dir* CurrentFileSelection::DataDir() const {
    const std::string path = panes_.current.Folder.Get();
    return path.empty() ? nullptr : FileTree().GetByName(path);
}

// Choosing the folder that is already current changes no path, so the panes are refreshed
// directly; any other folder goes through the navigation.
void CurrentFileSelection::SetDataDir(data::Dir* dir) {
    if (!dir) return;
    const std::string path = dir->Title.Str();
    if (path == panes_.current.Folder.Get()) {
        panes_.ShowDir(path);
    } else {
        GotoDir(panes_.current, path);
    }
}

// Searches the current folder only: a current file that lies in another folder gives null.
data::File* CurrentFileSelection::DataFile() const {
    const std::string path = panes_.current.File.Get();
    if (path.empty()) return nullptr;
    return FileOf(DataDir(), path);
}

// Choosing the current file again does nothing, which keeps a selection set by the program from
// starting another navigation.
void CurrentFileSelection::SetDataFile(data::File* file) {
    if (!file) return;
    const std::string path = file->Title.Str();
    if (path != panes_.current.File.Get()) GotoFile(panes_.current, path);
}

namespace {

// Reads the box at each call, so it may be made before the page is built; the text is then empty.
AddressBox ExplorerAddressBox(MainWindowParts& window, CurrentPaths& current) {
    return {
        [&window] {
            gui::LineEdit* box = window.urlEdit;
            return box ? box->Text() : std::string();
        },
        [&window, &current](const std::string& text) { SetAddressAndView(window, current, text); }};
}

}  // namespace

// Shared so that the comment boxes' handlers can hold weak references and notice when the panes
// have gone.
SidePanes::SidePanes(const AreaContext& area, PaneBooks& books, BooksTables& tables,
                     CurrentPaths& current, MainWindowParts& window)
    : panes_(std::make_shared<SidePaneParts>(area, books, tables, current, window)) {}

SidePanes::~SidePanes() {
    // The pane's windows may outlive the panes' run: their table lets go of the program's models
    // and of these panes now.
    if (const auto bookings = panes_->bookings.lock()) bookings->Dispose();
}

// If the tree can't be created this is logged and `treeBuilt` stays false, so the other panes go
// on without it.
void SidePanes::BuildDirTree(gui::ContainerBase& parent, std::function<void(std::uint16_t)> keyUp) {
    if (auto built = panes_->tree.Create(parent); !built) {
        data::Log("DirTreeView", "ERROR", built.error().Text());
        return;
    }
    panes_->treeBuilt = true;
    if (keyUp) panes_->tree.View()->KeyUp().Attach(std::move(keyUp));
    // A tree built when the panes first show, after the start, catches up with the folder.
    if (data::Dir* dir = panes_->selection.DataDir()) (void)panes_->tree.Select(dir);
}

// Only the view may fail here; the model goes on following the current folder for the comments and
// the clipboard.
void SidePanes::BuildFileTable(gui::ContainerBase& parent) {
    auto built = NewFileTableView(parent, panes_->table, &panes_->documents);
    if (!built) {
        data::Log("FileTableView", "ERROR", built.error().Text());
        return;
    }
    panes_->tableBuilt = true;
    // The model has followed the folder all along: a table built later marks the current file.
    if (data::File* file = panes_->selection.DataFile()) (void)panes_->table->SetFile(file);
}

void SidePanes::BuildBookingTable(gui::ContainerBase& parent, Navigation& navigation) {
    SidePaneParts* panes = panes_.get();
    // Kept as a weak reference because the pane's windows own the table and may go before or after
    // these panes.
    panes->bookings = NewBookingsPane(
        BooksServicesOf(panes->tables.Registry(), panes->area), panes->tables, parent, navigation,
        panes->current, panes->window, panes->clipboard, [panes] {
            gui::TreeView* view = panes->treeBuilt ? panes->tree.View() : nullptr;
            // Tells whether the keyboard focus is in the folder tree, on the view itself or on a
            // child window of it. Without a built tree the answer is false.
            HWND focus = ::GetFocus();
            return view && focus && (focus == view->Handle() || ::IsChild(view->Handle(), focus));
        });
}

void SidePanes::ShowDir(std::string_view path) {
    panes_->ShowDir(path);
}

// Does nothing before the tree is built. A refusal is logged only for a folder that has
// subfolders.
void SidePanes::ExpandDir(std::string_view path) {
    SidePaneParts* panes = panes_.get();
    if (!panes->treeBuilt || path.empty()) return;
    data::Dir* dir = FileTree().GetByName(path);
    if (!dir) return;
    // A folder without subfolders has nothing to open: the view refuses, which is no fault.
    if (auto expanded = panes->tree.View()->SetExpanded(panes->tree.Model()->Node(dir), true);
        !expanded && dir->DirCount() > 0)
        data::Log("ExpandDirInPanes", path, expanded.error().Text());
}

// Looks in the folder the table shows. If the file isn't there, the table keeps its mark, but the
// clipboard and the comment are still brought up to date.
void SidePanes::ShowFile(std::string_view path) {
    SidePaneParts* panes = panes_.get();
    if (data::File* file = FileOf(panes->table->Dir(), path)) (void)panes->table->SetFile(file);
    panes->clipboard.Refresh();
    FileCommentShow(panes->window, panes->current);
}

// The `kestrel::` is needed: inside the class the plain name would find this method instead of the
// free function. Both directions share one history, so going forward can return to what going back
// left.
void SidePanes::BackwardDir() {
    kestrel::BackwardDir(panes_->history, ExplorerAddressBox(panes_->window, panes_->current),
                         panes_->selection);
}

void SidePanes::ForwardDir() {
    kestrel::ForwardDir(panes_->history, ExplorerAddressBox(panes_->window, panes_->current));
}

// Later calls keep the monitor already running. It asks for the folder through the selection, so
// it follows each change of folder without a restart.
void SidePanes::StartDataDirMonitor() {
    SidePaneParts* panes = panes_.get();
    if (panes->monitor) return;
    panes->monitor = std::make_unique<DataDirMonitor>(
        *panes->table, [panes] { return panes->selection.DataDir(); });
}

void SidePanes::DirCommentSet() {
    DirCommentShow(panes_->window, panes_->current);
}

void SidePanes::FileCommentSet() {
    FileCommentShow(panes_->window, panes_->current);
}

// Call this once the boxes exist: one that is still null gets no handler, and edits in it would
// not be saved.
void SidePanes::ConnectCommentBoxes() {
    // The boxes may see the end of an edit after the panes have gone.
    const std::weak_ptr<SidePaneParts> parts = panes_;
    const MainWindowParts& window = panes_->window;
    if (gui::TextEdit* box = window.dirComment) {
        box->EditingFinished().Attach([parts] {
            if (const auto panes = parts.lock()) DirCommentChanged(panes->window, panes->current);
        });
    }
    if (gui::TextEdit* box = window.fileComment) {
        box->EditingFinished().Attach([parts] {
            if (const auto panes = parts.lock()) FileCommentChanged(panes->window, panes->current);
        });
    }
    if (gui::TextEdit* box = window.bookingComment) {
        box->EditingFinished().Attach([box, parts] {
            const std::shared_ptr<SidePaneParts> panes = parts.lock();
            // Two things may have gone by now, the panes and the bookings table; if either has,
            // the text is dropped.
            if (const auto bookings = panes ? panes->bookings.lock() : nullptr)
                bookings->BookingCommentChanged(box->Text());
        });
    }
}

void SidePanes::AddAccountDocument() {
    panes_->documents.AddDocument();
}

void SidePanes::InsertAccountPeriod() {
    panes_->tree.InsertPeriod();
}

void SidePanes::MakeAccountDatabaseHere() {
    panes_->tree.MakeAccountDatabaseHere();
}

void SidePanes::OpenDirectory() {
    ViewExternDataDir(panes_->selection.DataDir());
}

void SidePanes::MakeSubDirHere() {
    panes_->tree.MakeSubDirHere();
}

}  // namespace kestrel
