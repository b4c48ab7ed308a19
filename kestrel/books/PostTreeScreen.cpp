/*
 * Shows a chart of accounts in a tree view and hands menu commands and selections to the callbacks
 * it was given, without editing the chart itself. BuildInto loads the model, builds the view and
 * then follows the registry, so each change of books reloads the model. Selected reports outward,
 * and Goto moves the selection from outside.
 */
#include "kestrel/books/PostTreeScreen.h"

#include <utility>

#include "gui/declarative/actions.h"
#include "gui/declarative/itemviews.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/DefaultChart.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {

namespace decl = gui::decl;

void PostTreeModel::Reload(const Posts& chart) {
    // The nodes are replaced before the reset is published, because views told of it ask the model
    // for its roots again.
    tree_.Reload(chart);
    PublishItemsReset(nullptr);
}

PostTreeScreen::PostTreeScreen(PostTreeActions actions) : actions_(std::move(actions)) {}

data::Result<PostTreeScreen*> PostTreeScreen::BuildInto(gui::ContainerBase& page,
                                                        BooksRegistry& registry,
                                                        PostTreeActions actions) {
    auto screen = std::make_shared<PostTreeScreen>(std::move(actions));
    PostTreeScreen& s = *screen;
    auto entry = [](const char* text, const char* icon, const std::function<void()>& run) {
        return decl::Action{.Text = text,
                            .Image = ResourceIconValue(icon),
                            .Enabled = static_cast<bool>(run),
                            .OnTriggered = [run] {
                                if (run) run();
                            }};
    };
    // The page takes shared ownership before the view is built, since the handlers below hold the
    // screen by plain reference.
    page.AddDisposable(screen);
    if (const Account* books = registry.Current().get()) s.model_->Reload(books->Posts);
    const std::vector<decl::Widget> description{decl::TreeView{
        .Window = {.ContextMenuItems = {entry("Edit", "modify", s.actions_.edit),
                                        entry("Insert", "create", s.actions_.insert),
                                        entry("Delete", "delete", s.actions_.remove)},
                   .Name = "PostTreeView"},
        .Place = {.StretchFactor = 1},
        .AssignTo = &s.viewSlot_,
        .Model = s.model_,
        .OnCurrentItemChanged = [&s] { s.Selected(); }}};
    if (auto built = decl::BuildInto(page, description); !built)
        return std::unexpected(built.error());
    // Until this line view_ is empty, so a selection change during the build returns early from
    // Selected.
    s.view_ = gui::Weak(*s.viewSlot_);
    s.booksCurrent_ = registry.SubscribeCurrent([&s](Account* books) {
        if (books) {
            s.model_->Reload(books->Posts);
        } else {
            s.model_->Reload(DefaultPosts());
        }
    });
    return screen.get();
}

void PostTreeScreen::Selected() {
    gui::TreeView* view = view_.Get();
    if (!view || !actions_.select) return;
    const auto* node = dynamic_cast<const PostTreeItem*>(view->CurrentItem());
    if (node) actions_.select(node->Data().ID);
}

void PostTreeScreen::Goto(std::string_view id) {
    gui::TreeView* view = view_.Get();
    PostTreeItem* node = model_->Tree().Find(id);
    // An actual change of node also runs Selected, so select is called for moves made here too.
    if (view && node) (void)view->SetCurrentItem(node);
}

}  // namespace kestrel
