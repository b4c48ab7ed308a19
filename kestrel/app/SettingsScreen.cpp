#include "kestrel/app/SettingsScreen.h"

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroups.h"

namespace kestrel {

data::Result<SettingsScreen*> SettingsScreen::BuildInto(gui::ContainerBase& page,
                                                        const SettingsPageServices& services) {
    auto screen = std::make_shared<SettingsScreen>(services);
    // Kept before the build: a handler the build runs reaches the screen.
    page.AddDisposable(screen);
    if (auto built = gui::decl::BuildInto(page, screen->Description()); !built) {
        return std::unexpected(built.error());
    }
    return screen.get();
}

std::vector<gui::decl::Widget> SettingsScreen::Description() {
    namespace decl = gui::decl;
    std::vector<decl::Widget> groups;
    for (auto&& run : {books_->Description(), program_->Description(), media_->Description(),
                       SettingsToolGroups(asker_)}) {
        groups.insert(groups.end(), run.begin(), run.end());
    }
    groups.push_back(decl::HSpacer{});
    return {decl::ScrollView{.Layout = decl::Flow{}, .Children = std::move(groups)}};
}

void SettingsScreen::Dispose() {
    books_->Dispose();
}

}  // namespace kestrel
