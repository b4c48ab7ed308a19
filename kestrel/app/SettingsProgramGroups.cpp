/*
 * Puts together the list of group objects for the Settings page, each handed only the share of the
 * running program that it needs. The objects describe their own widgets later, when the page asks
 * them, and the page shows them in the order of this list.
 */
#include "kestrel/app/SettingsProgram.h"

#include "kestrel/app/CurrentData.h"
#include "kestrel/books/SettingsBooksGroups.h"
#include "kestrel/common/SettingsCommonGroups.h"
#include "kestrel/files/SettingsFilesGroups.h"
#include "kestrel/mail/SettingsMailGroups.h"
#include "kestrel/media/SettingsMediaPlayerGroups.h"
#include "kestrel/shell/SettingsErrorGroup.h"
#include "kestrel/speech/SettingsSoundGroup.h"
#include "kestrel/viewer/SettingsEditorGroup.h"
#include "kestrel/weather/SettingsWeatherGroup.h"

namespace kestrel {

std::vector<std::shared_ptr<SettingsGroups>> ProgramSettingsGroups(
    const SettingsPageServices& services) {
    const AreaContext& area = services.area;
    const CurrentPaths& current = services.current;
    // Both lambdas run long after this call, when a favourite is set, and read the path current at
    // that moment. They refer to the program's CurrentPaths and not to a copy, so it must outlive
    // the groups. A group moved in this list moves on the page.
    return {std::make_shared<SettingsBooksGroups>(
                area, SettingsFavoriteLinks{.folder = [&current] { return current.Folder.Get(); },
                                            .file = [&current] { return current.File.Get(); }}),
            MailSettingsGroups(area, services.mail),
            SettingsWeatherGroup::New({.area = area,
                                       .weather = services.weather,
                                       .sleep = services.sleep,
                                       .spawn = services.spawn}),
            DisplayFontSettingsGroup(area),
            FilesSettingsGroups(area),
            EditorSettingsGroup(area),
            SoundSettingsGroup(area, services.speech),
            UnitsSettingsGroup(area),
            RunTimeErrorsSettingsGroup(area, services.spawn),
            std::make_shared<SettingsMediaPlayerGroups>(area),
            ProgramShortcutSettingsGroups(area)};
}

}  // namespace kestrel
