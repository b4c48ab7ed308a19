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

data::Status BuildPostScreens(gui::ContainerBase& treePage, gui::ContainerBase& tablePage,
                              gui::TextEdit& comment) {
    MasterScreenParts parts = PostScreen();
    PostTable& posts = static_cast<PostTable&>(*parts.table);
    auto built =
        MasterDataScreen::BuildInto(tablePage, std::move(parts.table), std::move(parts.look));
    if (!built) return std::unexpected(built.error());
    MasterDataScreen& table = **built;
    table.BindComment(comment);
    auto tree = PostTreeScreen::BuildInto(
        treePage, {.edit = [&table] { table.Edit(); },
                   .insert = [&table] { table.Insert(); },
                   .remove = [&table] { table.Delete(); },
                   .select =
                       [&table, &posts](std::string_view id) {
                           const int row = PostRowOf(posts.Items(), id);
                           if (gui::TableView* view = table.View(); view && row >= 0)
                               (void)view->SetCurrentIndex(row);
                       }});
    if (!tree) return std::unexpected(tree.error());
    auto link = std::make_shared<PostScreensLink>();
    link->follow.push_back(posts.SubscribeRowsReset(
        [&posts, &model = (*tree)->Model()] { model.Reload(posts.Items()); }));
    tablePage.AddDisposable(link);
    return {};
}

}  // namespace kestrel
