/*
 * Shows one kind of master data as a table with a menu and, where the look names one, a comment
 * box. BuildInto makes the screen, gives it to the page, builds the widgets from Description and
 * then lets Built connect them. User actions go to the MasterRows object with the view's current
 * row; its announcements come back through the subscriptions in `follow_` and move the row,
 * refresh the comment or repaint.
 */
#include "kestrel/books/MasterDataScreen.h"

#include <windows.h>

#include <utility>

#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/shell/CommentSet.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

decl::Action MasterEntry(std::string text, std::string_view icon, std::function<void()> command) {
    return decl::Action{.Text = std::move(text),
                        .Image = ResourceIconValue(icon),
                        .OnTriggered = std::move(command)};
}

}  // namespace

// The view model is made from the member `table_`, since the parameter has been moved from by
// then. The member must therefore be declared before `viewModel_`, and the table must not be null.
MasterDataScreen::MasterDataScreen(WindowServices windows, std::unique_ptr<MasterRows> table,
                                   MasterScreenLook look)
    : windows_(windows),
      table_(std::move(table)),
      look_(std::move(look)),
      viewModel_(std::make_shared<MasterViewModel>(*table_)) {}

data::Result<MasterDataScreen*> MasterDataScreen::BuildInto(WindowServices windows,
                                                            gui::ContainerBase& page,
                                                            std::unique_ptr<MasterRows> table,
                                                            MasterScreenLook look) {
    auto screen = std::make_shared<MasterDataScreen>(windows, std::move(table), std::move(look));
    MasterDataScreen& s = *screen;
    // The page shares ownership from here on, which keeps the returned raw pointer valid. Doing
    // this before the build means that a failed build still leaves the screen to the page to
    // dispose of.
    page.AddDisposable(screen);
    if (auto built = decl::BuildInto(page, s.Description()); !built)
        return std::unexpected(built.error());
    s.Built();
    return screen.get();
}

std::vector<decl::MenuItem> MasterDataScreen::Menu() {
    std::vector<decl::MenuItem> menu{MasterEntry("Edit", "modify", [this] { Edit(); }),
                                     MasterEntry("Insert", "create", [this] { Insert(); }),
                                     MasterEntry("Delete", "delete", [this] { Delete(); })};
    // Find and Help appear only when the look supplies them. Help carries its own copies of the
    // services and topics and needs nothing of the screen.
    if (look_.find) menu.push_back(MasterEntry("Find", "find", look_.find));
    if (!look_.help.empty()) {
        menu.push_back(decl::Separator{});
        menu.push_back(MasterEntry("Help", "about", [windows = windows_, topics = look_.help] {
            ShowHelp(windows, topics);
        }));
    }
    return menu;
}

std::vector<decl::Widget> MasterDataScreen::Description() {
    decl::TableView table{
        .Window = {.ContextMenuItems = Menu(),
                   .Font = look_.programFont ? ProgramFont(windows_.settings) : decl::Font{},
                   .MinSize = look_.minSize,
                   .Name = look_.viewName,
                   .OnKeyUp = [this](std::uint16_t key) { KeyUp(key); }},
        .Place = {.StretchFactor = 10},
        .AssignTo = &viewSlot_,
        .CellStyler = viewModel_.get(),
        .Columns = TableColumns(look_.columns),
        .ColumnsOrderable = look_.columnsOrderable,
        .LastColumnStretched = look_.lastColumnStretched,
        .Model = viewModel_,
        .NotSortableByHeaderClick = !table_->Sorts(),
        .OnCurrentIndexChanged =
            [this] {
                // The rows learn of the new selection before the comment is read for it.
                table_->Select(CurrentRow());
                ShowComment();
            },
        .OnItemActivated = [this] { Edit(); }};
    if (look_.commentName.empty()) return {table};
    return {decl::VSplitter{
        .Window = {.Name = "Splitter"},
        .Place = {.StretchFactor = 1},
        .Children = {table,
                     decl::TextEdit{.Window = {.MinSize = {100, 100}, .Name = look_.commentName},
                                    .AssignTo = &commentSlot_,
                                    .OnEditingFinished = [this] { CommentEdited(); },
                                    .VScroll = true}},
        .LastFixed = 1}};
}

void MasterDataScreen::Built() {
    // The raw slots are used only here. Weak handles replace them, so a callback that comes after
    // a widget has gone finds null. `commentSlot_` stays null when the look names no comment box.
    view_ = gui::Weak(*viewSlot_);
    if (commentSlot_) comment_ = gui::Weak(*commentSlot_);
    follow_.push_back(table_->SubscribeCurrentRow([this](int row) { ShowCurrentRow(row); }));
    follow_.push_back(table_->SubscribeRowsReset([this] { ShowComment(); }));
    // A label's colours or a booking type's title changed elsewhere: the cells read them anew.
    follow_.push_back(table_->SubscribeCellsChanged([this] {
        // Repainting is enough because the rows themselves haven't changed, and it leaves the
        // selection alone.
        if (gui::TableView* view = view_.Get()) (void)view->Invalidate();
    }));
    ShowComment();
}

// Connects a comment box built elsewhere in the same way as Description does for its own. The
// subscription joins the others, so Dispose ends it as well.
void MasterDataScreen::BindComment(gui::TextEdit& comment) {
    comment_ = gui::Weak(comment);
    follow_.push_back(comment.EditingFinished().Subscribe([this] { CommentEdited(); }));
    ShowComment();
}

// -1 stands for no current row and also for a view that has gone; callers pass it on to the rows
// unchecked.
int MasterDataScreen::CurrentRow() const {
    gui::TableView* view = view_.Get();
    return view ? view->CurrentIndex() : -1;
}

void MasterDataScreen::ShowCurrentRow(int row) {
    gui::TableView* view = view_.Get();
    // Setting the index makes the view report a change, which selects the row again; leaving out
    // an index already shown ends that round trip.
    if (view && row != view->CurrentIndex()) (void)view->SetCurrentIndex(row);
    ShowComment();
}

void MasterDataScreen::ShowComment() {
    if (gui::TextEdit* comment = comment_.Get())
        CommentSet(comment, ToEditText(table_->CommentText(CurrentRow())));
}

// The text goes to the row that is current when editing finishes, converted back from the edit
// box's form, the reverse of ShowComment.
void MasterDataScreen::CommentEdited() {
    if (gui::TextEdit* comment = comment_.Get())
        table_->CommentChanged(CurrentRow(), FromEditText(comment->Text()));
}

void MasterDataScreen::Edit() {
    table_->Edit(CurrentRow());
}

void MasterDataScreen::Insert() {
    table_->Insert();
}

void MasterDataScreen::Delete() {
    table_->Delete(CurrentRow());
}

void MasterDataScreen::KeyUp(std::uint16_t key) {
    if (key == VK_INSERT) Insert();
    if (key == VK_DELETE) Delete();
}

// Subscriptions go first so that no announcement reaches a screen being taken down. The view
// shares `viewModel_` and may hold it longer, so it is cut off from `table_` here.
void MasterDataScreen::Dispose() {
    follow_.clear();
    viewModel_->Detach();
}

}  // namespace kestrel
