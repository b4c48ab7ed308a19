#pragma once
// The document types on screen: the dialog that edits one type, and the table of the "Document
// types" tab with its actions and comment box. The table's rows are the settings' list itself,
// which its sort reorders in place; every change the user makes goes into the index by extension
// too, under the registry's lock.

#include <functional>
#include <memory>
#include <optional>

#include "data/Error.h"
#include "gui/core/dialog.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/files/FileSelection.h"

namespace gui {
class LineEdit;
}

namespace kestrel {

class Asker;
class KestrelSettings;

// Edits the type in a modal dialog of the font of `settings`: 1 when closed with OK (the fields
// are then written into the type), another value otherwise. `started` (for tests) runs once the
// dialog runs.
data::Result<int> RunDocumentTypeDialog(DocumentType& type, KestrelSettings& settings,
                                        const std::function<void(gui::Dialog&)>& started = {});

class DocumentTypeTableModel : public gui::TableModelBase, public gui::Sorter {
  public:
    explicit DocumentTypeTableModel(FileTypeRegistry& registry, DocumentTypes& list)
        : registry_(registry), list_(list) {}
    void SetView(gui::TableView* view) { view_ = view; }
    DocumentTypes& List() { return list_; }
    // Folder listings append to the list from their tasks: every read takes the registry's lock.
    std::optional<DocumentType> TypeAt(int row) const;
    int Size() const;

    int RowCount() const override;
    // When the list grew meanwhile (a folder listing added types), the view reloads first.
    data::Value Value(int row, int col) const override;
    // Sorts by the stored column and order and reloads the view.
    void ResetRows();
    bool ColumnSortable(int col) const override { return col >= 0 && col < 7; }
    // Keeps the record of the current row current.
    data::Status Sort(int col, data::SortOrder order) override;
    gui::Event& SortChanged() override { return sortChanged_.Event(); }
    data::SortOrder SortOrder() const override { return order_; }
    int SortedColumn() const override { return column_; }

  private:
    FileTypeRegistry& registry_;
    DocumentTypes& list_;
    gui::TableView* view_ = nullptr;
    mutable int rowCount_ = 0;
    int column_ = 0;
    data::SortOrder order_ = data::SortAscending;
    gui::EventPublisher sortChanged_;
};

// The "Document types" tab: the table and its comment box, and the actions of its menu and keys.
class DocumentTypePane {
  public:
    // Delete asks through `asker`, and the dialog takes the font of `settings`; both outlive the
    // pane.
    DocumentTypePane(FileTypeRegistry& registry, DocumentTypes& list, FileSelection& selection,
                     Asker& asker, KestrelSettings& settings);
    data::Status Create(gui::ContainerBase& parent);
    gui::TableView* View() const { return view_; }
    const std::shared_ptr<DocumentTypeTableModel>& Model() const { return model_; }
    gui::LineEdit* Comment() const { return comment_; }

    // The dialog runs through this (tests drive it); by default RunDocumentTypeDialog.
    std::function<data::Result<int>(DocumentType&)> runDialog;

    void EditDocumentType();
    void AddDocumentType();
    void DeleteDocumentType();
    void FindDocumentType();
    void CleanupDocumentTypes();
    void DocumentTypeCommentSet();
    void DocumentTypeCommentChanged();

  private:
    void IndexAll();

    FileTypeRegistry& registry_;
    DocumentTypes& list_;
    FileSelection& selection_;
    Asker& asker_;
    std::shared_ptr<DocumentTypeTableModel> model_;
    gui::TableView* view_ = nullptr;
    gui::LineEdit* comment_ = nullptr;
};

}  // namespace kestrel
