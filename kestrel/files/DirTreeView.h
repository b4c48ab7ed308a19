#pragma once
// The folder tree pane: the drives and their folders from the program's mirror, shown lazily
// (a folder's children are listed when it is first expanded), and the folder commands of its
// context menu (folders, the clipboard, the books, disk usage, the file tools). Selecting a node
// makes its folder current.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/Dir.h"
#include "gui/itemviews/treemodels.h"
#include "gui/itemviews/treeview.h"
#include "kestrel/files/FileSelection.h"

namespace kestrel {

class DirTreeModel;
class DocumentActions;
struct AreaContext;
class PaneBooks;

// One folder as a node of the tree.
class DirNode : public gui::TreeItem, public gui::Imager {
  public:
    DirNode(data::Dir* dir, DirTreeModel* model) : dir_(dir), model_(model) {}
    data::Dir* Dir() const { return dir_; }

    // The name with its time stamp shown (a drive: volume label and drive) and its marks.
    std::string Text() const override;
    gui::TreeItem* Parent() const override;
    // Lists the folder first when it was never listed.
    int ChildCount() const override;
    gui::TreeItem* ChildAt(int index) const override;
    // The system's icon of the folder's path.
    gui::PropertyValue Image() const override;

  private:
    data::Dir* dir_;
    DirTreeModel* model_;
};

// The tree's model over the roots of a mirror. Nodes are made on demand and kept as long as the
// model, like the folders they show.
class DirTreeModel : public gui::TreeModelBase {
  public:
    explicit DirTreeModel(data::DirTree& tree) : tree_(tree) {}
    bool LazyPopulation() const override { return true; }
    gui::TreeItem* RootAt(int index) const override;
    int RootCount() const override;
    // The node of a folder (made when missing).
    DirNode* Node(data::Dir* dir);
    data::DirTree& Tree() const { return tree_; }

  private:
    data::DirTree& tree_;
    std::map<data::Dir*, std::unique_ptr<DirNode>> nodes_;
};

// The pane: the tree view, its model and the folder commands, acting on the current folder of
// the selection.
class DirTreePane {
  public:
    // Over the context's mirror, asking and speaking through its services; `area` outlives the
    // pane.
    DirTreePane(const AreaContext& area, FileSelection& selection, PaneBooks& books);
    // Builds the tree view (named "DirTreeView") with its context menu in the parent.
    data::Status Create(gui::ContainerBase& parent);

    gui::TreeView* View() const { return view_; }
    const AreaContext& Area() const { return area_; }
    // Goes to a file or folder (`isDir`) in the panes: the disk-usage dialog's way to the main
    // window (navigation sets it).
    std::function<void(std::string_view path, bool isDir)> gotoPath;
    // The file tools on the current folder ("Search Files", "Rename Files"): the program's
    // dialogs, which stand outside the file panes; set before Create.
    std::function<void(data::Dir*dir)> searchFiles, renameFiles;
    // The file table's commands that the tree's menu offers too ("Create Account Document",
    // "Purge deleted"); set before Create.
    DocumentActions* documents = nullptr;
    const std::shared_ptr<DirTreeModel>& Model() const { return model_; }
    // Selects the folder's node (its ancestors are expanded as needed).
    data::Status Select(data::Dir* dir);

    // The commands of the context menu, on the current folder.
    void MakeSubDirHere();
    void RenameDirHere();
    void DeleteDirHere();
    // The disk-usage dialog of the current folder.
    void DisplayDirTotal();
    // A file tool on the current folder; the note of a tool not there.
    void RunFileTool(const std::function<void(data::Dir* dir)>& tool);
    // The shell's property sheet of the current folder.
    void AboutDir();
    // A new period of the current books (their period dialog); without books a note says so.
    void InsertPeriod();
    // New books in the current folder (the books' wizard), then the folder's node redrawn.
    void MakeAccountDatabaseHere();

  private:
    void OnCurrentItemChanged();
    // The current folder when it can be renamed or deleted; otherwise a note says why ("rename"
    // or "delete" the verb) and null.
    data::Dir* ChangeableDir(std::string_view verb);
    // Tells the view that a folder's text and children changed.
    void Changed(data::Dir* dir);

    const AreaContext& area_;
    FileSelection& selection_;
    PaneBooks& books_;
    std::shared_ptr<DirTreeModel> model_;
    gui::TreeView* view_ = nullptr;
};

}  // namespace kestrel
