#include "kestrel/books/PostScreens.h"

#include <memory>
#include <vector>

#include "kestrel/books/MasterLooks.h"
#include "kestrel/books/PostTreeScreen.h"
#include "kestrel/books/core/PostTable.h"

namespace kestrel {
namespace {

// What ties the tree to the table, owned by the table's page.
struct PostScreensLink {
    std::vector<data::Subscription> follow;
    void Dispose() { follow.clear(); }
};

}  // namespace

data::Status BuildPostScreens(const BooksServices& services, gui::ContainerBase& treePage,
                              gui::ContainerBase& tablePage, gui::TextEdit& comment) {
    MasterScreenParts parts = PostScreen(services);
    PostTable& posts = static_cast<PostTable&>(*parts.table);
    auto built = MasterDataScreen::BuildInto(WindowsOf(services), tablePage, std::move(parts.table),
                                             std::move(parts.look));
    if (!built) return std::unexpected(built.error());
    MasterDataScreen& table = **built;
    table.BindComment(comment);
    auto tree = PostTreeScreen::BuildInto(treePage, services.registry,
                                          {.edit = [&table] { table.Edit(); },
                                           .insert = [&table] { table.Insert(); },
                                           .remove = [&table] { table.Delete(); },
                                           .select =
                                               [&table, &posts](std::string_view id) {
                                                   const int row = PostRowOf(posts.Items(), id);
                                                   if (gui::TableView* view = table.View();
                                                       view && row >= 0)
                                                       (void)view->SetCurrentIndex(row);
                                               }});
    if (!tree) return std::unexpected(tree.error());
    PostTreeScreen& treeScreen = **tree;
    auto link = std::make_shared<PostScreensLink>();
    link->follow.push_back(posts.SubscribeRowsReset(
        [&posts, &model = treeScreen.Model()] { model.Reload(posts.Items()); }));
    // The row whose comment the pane shows is the tree's current node too; the tree's own
    // selection then finds that row current already, so the two stop there.
    const auto showInTree = [&posts, &treeScreen](int row) {
        if (const Post* post = posts.At(row)) treeScreen.Goto(post->ID);
    };
    if (gui::TableView* view = table.View()) {
        link->follow.push_back(view->CurrentIndexChanged().Subscribe(
            [view, showInTree] { showInTree(view->CurrentIndex()); }));
    }
    link->follow.push_back(posts.SubscribeCurrentRow(showInTree));
    // Either page going first ends the link, so neither is reached after it went.
    tablePage.AddDisposable(link);
    treePage.AddDisposable(link);
    return {};
}

}  // namespace kestrel
