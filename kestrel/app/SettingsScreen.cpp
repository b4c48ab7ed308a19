/*
 * Joins the descriptions of all the groups into one flat list inside a scroll view, builds that
 * into the page, and later passes the page's disposal on to each part.
 */
#include "kestrel/app/SettingsScreen.h"

#include <iterator>
#include <utility>

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"

namespace kestrel {

data::Result<SettingsScreen*> SettingsScreen::BuildInto(gui::ContainerBase& page, Groups groups) {
    auto screen = std::make_shared<SettingsScreen>(std::move(groups));
    // Kept before the build: a handler the build runs reaches the screen.
    page.AddDisposable(screen);
    // On failure the caller gets only the error, but the page still holds the screen registered
    // above.
    if (auto built = gui::decl::BuildInto(page, screen->Description()); !built) {
        return std::unexpected(built.error());
    }
    // A borrowed pointer: the page's share keeps the screen alive once this local one goes.
    return screen.get();
}

std::vector<gui::decl::Widget> SettingsScreen::Description() {
    namespace decl = gui::decl;
    std::vector<decl::Widget> groups;
    for (const std::shared_ptr<SettingsGroups>& part : groups_) {
        std::vector<decl::Widget> run = part->Description();
        // Parts of two and three boxes give five siblings, so each box wraps on its own.
        groups.insert(groups.end(), std::make_move_iterator(run.begin()),
                      std::make_move_iterator(run.end()));
    }
    groups.push_back(decl::HSpacer{});
    return {decl::ScrollView{.Layout = decl::Flow{}, .Children = std::move(groups)}};
}

void SettingsScreen::Dispose() {
    // The parts stay in the list, so Find still returns them afterwards.
    for (const std::shared_ptr<SettingsGroups>& part : groups_)
        part->Dispose();
}

}  // namespace kestrel
