/*
 * Keeps the contact table, the table view, the search field and the program's current folder in
 * step. The rows live in the MailContactTable, and the view model passes its cells, colours and
 * sort on to the view. A command changes the table first and then has the view model publish what
 * changed. A typed search reaches the rows through a background sleep and a post to the GUI
 * thread, where a weak pointer and the disposed flag decide whether it still applies. Dispose cuts
 * the links to folder, timer and view before the page goes.
 */
#include "kestrel/mail/MailContactScreen.h"

#include <windows.h>

#include <chrono>
#include <thread>
#include <utility>

#include "data/Log.h"
#include "data/Must.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/color.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/mail/MailContactDialog.h"
#include "kestrel/mail/MailTableParts.h"
#include "kestrel/mail/core/MailCorrespondents.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace decl = gui::decl;

MailContactViewModel::MailContactViewModel(mail::MailContactTable& table,
                                           mail::MailLabelLookup labels)
    : table_(&table), labels_(std::move(labels)) {}

// After Detach, or for a column outside 0 to kMailContactColumnCount - 1, the cell is an empty
// value and the table is not touched.
data::Value MailContactViewModel::Value(int row, int column) const {
    if (!table_ || !ColumnSortable(column)) return {};
    return data::Value(table_->Text(row, column));
}

// A colour the look leaves unset keeps what the view had put into the style.
void MailContactViewModel::StyleCell(gui::CellStyle& style) {
    if (!table_ || !ColumnSortable(style.Col())) return;
    const mail::MailCellLook look = table_->Look(style.Row(), style.Col(), labels_);
    if (look.text) style.TextColor = gui::Color{*look.text};  // both 0x00BBGGRR
    if (look.background) style.BackgroundColor = gui::Color{*look.background};
}

data::Status MailContactViewModel::Sort(int column, data::SortOrder order) {
    if (!table_) return {};
    // The table takes the row that is current before sorting and gives back the one to make
    // current afterwards; without a view that is -1.
    const int current = table_->Sort(column, order, view_ ? view_->CurrentIndex() : -1);
    PublishRowsReset();
    // Set only after the reset is published, because the index counts in the new order; a negative
    // one leaves the view's choice alone.
    if (view_ && current >= 0) (void)view_->SetCurrentIndex(current);
    sortChanged_.Publish();
    return {};
}

data::SortOrder MailContactViewModel::SortOrder() const {
    return table_ ? table_->SortOrder() : data::SortAscending;
}

int MailContactViewModel::SortedColumn() const {
    return table_ ? table_->SortedColumn() : 0;
}

// The table is made in the body because its options point at this screen: the dialog callback
// captures `this`, and without a model the list and registry are the screen's own empty ones.
// Those two are declared before the table, so they outlive it.
MailContactScreen::MailContactScreen(const AreaContext& area, MailContactScreenLinks links)
    : area_(area), links_(std::move(links)) {
    mail::MailModel* model = links_.model;
    table_ = std::make_unique<mail::MailContactTable>(mail::MailContactTableOptions{
        .list = model ? model->storedContacts : noContacts_,
        .registry = model ? model->contacts : noRegistry_,
        .model = model,
        .dialog = [this](mail::MailContact& contact,
                         std::string_view usage) { return RunDialog(contact, usage); },
        .confirm = [&asker =
                        area.asker](std::string_view question) { return asker.Confirm(question); },
        .now = data::Now});
    viewModel_ = std::make_shared<MailContactViewModel>(*table_, links_.labels);
}

// The sleeping tasks find nothing to refresh once the screen went.
MailContactScreen::~MailContactScreen() {
    refresh_.reset();
}

MailContactScreen& MailContactScreen::BuildInto(gui::ContainerBase& page, const AreaContext& area,
                                                MailContactScreenLinks links) {
    // The screen must already belong to a shared pointer when Build runs, since weak_from_this
    // gives an empty pointer otherwise and no search refresh would ever arrive.
    auto screen = std::make_shared<MailContactScreen>(area, std::move(links));
    screen->Build(page);
    page.AddDisposable(screen);
    return *screen;
}

void MailContactScreen::Build(gui::ContainerBase& page) {
    // A shared pointer in the callback would keep the screen alive past its page, and a plain
    // `this` could dangle while a task sleeps.
    std::weak_ptr<MailContactScreen> weak = weak_from_this();
    refresh_ = std::make_unique<mail::MailContactRefresh>(mail::MailContactRefreshOptions{
        .spawn = links_.spawn,
        .sleep = [](std::chrono::milliseconds span) { std::this_thread::sleep_for(span); },
        .due =
            [&gui = area_.gui, weak] {
                gui.PostTo("MailContactScreen.Refresh", weak, [](MailContactScreen& screen) {
                    // Someone else may still hold a disposed screen, so a live weak pointer alone
                    // does not prove that the widgets exist.
                    if (screen.disposed_) return;
                    ++screen.searchRefreshes_;
                    screen.ResetRows();
                    if (screen.links_.navigation) screen.links_.navigation->UpdateStatus();
                });
            }});
    const std::vector<decl::MenuItem> menu{MailMenuEntry("Edit", "modify", [this] { Edit(); }),
                                           MailMenuEntry("Insert", "create", [this] { Insert(); }),
                                           MailMenuEntry("Delete", "delete", [this] { Delete(); })};
    // The search row above the table; the field takes the row's free width.
    const std::vector<decl::Widget> content{decl::Composite{
        .Window = {.MinSize = {200, 50}, .Name = "View"},
        .Layout = decl::VBox{.MarginsZero = true},
        .Children = {
            decl::Composite{
                .Layout = decl::HBox{.MarginsZero = true},
                .Children = {decl::Label{.Text = "Search for:"},
                             decl::LineEdit{.Place = {.StretchFactor = 10},
                                            .AssignTo = &search_,
                                            .OnTextChanged = [this] { SearchChanged(); }}}},
            decl::TableView{.Window = {.ContextMenuItems = menu,
                                       .MinSize = {100, 50},
                                       .Name = "MailContactTableView",
                                       .OnKeyUp = [this](std::uint16_t key) { KeyUp(key); }},
                            .Place = {.StretchFactor = 10},
                            .AssignTo = &view_,
                            .CellStyler = viewModel_.get(),
                            .Columns = MailTableColumns(mail::kMailContactColumnCount,
                                                        mail::MailContactColumnLookOf),
                            .ColumnsOrderable = true,
                            .LastColumnStretched = true,
                            .Model = viewModel_,
                            .OnCurrentIndexChanged = [this] { SelectContact(); },
                            .OnItemActivated = [this] { Edit(); }}}}};
    data::Must(decl::BuildInto(page, content));
    // The view pointer is filled in by BuildInto just above, so the model can learn of it only
    // now.
    viewModel_->SetView(view_);
    ResetRows();
    if (links_.folderChanged) {
        followFolder_ = links_.folderChanged->Subscribe([this](const std::string& folder) {
            if (links_.shown && links_.shown()) SelectContactByDir(folder);
        });
    }
}

// The flag goes up first, so that a selection or row reset set off by the later steps returns at
// once. The view may hold the shared model longer than the page lives; once detached, the model
// reports no rows.
void MailContactScreen::Dispose() {
    disposed_ = true;
    followFolder_.Reset();
    refresh_.reset();
    viewModel_->SetView(nullptr);
    viewModel_->Detach();
}

// The table filters first, then the view is told, and last the index is cleared, as an old index
// would point at a different contact in the new rows.
void MailContactScreen::ResetRows() {
    if (disposed_) return;
    table_->ResetRows(search_ ? search_->Text() : std::string());
    viewModel_->TellRowsReset();
    if (view_) (void)view_->SetCurrentIndex(-1);
}

void MailContactScreen::Recount() {
    if (disposed_ || !links_.model) return;
    mail::MailContactCountEmails(*links_.model, [this] { ResetRows(); });
}

void MailContactScreen::SearchChanged() {
    if (refresh_ && !disposed_) refresh_->Changed();
}

int MailContactScreen::CurrentRow() const {
    return view_ ? view_->CurrentIndex() : -1;
}

// Does nothing while SelectContactByDir is moving the row, while the tab is hidden, or for a
// contact without a correspondent folder.
void MailContactScreen::SelectContact() {
    if (disposed_ || selectingByDir_ || !links_.navigation) return;
    if (!links_.shown || !links_.shown()) return;
    const std::string dir = table_->DirOf(CurrentRow());
    if (dir.empty()) return;
    links_.navigation->GotoDirExpanded(dir);
}

void MailContactScreen::SelectContactByDir(std::string_view dir) {
    if (disposed_ || !view_) return;
    const int row = table_->RowOfDir(dir);
    if (row < 0 || row == CurrentRow()) return;
    // Setting the index runs SelectContact. With a mail folder inside mails/Smith current, Smith's
    // row is chosen, and without this flag the program would then be taken away from that mail
    // folder up to mails/Smith.
    selectingByDir_ = true;
    (void)view_->SetCurrentIndex(row);
    selectingByDir_ = false;
}

data::Result<bool> MailContactScreen::RunDialog(mail::MailContact& contact,
                                                std::string_view usage) {
    std::vector<std::string> choices =
        links_.labelChoices ? links_.labelChoices() : std::vector<std::string>{};
    return EditInMailContactDialog(area_, contact, usage, std::move(choices));
}

void MailContactScreen::Edit() {
    const int row = CurrentRow();
    // Only the one row is published, so the others and the current row stay as they are, even if
    // the edited contact no longer fits the search.
    if (table_->Edit(row)) viewModel_->TellRowChanged(row);
}

void MailContactScreen::Insert() {
    // The rows are listed through the search again, so a new contact that does not match the typed
    // text is stored but not shown.
    if (table_->Insert()) ResetRows();
}

void MailContactScreen::Delete() {
    if (table_->Delete(CurrentRow())) ResetRows();
}

void MailContactScreen::KeyUp(std::uint16_t key) {
    if (key == VK_INSERT) Insert();
    if (key == VK_DELETE) Delete();
}

}  // namespace kestrel
