/*
 * Shows the list of document types as a table and edits one record at a time in a modal dialog.
 * Menu entries, keys and activated rows lead to the pane's actions, which work on a copy from the
 * model, run the dialog or a question, change the shared list under the registry's lock and then
 * tell the view. The model reads that same list by row number, so sorting moves the records
 * themselves. Folder listings can append from other tasks, so rows are checked again when a change
 * is written. Create must have run before the table and the comment box exist.
 */
#include "kestrel/files/DocumentTypeViews.h"

#include "data/File.h"
#include "data/Log.h"
#include "data/Must.h"
#include "data/Strings.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/pushbutton.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/brush.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/files/core/DocumentTypeTable.h"
#include "kestrel/shell/core/CurrentSelection.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

// The dialog's first size and its least; its box's least and most; its buttons' least (1/96 inch).
constexpr gui::Size kTypeDialogSize{400, 200};
constexpr decl::Size kTypeBoxMin{300, 100}, kTypeBoxMax{1000, 0}, kTypeButtonSize{100, 40};

// The widgets of the edit dialog, read back on OK.
struct TypeFields {
    // Null until the dialog is built: the description gets the addresses of these pointers and the
    // builder fills them in.
    gui::LineEdit *id = nullptr, *title = nullptr;
    gui::CheckBox *intern = nullptr, *extern_ = nullptr, *ignore = nullptr, *strict = nullptr;
    gui::ComboBox* exe = nullptr;
};

// One label in one grid cell, used for the captions on the left and for the notes on the right.
decl::Widget TypeCaption(const char* text, int column, int row) {
    return decl::Label{.Place = {.Column = column, .Row = row}, .Text = text};
}

// Rows of a caption and a field: the extension and the title, the four switches each with a
// note, the outside program.
std::vector<decl::Widget> TypeFieldRows(const DocumentType& type, TypeFields& f) {
    // One counter numbers the grid rows through all three groups: the two texts take rows 0 and 1,
    // the four switches rows 2 to 5, the program row 6.
    std::vector<decl::Widget> rows;
    int row = 0;
    // Each tuple holds the address of a pointer in `f`, so `f` must stay where it is until the
    // dialog has been built.
    for (auto [title, edit, text] :
         {std::tuple{"type", &f.id, type.ID}, std::tuple{"description", &f.title, type.Title}}) {
        rows.push_back(TypeCaption(title, 0, row));
        rows.push_back(decl::LineEdit{
            .Place = {.Column = 1, .ColumnSpan = 2, .Row = row}, .AssignTo = edit, .Text = text});
        ++row;
    }
    struct Flag {
        const char* title;
        const char* note;
        gui::CheckBox** box;
        bool value;
    };
    const Flag flags[] = {
        {"view intern", "( use internal viewer )", &f.intern, type.ViewIntern},
        {"view extern", "( use external viewer )", &f.extern_, type.ViewExtern},
        {"ignore", "( ignore file / ignore external viewer )", &f.ignore, type.Ignore},
        {"strict", "( overrule system default viewer )", &f.strict, type.Strict},
    };
    // A switch takes column 1 alone, since its note stands in column 2; the text fields have no
    // note and span both columns.
    for (const auto& flag : flags) {
        rows.push_back(TypeCaption(flag.title, 0, row));
        rows.push_back(decl::CheckBox{
            .Place = {.Column = 1, .Row = row}, .Checked = flag.value, .AssignTo = flag.box});
        rows.push_back(TypeCaption(flag.note, 2, row));
        ++row;
    }
    rows.push_back(TypeCaption("exe", 0, row));
    rows.push_back(decl::ComboBox{.Place = {.Column = 1, .ColumnSpan = 2, .Row = row},
                                  .AssignTo = &f.exe,
                                  .Editable = true,
                                  .Model = ListPathRunningExe(type.Exe)});
    return rows;
}

// Needs a built dialog, as none of the pointers is checked. The type's Comment isn't touched, so a
// comment survives an edit of the other fields.
void ReadTypeFields(const TypeFields& f, DocumentType& type) {
    type.ID = f.id->Text();
    type.Title = f.title->Text();
    type.ViewIntern = f.intern->Checked();
    type.ViewExtern = f.extern_->Checked();
    type.Ignore = f.ignore->Checked();
    type.Strict = f.strict->Checked();
    type.Exe = f.exe->Text();
}

// `slot` receives the button when the dialog is built; the dialog finds its default and cancel
// buttons through the same pointers.
decl::Widget TypeButton(gui::PushButton** slot, const char* text, decl::Handler clicked) {
    return decl::PushButton{.Window = {.MinSize = kTypeButtonSize},
                            .OnClicked = std::move(clicked),
                            .Text = text,
                            .AssignTo = slot};
}

}  // namespace

data::Result<int> RunDocumentTypeDialog(DocumentType& type, KestrelSettings& settings,
                                        const std::function<void(gui::Dialog&)>& started) {
    // These pointers are still null while the description is put together. The handlers and
    // AssignTo therefore take the variables by reference or address, which holds because Run
    // returns before this function's locals go.
    gui::Dialog* dialog = nullptr;
    gui::PushButton *ok = nullptr, *cancel = nullptr;
    TypeFields fields;
    const decl::Dialog description{
        .Window = {.Font = ProgramFont(settings),
                   .MinSize = {kTypeDialogSize.Width, kTypeDialogSize.Height},
                   .Name = "DocumentTypeDialog"},
        .Layout = decl::VBox{},
        .Children = {decl::GroupBox{.Window = {.MaxSize = kTypeBoxMax,
                                               .MinSize = kTypeBoxMin,
                                               .Name = "DocumentTypeBox"},
                                    .Layout = decl::Grid{},
                                    .Children = TypeFieldRows(type, fields),
                                    .Title = "DocumentType"},
                     decl::Composite{.Layout = decl::HBox{},
                                     .Children = {decl::HSpacer{},
                                                  TypeButton(&ok, "OK",
                                                             [&] {
                                                                 // The fields are read before Accept ends the dialog,
                                                                 // so the caller finds the type filled in when the
                                                                 // result is DlgCmdOK. Cancel skips this step and
                                                                 // leaves the type as it came.
                                                                 ReadTypeFields(fields, type);
                                                                 dialog->Accept();
                                                             }),
                                                  TypeButton(&cancel, "Cancel",
                                                             [&dialog] { dialog->Cancel(); })}}},
        .Icon = ProgramIcon(),
        .Title = "DocumentType",
        .AssignTo = &dialog,
        .CancelButton = &cancel,
        .DefaultButton = &ok};
    // What the description can't say: the extension, the key, is typed for a new type only; the
    // program's own text stands in the list of programs; the dialog starts at its least size.
    auto made = BuildDialog(description, [&] {
        fields.id->SetEnabled(type.ID.empty());
        data::Must(fields.exe->SetText(type.Exe));
        data::Must(dialog->SetWidth(kTypeDialogSize.Width));
        data::Must(dialog->SetHeight(kTypeDialogSize.Height));
        if (started) dialog->Starting().Attach([&dialog, started] { started(*dialog); });
    });
    // A dialog that couldn't be built comes back as an error, which callers can tell from a
    // cancelled one.
    if (!made) return data::Fail(made.error());
    return (*made)->Run();
}

// ---- The table ----

std::optional<DocumentType> DocumentTypeTableModel::TypeAt(int row) const {
    // Hands out a copy made under the lock, so the caller can go on using it while a listing
    // appends to the list. A row out of range, such as the -1 of a table without a current row,
    // gives nothing, and callers rely on that instead of checking the row themselves.
    return registry_.resourceFileTypes.Exclusive([&]() -> std::optional<DocumentType> {
        if (row < 0 || row >= static_cast<int>(list_.size())) return std::nullopt;
        return list_[row];
    });
}

int DocumentTypeTableModel::Size() const {
    return registry_.resourceFileTypes.Exclusive([&] { return static_cast<int>(list_.size()); });
}

// Remembers the count the view was told, which Value compares with the real one.
int DocumentTypeTableModel::RowCount() const {
    rowCount_ = Size();
    return rowCount_;
}

data::Value DocumentTypeTableModel::Value(int row, int col) const {
    // If the view was told 4 rows and a listing has added one since, Size gives 5 and the view is
    // reset. The new count is stored before the reset is published, so the next cells drawn find
    // both equal and don't publish again.
    if (const int size = Size(); size != rowCount_) {
        // Types a folder listing added meanwhile: the view reloads (after this paint).
        rowCount_ = size;
        // Value is const for its callers, but publishing isn't, hence the cast.
        const_cast<DocumentTypeTableModel*>(this)->PublishRowsReset();
    }
    const std::optional<DocumentType> type = TypeAt(row);
    // The row may lie beyond the list by now; the cell is then left empty.
    if (!type) return {};
    return DocumentTypeCell(*type, col);
}

// For changes that touch more than one known row. Sorting comes first, so that the view reloads
// the rows in their final order.
void DocumentTypeTableModel::ResetRows() {
    (void)Sort(column_, order_);
    PublishRowsReset();
}

data::Status DocumentTypeTableModel::Sort(int col, data::SortOrder order) {
    // The current record is copied before the sort, because afterwards its row number may point to
    // another type.
    const std::optional<DocumentType> current =
        view_ ? TypeAt(view_->CurrentIndex()) : std::nullopt;
    // Sorting and searching share one hold of the lock, so the row found belongs to the order just
    // made. With current record \"pdf\" at row 2 before and row 1 after the sort, the result is 1.
    const int currentRow = registry_.resourceFileTypes.Exclusive([&] {
        SortDocumentTypes(list_, col, order);
        if (!current) return -1;
        for (std::size_t i = 0; i < list_.size(); ++i) {
            // Whole records are compared, not IDs alone; of two equal ones the first becomes
            // current.
            if (list_[i] == *current) return static_cast<int>(i);
        }
        return -1;
    });
    column_ = col;
    order_ = order;
    // A row of 0 or more implies a view, since `current` is taken from it. The index is set after
    // the lock is released, because the view's change handler comes back to TypeAt, which takes
    // the lock itself.
    if (currentRow >= 0 && view_->CurrentIndex() != currentRow)
        (void)view_->SetCurrentIndex(currentRow);
    sortChanged_.Publish();
    return {};
}

DocumentTypePane::DocumentTypePane(FileTypeRegistry& registry, DocumentTypes& list,
                                   FileSelection& selection, Asker& asker,
                                   KestrelSettings& settings)
    : registry_(registry),
      list_(list),
      selection_(selection),
      asker_(asker),
      model_(std::make_shared<DocumentTypeTableModel>(registry, list)) {
    // The default holds a reference to the settings, so they must outlive the pane. Tests put
    // their own function here to answer without a window.
    runDialog = [&settings](DocumentType& type) { return RunDocumentTypeDialog(type, settings); };
}

// The table of types with its context menu (Insert and Delete on the keys too), the comment of
// the current type below it.
data::Status DocumentTypePane::Create(gui::ContainerBase& parent) {
    // Menu texts paired with member functions; a new action needs one more line here and no
    // handler of its own.
    const std::pair<const char*, void (DocumentTypePane::*)()> entries[] = {
        {"Edit", &DocumentTypePane::EditDocumentType},
        {"Insert", &DocumentTypePane::AddDocumentType},
        {"Delete", &DocumentTypePane::DeleteDocumentType},
        {"Find", &DocumentTypePane::FindDocumentType},
        {"Cleanup", &DocumentTypePane::CleanupDocumentTypes}};
    std::vector<decl::MenuItem> menu;
    // `verb` is captured by value because `entries` ends with this function. `this` is captured
    // too, so the pane must stay in place for as long as its widgets can call it.
    for (const auto& [text, verb] : entries)
        menu.push_back(
            decl::Action{.Text = text, .OnTriggered = [this, verb] { (this->*verb)(); }});
    const auto column = [](const char* name, const char* title, int width) {
        return decl::TableViewColumn{.Name = name, .Title = title, .Width = width};
    };
    // The columns are listed in the order of the indices 0 to 6 that the model takes for cells and
    // sorting, so a column added or moved here needs the same change there.
    if (auto s = decl::BuildInto(
            parent,
            {decl::TableView{
                 .Window = {.ContextMenuItems = std::move(menu),
                            .Name = "DocumentTypeTableView",
                            .OnKeyUp =
                                [this](std::uint16_t key) {
                                    // These keys act on release and run the same methods as the
                                    // menu, including the question before a delete.
                                    if (key == VK_INSERT) AddDocumentType();
                                    if (key == VK_DELETE) DeleteDocumentType();
                                }},
                 .AssignTo = &view_,
                 .Columns = {column("ID", "type", 60), column("Title", "description", 160),
                             column("ViewIntern", "intern", 50), column("ViewExtern", "extern", 50),
                             column("Ignore", "ignore", 50), column("Strict", "strict", 50),
                             column("Exe", "exe", 100)},
                 .ColumnsOrderable = false,
                 .Model = model_,
                 .OnCurrentIndexChanged = [this] { DocumentTypeCommentSet(); },
                 .OnItemActivated = [this] { EditDocumentType(); },
                 .SelectionHiddenWithoutFocus = true},
             decl::LineEdit{.Window = {.Name = "DocumentTypeComment"},
                            .AssignTo = &comment_,
                            .OnEditingFinished = [this] { DocumentTypeCommentChanged(); }}});
        !s)
        return s;
    // What the description can't say: the last column reaches the table's edge, and the model
    // keeps the current row through a sort.
    if (gui::FormBase* form = view_->Form()) StretchLastColumn(*form, *view_);
    // The model must know the view before the reset, whose sort asks it for the current row. This
    // first sort uses the model's defaults, column 0 ascending.
    model_->SetView(view_);
    model_->ResetRows();
    // Gives the box its look at the start, before the user has moved to a row.
    DocumentTypeCommentSet();
    return {};
}

// Brings lookups by extension in line with the list after an edit or an insert.
void DocumentTypePane::IndexAll() {
    registry_.IndexAll();
}

// Edits a copy, so a cancelled or failed dialog leaves the list as it was.
void DocumentTypePane::EditDocumentType() {
    const int row = view_ ? view_->CurrentIndex() : -1;
    std::optional<DocumentType> type = model_->TypeAt(row);
    if (!type) return;
    DocumentType copy = *type;
    auto result = runDialog(copy);
    if (!result) {
        data::Log("EditDocumentType", result.error().Message());
        return;
    }
    if (*result != gui::DlgCmdOK) return;
    // The lock isn't held while the dialog is open. Listings append at the end, so the row still
    // means the same type; the bound is checked again before writing.
    registry_.resourceFileTypes.Exclusive([&] {
        if (row < static_cast<int>(list_.size())) list_[row] = copy;
    });
    IndexAll();
    (void)model_->PublishRowChanged(row);
    // The current row hasn't moved, so the box is refreshed here and not left to the index change
    // handler.
    DocumentTypeCommentSet();
}

// The empty ID of the new record is what makes the dialog enable its extension field.
void DocumentTypePane::AddDocumentType() {
    DocumentType type;
    type.ViewExtern = true;
    auto result = runDialog(type);
    if (!result) {
        data::Log("AddDocumentType", result.error().Message());
        return;
    }
    // OK without an ID counts as a cancel, since the ID is the key that types are found by.
    if (*result != gui::DlgCmdOK || type.ID.empty()) return;
    int row = 0;
    // The row is taken in the same hold of the lock as the append, or a listing could slip in a
    // type between them. A list of 4 gives row 4.
    registry_.resourceFileTypes.Exclusive([&] {
        list_.push_back(type);
        row = static_cast<int>(list_.size()) - 1;
    });
    // Published after the lock is released, since the view may ask the model for its size, which
    // takes the lock again.
    model_->PublishRowsInserted(row, row);
    if (view_) (void)view_->SetCurrentIndex(row);
    IndexAll();
}

// Removes the type from the list without calling IndexAll, so lookups by extension still find it.
void DocumentTypePane::DeleteDocumentType() {
    const int row = view_ ? view_->CurrentIndex() : -1;
    const std::optional<DocumentType> type = model_->TypeAt(row);
    if (!type) return;
    // The question is asked outside the lock, so listings aren't held up while the user decides.
    if (!asker_.Confirm("Delete this documentType: " + type->ID)) return;
    registry_.resourceFileTypes.Exclusive([&] {
        if (row < static_cast<int>(list_.size())) list_.erase(list_.begin() + row);
    });
    model_->PublishRowsRemoved(row, row);
    // The following type has moved up into this row and becomes current. Deleting row 1 of 4
    // selects the former row 2; deleting row 3 leaves a size of 3, so no index is set here.
    if (row < model_->Size()) (void)view_->SetCurrentIndex(row);
    // The row number can be the same as before while the type behind it is another, so the box is
    // filled explicitly.
    DocumentTypeCommentSet();
}

// Goes to the type of the selected file's extension and opens it for editing. Without a file, a
// view or a matching type it does nothing.
void DocumentTypePane::FindDocumentType() {
    data::File* file = selection_.DataFile();
    if (!file || !view_) return;
    const std::string ext = file->Ext.Str();
    const int row = registry_.resourceFileTypes.Exclusive([&] {
        for (std::size_t i = 0; i < list_.size(); ++i) {
            // The comparison is exact, so \"PDF\" doesn't match \"pdf\"; the first match wins.
            if (list_[i].ID == ext) return static_cast<int>(i);
        }
        return -1;
    });
    if (row < 0) return;
    (void)view_->SetCurrentIndex(row);
    EditDocumentType();
}

void DocumentTypePane::CleanupDocumentTypes() {
    // The qualified name reaches the free function; without it the name would mean this method.
    registry_.resourceFileTypes.Exclusive([&] { kestrel::CleanupDocumentTypes(list_); });
    // Cleaning can remove several rows at once, so the whole table is sorted and reloaded.
    model_->ResetRows();
}

void DocumentTypePane::DocumentTypeCommentSet() {
    if (!comment_) return;
    // With no current type \"~\" is passed in place of a comment, which lets the look differ from
    // that of a type whose comment is empty.
    const std::optional<DocumentType> type = model_->TypeAt(view_ ? view_->CurrentIndex() : -1);
    const CommentLook look = CommentLookFor(type ? type->Comment : "~");
    (void)comment_->SetText(look.Text);
    comment_->SetEnabled(look.Enabled);
    auto brush = gui::NewSolidColorBrush(gui::Color{look.Background});
    // The box shares ownership of the brush. If no brush could be made, it keeps the background it
    // had.
    if (brush) comment_->SetBackground(std::shared_ptr<gui::Brush>(std::move(*brush)));
}

// Stores the box's text in the current type. No row is published, because the table has no column
// for comments.
void DocumentTypePane::DocumentTypeCommentChanged() {
    if (!comment_ || !view_) return;
    const int row = view_->CurrentIndex();
    if (row < 0) return;
    // Spaces around the text are dropped before it is stored, so a comment of blanks becomes
    // empty.
    const std::string text(data::TrimSpace(comment_->Text()));
    registry_.resourceFileTypes.Exclusive([&] {
        if (row < static_cast<int>(list_.size())) list_[row].Comment = text;
    });
}

}  // namespace kestrel
