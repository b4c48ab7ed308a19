#include "kestrel/app/FilePanes.h"

#include <memory>
#include <string>

#include "data/Dir.h"
#include "data/File.h"
#include "data/Log.h"
#include "kestrel/app/AreaHooks.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/files/DirTreeView.h"
#include "kestrel/files/FileNavigation.h"
#include "kestrel/files/FileSelection.h"
#include "kestrel/files/FileTableModel.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

data::File* FileOf(data::Dir* dir, std::string_view path) {
    if (!dir) return nullptr;
    for (data::File* file : dir->Files()) {
        if (file->Title.View() == path) return file;
    }
    return nullptr;
}

// The panes' view of the current folder and file: CurrentData's paths as records of the mirror.
class CurrentFileSelection : public FileSelection {
  public:
    data::Dir* DataDir() const override {
        const std::string path = DataDirPath();
        return path.empty() ? nullptr : FileTree().GetByName(path, true);
    }
    void SetDataDir(data::Dir* dir) override {
        if (!dir) return;
        const std::string path = dir->Title.Str();
        if (path == DataDirPath()) {
            ShowDirInPanes(path);
        } else {
            GotoDir(path);
        }
    }
    data::File* DataFile() const override {
        const std::string path = DataFilePath();
        if (path.empty()) return nullptr;
        return FileOf(DataDir(), path);
    }
    void SetDataFile(data::File* file) override {
        if (!file) return;
        const std::string path = file->Title.Str();
        if (path != DataFilePath()) GotoFile(path);
    }
};

struct Panes {
    CurrentFileSelection selection;
    DirTreePane tree{FileTree(), selection};
    std::shared_ptr<FileTableModel> table = std::make_shared<FileTableModel>(selection);
    bool treeBuilt = false, tableBuilt = false;
    // Ends first: it reads the table.
    std::unique_ptr<DataDirMonitor> monitor;
};

std::unique_ptr<Panes>& ThePanes() {
    static std::unique_ptr<Panes> panes;
    return panes;
}

DirNavigationHistory& NavigationHistory() {
    static DirNavigationHistory history;
    return history;
}

AddressBox ExplorerAddressBox() {
    return {[] {
                gui::LineEdit* box = Handles().urlEdit;
                return box ? box->Text() : std::string();
            },
            [](const std::string& text) {
                if (gui::LineEdit* box = Handles().urlEdit) (void)box->SetText(text);
            }};
}

}  // namespace

void SetFilePaneHooks() {
    ThePanes() = std::make_unique<Panes>();
    AreaHooks& hooks = Hooks();
    hooks.DirTreeView = [](gui::ContainerBase& parent) {
        Panes& panes = *ThePanes();
        if (auto built = panes.tree.Create(parent); !built) {
            data::Log("DirTreeView", "ERROR", built.error().Text());
            return;
        }
        panes.treeBuilt = true;
    };
    hooks.FileTableView = [](gui::ContainerBase& parent) {
        Panes& panes = *ThePanes();
        if (auto built = NewFileTableView(parent, panes.table); !built) {
            data::Log("FileTableView", "ERROR", built.error().Text());
            return;
        }
        panes.tableBuilt = true;
    };
}

void ClearFilePaneHooks() {
    AreaHooks& hooks = Hooks();
    hooks.DirTreeView = nullptr;
    hooks.FileTableView = nullptr;
    ThePanes().reset();
}

void ShowDirInPanes(std::string_view path) {
    Panes* panes = ThePanes().get();
    if (!panes || path.empty()) return;
    data::Dir* dir = FileTree().GetByName(path, true);
    if (!dir) return;
    if (panes->treeBuilt) {
        auto* node = dynamic_cast<DirNode*>(panes->tree.View()->CurrentItem());
        if (!node || node->Dir() != dir) (void)panes->tree.Select(dir);
    }
    if (panes->tableBuilt && panes->table->Dir() != dir) panes->table->SetDir(dir);
}

void ShowFileInPanes(std::string_view path) {
    Panes* panes = ThePanes().get();
    if (!panes || !panes->tableBuilt) return;
    if (data::File* file = FileOf(panes->table->Dir(), path)) (void)panes->table->SetFile(file);
}

void BackwardDir() {
    CurrentFileSelection selection;
    BackwardDir(NavigationHistory(), ExplorerAddressBox(), selection);
}

void ForwardDir() {
    ForwardDir(NavigationHistory(), ExplorerAddressBox());
}

void StartDataDirMonitor() {
    Panes* panes = ThePanes().get();
    if (!panes || !panes->tableBuilt || panes->monitor) return;
    panes->monitor = std::make_unique<DataDirMonitor>(
        *panes->table, [panes] { return panes->selection.DataDir(); });
}

}  // namespace kestrel
