/*
 * Shows the mirror's drives and folders as a lazy tree and runs the folder commands of its context
 * menu. The model makes one node per folder when it is first asked for, and the node answers the
 * view from the mirror's folder object. Picking a node hands its folder to the shared selection,
 * and the commands take their target from there, not from the tree. A command that alters a folder
 * does its work first and then has the view reload the node. Create has to succeed before Select
 * can be used, as it builds the view.
 */
#include "kestrel/files/DirTreeView.h"

#include "data/DirRules.h"
#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/itemviews.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/files/ClipboardMenus.h"
#include "kestrel/files/DocumentActions.h"
#include "kestrel/files/FileCommands.h"
#include "kestrel/files/NoBooksNote.h"
#include "kestrel/files/TotalsDialogs.h"
#include "kestrel/files/core/DirTotal.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/files/core/FileTableCells.h"
#include "kestrel/files/core/FileViewText.h"
#include "kestrel/files/core/PaneBooks.h"
#include "kestrel/files/core/TrashEntries.h"
#include "kestrel/shell/core/Dispatch.h"

namespace kestrel {

namespace decl = gui::decl;

// A folder named "2024-01-31 12.30.00 Invoice" shows as "2024-01-31 12:30:00 Invoice", since a
// Windows name can't hold the colons. "2024-01-31 12.3a.00 x" is no valid stamp and stays
// unchanged.
std::string DirNode::Text() const {
    // The stamp stands at the start of the name; the marks behind it are left as they are.
    return PathWithTimeStamp(dir_->TreeText());
}

gui::TreeItem* DirNode::Parent() const {
    return dir_->Parent ? model_->Node(dir_->Parent) : nullptr;
}

int DirNode::ChildCount() const {
    // Listing is put off until the count is asked for, so unopened folders cost no disk access.
    // The result is dropped: after a failed listing the count is whatever the mirror holds.
    if (!dir_->Listed()) (void)dir_->Refresh(10);
    return dir_->DirCount();
}

gui::TreeItem* DirNode::ChildAt(int index) const {
    // The list is fetched anew on each call, so an index counts against the mirror's present
    // state; one left over from a longer list gives null.
    auto dirs = dir_->SubDirs();
    if (index < 0 || index >= static_cast<int>(dirs.size())) return nullptr;
    return model_->Node(dirs[index]);
}

gui::PropertyValue DirNode::Image() const {
    return dir_->Title.Str();
}

gui::TreeItem* DirTreeModel::RootAt(int index) const {
    auto roots = tree_.TopDirs();
    if (index < 0 || index >= static_cast<int>(roots.size())) return nullptr;
    // Node may add to the map, which this const override can't do directly, hence the cast.
    return const_cast<DirTreeModel*>(this)->Node(roots[index]);
}

int DirTreeModel::RootCount() const {
    return static_cast<int>(tree_.TopDirs().size());
}

DirNode* DirTreeModel::Node(data::Dir* dir) {
    if (!dir) return nullptr;
    // The reference is to the map's own slot, so filling it below stores the node. A folder keeps
    // the same node for the model's life, and pointers already handed to the view stay good.
    auto& node = nodes_[dir];
    if (!node) {
        node = std::make_unique<DirNode>(dir, this);
        // The folder gets a plain pointer back to its node; the map remains the owner.
        dir->TreeItem = node.get();
    }
    return node.get();
}

DirTreePane::DirTreePane(const AreaContext& area, FileSelection& selection, PaneBooks& books)
    : area_(area),
      selection_(selection),
      books_(books),
      model_(std::make_shared<DirTreeModel>(area.files)) {}

// The tree with its context menu of folder commands; what the description can't say, the files
// dropped on it, is attached once it is built.
data::Status DirTreePane::Create(gui::ContainerBase& parent) {
    const auto entry = [](const char* text, const char* icon, decl::Handler run) {
        return decl::Action{
            .Text = text, .Image = ResourceIconValue(icon), .OnTriggered = std::move(run)};
    };
    // The click handler outlives Create, so it copies the member pointer and captures only the
    // pane; `entry` is borrowed just while the menu is being described.
    const auto verb = [this, &entry](const char* text, const char* icon,
                                     void (DirTreePane::*command)()) {
        return entry(text, icon, [this, command] { (this->*command)(); });
    };
    // Both are filled in while the tree is built and are handed on only after the build has
    // succeeded.
    ClipboardMenus::Made clipboard{ClipboardMenus::Group::Dirs};
    gui::ActionPtr purge;
    if (auto s = decl::BuildInto(
            parent,
            {decl::TreeView{
                .Window = {.ContextMenuItems =
                               {entry("Open Directory", "display",
                                      [this] { ViewExternDataDir(selection_.DataDir()); }),
                                verb("Create Directory", "create", &DirTreePane::MakeSubDirHere),
                                verb("Rename Directory", "rename", &DirTreePane::RenameDirHere),
                                verb("Delete Directory", "delete", &DirTreePane::DeleteDirHere),
                                PaneClipboardMenus().Describe(clipboard),
                                decl::Menu{.Text = "&Account",
                                           .Image = ResourceIconValue(MoneyIcon(area_.settings)),
                                           .Items = {entry("Create Account Document", "list",
                                                           [this] {
                                                               // Tested at the click, so without `documents` the
                                                               // item does nothing.
                                                               if (documents)
                                                                   documents->AddDocument();
                                                           }),
                                                     verb("Create Account Period", "calendar",
                                                          &DirTreePane::InsertPeriod),
                                                     verb("Create Account DB", "database",
                                                          &DirTreePane::MakeAccountDatabaseHere)}},
                                PurgeEntry(
                                    [this] {
                                        if (documents) documents->PurgeDeletedDocuments();
                                    },
                                    purge),
                                verb("Disk usage", "harddisk", &DirTreePane::DisplayDirTotal),
                                entry("Search Files", "filter",
                                      [this] { RunFileTool(searchFiles); }),
                                entry("Rename Files", "rename",
                                      [this] { RunFileTool(renameFiles); }),
                                verb("Properties", "info", &DirTreePane::AboutDir)},
                           .MinSize = {200, 200},
                           .Name = "DirTreeView"},
                .AssignTo = &view_,
                .Model = model_,
                .OnCurrentItemChanged = [this] { OnCurrentItemChanged(); }}});
        !s)
        return s;
    PaneClipboardMenus().Keep(clipboard);
    KeepPurgeEntry(purge);
    // The handler holds the pane's address, so the pane has to live as long as the view can still
    // receive drops.
    view_->DropFiles().Attach([this](const std::vector<std::string>& names) {
        ReceiveDroppedFiles(area_.asker, selection_, names);
    });
    return {};
}

data::Status DirTreePane::Select(data::Dir* dir) {
    if (!view_) return data::Fail("no tree view");
    // The view reports this like a user's click, so OnCurrentItemChanged also makes the folder
    // current.
    return view_->SetCurrentItem(model_->Node(dir));
}

void DirTreePane::OnCurrentItemChanged() {
    auto* node = dynamic_cast<DirNode*>(view_->CurrentItem());
    if (!node) return;
    data::Dir* dir = node->Dir();
    data::Log("DirTreeView OnCurrentItemChanged", dir->Title.View());
    // A folder gone from the disk never becomes current. The other two tests keep a selection
    // change that moves the tree from setting the folder a second time.
    if (!dir->Exists() || dir == selection_.DataDir() || selection_.DuringSetDataDir()) return;
    selection_.SetDataDir(dir);
}

void DirTreePane::Changed(data::Dir* dir) {
    // Node makes a missing node, so this also works for a folder the view has not asked about yet.
    DirNode* node = model_->Node(dir);
    model_->PublishItemsReset(node);
    model_->PublishItemChanged(node);
}

// A missing tool is reported even when no folder is current; a tool that is there is simply not
// run without one.
void DirTreePane::RunFileTool(const std::function<void(data::Dir* dir)>& tool) {
    data::Dir* dir = selection_.DataDir();
    if (!tool) {
        niy();
    } else if (dir) {
        tool(dir);
    }
}

void DirTreePane::DisplayDirTotal() {
    if (data::Dir* dir = selection_.DataDir())
        DisplayGatheredTotal(area_, dir, 60000, {}, gotoPath);
}

void DirTreePane::AboutDir() {
    data::Dir* dir = selection_.DataDir();
    if (dir && dir->Exists()) (void)FileShowProperties(nullptr, dir->Title.View());
}

void DirTreePane::InsertPeriod() {
    if (!books_.HasBooks()) {
        NoBooksNote(area_.asker, selection_.DataDir());
        return;
    }
    books_.NewPeriod();
}

void DirTreePane::MakeAccountDatabaseHere() {
    data::Dir* dir = selection_.DataDir();
    if (!dir) return;
    books_.CreateBooks(dir);
    Changed(dir);
}

void DirTreePane::MakeSubDirHere() {
    data::Dir* dir = selection_.DataDir();
    if (!dir) return;
    const std::string answer =
        AskEntryName(area_.asker, dir->Title.Str() + "\nName for subdirectory", "");
    // Empty stands for a cancelled question as well as for a refused name that was entered again
    // unchanged.
    if (answer.empty()) return;
    (void)dir->MakeSubDir(answer);
    Changed(dir);
}

// A folder returned from here has a parent, which RenameDirHere relies on when it builds the new
// path. The verb goes into the note as it stands: "rename" gives "Can not rename top directory".
data::Dir* DirTreePane::ChangeableDir(std::string_view verb) {
    data::Dir* dir = selection_.DataDir();
    if (!dir || !dir->Exists()) {
        area_.asker.Note("No directory selected");
        return nullptr;
    }
    if (!dir->Parent) {
        area_.asker.Note("Can not " + std::string(verb) + " top directory");
        return nullptr;
    }
    return dir;
}

// Renames on the disk first and in the mirror only after that worked, so a refused move leaves
// both as they were.
void DirTreePane::RenameDirHere() {
    data::Dir* dir = ChangeableDir("rename");
    if (!dir) return;
    const std::string id = dir->ID.Str();
    const std::string answer = AskEntryName(area_.asker, "Rename directory to", id);
    if (answer.empty() || answer == id) return;
    const std::string from = dir->Title.Str();
    // With the parent at C:\work, the answer "new" gives C:\work\new: the folder changes its name
    // but never its place.
    const std::string to = data::JoinPath(dir->Parent->Title.View(), answer);
    // Only a real rename moves the mirror along: the old folder was there, the new path was free.
    if (!data::DirExists(from) || data::DirExists(to) || data::FileExists(to)) return;
    if (!data::MoveDir(from, to)) return;
    // The folder's own name and path are set before the cascade, which brings the folders below it
    // in line: old\inner becomes renamed\inner.
    dir->ID.Set(answer);
    dir->Title.Set(to);
    dir->CascadeRename();
    // The parent is reloaded too, as the renamed folder is one of its children.
    Changed(dir->Parent);
    Changed(dir);
}

void DirTreePane::DeleteDirHere() {
    data::Dir* dir = ChangeableDir("delete");
    if (!dir) return;
    // The totals are gathered for the question, so the user sees how much goes with the folder
    // before agreeing.
    const DirTotal total = Total(*dir, 30);
    if (!area_.asker.Confirm(DeleteDirQuestion(dir->ID.View(), total.Files, total.Dirs))) return;
    const TrashOutcome outcome = TrashAll(area_.asker, {{.dir = dir}});
    // A failure doesn't end the command by itself; what counts is whether anything was removed.
    if (!outcome.failures.empty()) area_.asker.Note(outcome.failures.front());
    if (outcome.removed.empty()) return;
    area_.speech.SpeakAssist("Done");
    Changed(dir);
}

}  // namespace kestrel
