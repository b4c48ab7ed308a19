#include "kestrel/app/SettingsScreen.h"

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/app/SettingsGroups.h"

namespace kestrel {

std::vector<gui::decl::Widget> SettingsScreen(const SettingsPageServices& services) {
    namespace decl = gui::decl;
    std::vector<decl::Widget> groups;
    for (auto&& run : {SettingsBooksGroups(), SettingsProgramGroups(services),
                       SettingsMediaPlayerGroups(), SettingsToolGroups()}) {
        groups.insert(groups.end(), run.begin(), run.end());
    }
    groups.push_back(decl::HSpacer{});
    return {decl::ScrollView{.Layout = decl::Flow{}, .Children = std::move(groups)}};
}

}  // namespace kestrel
