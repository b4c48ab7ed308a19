#include "kestrel/files/DirTreeView.h"

#include "data/DirRules.h"
#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Path.h"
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

std::string DirNode::Text() const {
    // The stamp stands at the start of the name; the marks behind it are left as they are.
    return PathWithTimeStamp(dir_->TreeText());
}

gui::TreeItem* DirNode::Parent() const {
    return dir_->Parent ? model_->Node(dir_->Parent) : nullptr;
}

int DirNode::ChildCount() const {
    if (!dir_->Listed()) (void)dir_->Refresh(10);
    return dir_->DirCount();
}

gui::TreeItem* DirNode::ChildAt(int index) const {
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
    return const_cast<DirTreeModel*>(this)->Node(roots[index]);
}

int DirTreeModel::RootCount() const {
    return static_cast<int>(tree_.TopDirs().size());
}

DirNode* DirTreeModel::Node(data::Dir* dir) {
    if (!dir) return nullptr;
    auto& node = nodes_[dir];
    if (!node) {
        node = std::make_unique<DirNode>(dir, this);
        dir->TreeItem = node.get();
    }
    return node.get();
}

DirTreePane::DirTreePane(const AreaContext& area, FileSelection& selection, PaneBooks& books)
    : area_(area),
      selection_(selection),
      books_(books),
      model_(std::make_shared<DirTreeModel>(area.files)) {}

data::Status DirTreePane::Create(gui::ContainerBase& parent) {
    auto view = gui::TreeView::New(parent);
    if (!view) return data::Fail(view.error());
    view_ = *view;
    view_->SetName("DirTreeView");
    if (auto s = view_->SetMinMaxSize({200, 200}, {}); !s) return s;
    if (auto s = view_->SetModel(model_); !s) return s;
    view_->CurrentItemChanged().Attach([this] { OnCurrentItemChanged(); });
    auto menu = gui::NewMenu();
    if (!menu) return data::Fail(menu.error());
    gui::Menu& m = **menu;
    AddMenuItem(
        m, "Open Directory", [this] { ViewExternDataDir(selection_.DataDir()); }, "display");
    AddMenuItem(
        m, "Create Directory", [this] { MakeSubDirHere(); }, "create");
    AddMenuItem(
        m, "Rename Directory", [this] { RenameDirHere(); }, "rename");
    AddMenuItem(
        m, "Delete Directory", [this] { DeleteDirHere(); }, "delete");
    if (auto s = PaneClipboardMenus().Add(m, ClipboardMenus::Group::Dirs); !s) return s;
    auto account = AddSubMenu(m, "&Account", MoneyIcon(area_.settings));
    AddMenuItem(
        *account, "Create Account Document",
        [this] {
            if (documents) documents->AddDocument();
        },
        "list");
    AddMenuItem(
        *account, "Create Account Period", [this] { InsertPeriod(); }, "calendar");
    AddMenuItem(
        *account, "Create Account DB", [this] { MakeAccountDatabaseHere(); }, "database");
    AddPurgeEntry(m, [this] {
        if (documents) documents->PurgeDeletedDocuments();
    });
    AddMenuItem(
        m, "Disk usage", [this] { DisplayDirTotal(); }, "harddisk");
    AddMenuItem(
        m, "Search Files", [this] { RunFileTool(searchFiles); }, "filter");
    AddMenuItem(
        m, "Rename Files", [this] { RunFileTool(renameFiles); }, "rename");
    AddMenuItem(
        m, "Properties", [this] { AboutDir(); }, "info");
    view_->SetContextMenu(*menu);
    view_->DropFiles().Attach([this](const std::vector<std::string>& names) {
        ReceiveDroppedFiles(area_.asker, selection_, names);
    });
    return {};
}

data::Status DirTreePane::Select(data::Dir* dir) {
    if (!view_) return data::Fail("no tree view");
    return view_->SetCurrentItem(model_->Node(dir));
}

void DirTreePane::OnCurrentItemChanged() {
    auto* node = dynamic_cast<DirNode*>(view_->CurrentItem());
    if (!node) return;
    data::Dir* dir = node->Dir();
    data::Log("DirTreeView OnCurrentItemChanged", dir->Title.View());
    if (!dir->Exists() || dir == selection_.DataDir() || selection_.DuringSetDataDir()) return;
    selection_.SetDataDir(dir);
}

void DirTreePane::Changed(data::Dir* dir) {
    DirNode* node = model_->Node(dir);
    model_->PublishItemsReset(node);
    model_->PublishItemChanged(node);
}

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
    if (answer.empty()) return;
    (void)dir->MakeSubDir(answer);
    Changed(dir);
}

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

void DirTreePane::RenameDirHere() {
    data::Dir* dir = ChangeableDir("rename");
    if (!dir) return;
    const std::string id = dir->ID.Str();
    const std::string answer = AskEntryName(area_.asker, "Rename directory to", id);
    if (answer.empty() || answer == id) return;
    const std::string from = dir->Title.Str();
    const std::string to = data::JoinPath(dir->Parent->Title.View(), answer);
    // Only a real rename moves the mirror along: the old folder was there, the new path was free.
    if (!data::DirExists(from) || data::DirExists(to) || data::FileExists(to)) return;
    if (!data::MoveDir(from, to)) return;
    dir->ID.Set(answer);
    dir->Title.Set(to);
    dir->CascadeRename();
    Changed(dir->Parent);
    Changed(dir);
}

void DirTreePane::DeleteDirHere() {
    data::Dir* dir = ChangeableDir("delete");
    if (!dir) return;
    const DirTotal total = Total(*dir, 30);
    if (!area_.asker.Confirm(DeleteDirQuestion(dir->ID.View(), total.Files, total.Dirs))) return;
    const TrashOutcome outcome = TrashAll(area_.asker, {{.dir = dir}});
    if (!outcome.failures.empty()) area_.asker.Note(outcome.failures.front());
    if (outcome.removed.empty()) return;
    area_.speech.SpeakAssist("Done");
    Changed(dir);
}

}  // namespace kestrel
