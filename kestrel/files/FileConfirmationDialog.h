#pragma once
// The confirmation list of a batch of file operations: a modal check list of the rows a file tool
// built, where the user ticks, unticks and narrows them. The caller carries out the rows still
// ticked after OK. The dialog changes the rows in place and never shortens the caller's list: a
// row a filter takes out of the shown list is unticked first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/dialog.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/files/core/FileConfirmation.h"

namespace data {
class DirTree;
}  // namespace data

namespace kestrel {

class KestrelSettings;

class Asker;
class GuiHandOver;

// What the dialog works with: the mirror that knows the rows' folders, the asker through which
// the user picks one of them, and the hand-over that brings a task's dialog to the GUI thread;
// each outlives the dialog.
struct ConfirmationServices {
    data::DirTree& tree;
    Asker& asker;
    GuiHandOver& gui;
    KestrelSettings& settings;  // the dialog's font
};

// An extra context-menu item of the caller; an empty text is a separator.
struct ConfirmationMenuItem {
    std::string text;
    std::function<void()> run;
    std::string icon;  // the program's icon of that name; none when empty
    bool enabled = true;
};

// The model of an open confirmation dialog and the actions on its rows.
class FileConfirmationModel : public gui::TableModelBase,
                              public gui::ItemChecker,
                              public gui::CellStyler {
  public:
    FileConfirmationModel(FileConfirmations rows, data::DirTree& tree, Asker& asker)
        : files(std::move(rows)), tree_(tree), asker_(asker) {}

    gui::TableView* view = nullptr;  // set when the dialog's table is built
    FileConfirmations files;         // the rows shown now

    int RowCount() const override { return static_cast<int>(files.size()); }
    // "Size" (memory size), "From" (" + " for a source repeated from the row above), "To".
    data::Value Value(int row, int col) const override;
    bool Checked(int row) const override;
    data::Status SetChecked(int row, bool checked) override;
    // Rows already carried out are grey.
    void StyleCell(gui::CellStyle& style) override;
    void ResetRows() { PublishRowsReset(); }

    // The folders of the current row's source and target files in the mirror, each from its own
    // folder up to the drive; without `overlapping` only those the two do not share.
    std::vector<std::string> CurrentDirNames(bool overlapping) const;

    void Open();
    void SelectThis();
    void ToggleThis();
    // The selection as the space bar or Enter found it, before the list's own handling of the
    // key narrowed it to the focused row; ToggleThis copies the tick to these rows.
    void RememberSelection();
    void SelectAll();
    void SelectNone();
    void SelectInvert();
    void SelectDir();
    void FilterDir();
    void FilterOtherDir();
    void FilterExt();
    void FilterOtherExt();

  private:
    FileConfirmation* Current() const;
    // The folder the user picks among the current row's folders, as a prefix; none when there is
    // nothing to pick from.
    std::optional<std::string> AskDirPrefix(std::string_view question) const;
    void Changed(const std::vector<std::size_t>& rows);
    // The folders from a file's own up to its drive, as the mirror holds them; empty for a file
    // the mirror does not know.
    std::vector<std::string> DirChain(const std::string& path) const;

    data::DirTree& tree_;
    Asker& asker_;
    std::vector<int> selectionAtKey_;
};

// The model of the dialog opened last (it stays until the next one replaces it), for the
// caller's extra menu actions.
std::shared_ptr<FileConfirmationModel> CurrentFileConfirmationModel();

// Shows the rows for confirmation; true only when the user closed the dialog with OK. False at
// once for no rows, and from a task when the GUI thread can't take the dialog (no form, or the
// program is shutting down). From a task the dialog runs on the GUI thread while the task waits.
bool RunFileConfirmation(const ConfirmationServices& services, const FileConfirmations& files,
                         const std::string& title, const std::string& col1, const std::string& col2,
                         const std::vector<ConfirmationMenuItem>& menu);

}  // namespace kestrel
