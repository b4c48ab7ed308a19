/*
 * Builds menu entries whose handlers reach the settings, the navigation and the program's links.
 * What an entry needs at its making, such as a path for its name, is copied out inside Exclusive;
 * a favourite's path is read again in its handler, so a click follows the settings of that moment.
 * Handlers hold references to the settings, navigation, area, updates and asker, while the links'
 * callables and the site's address are moved or copied in, because the link structs end with the
 * call that adds the entries.
 */
#include "kestrel/shell/ShellMenus.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/Log.h"
#include "data/Must.h"
#include "data/Path.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/ShortcutTable.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/CalculatorDialog.h"
#include "kestrel/shell/core/AboutNote.h"
#include "kestrel/shell/core/Navigation.h"
#include "kestrel/shell/core/UpdateCheck.h"

namespace kestrel {
namespace {

// A favourite named by its path, hidden while the path is blank; its key stays with it (a blank
// favourite is an entry too, never a separator).
void AddFavouriteEntry(gui::Menu& view, const std::string& path, std::string_view icon, int key,
                       std::function<void()> chosen) {
    gui::ActionPtr entry = NewEntry(path, icon, {gui::Modifiers{}, gui::Key(key)});
    entry->Triggered().Attach(std::move(chosen));
    AddEntry(view, entry);
    data::Must(entry->SetVisible(!data::IsBlank(path)));
}

}  // namespace

void AddRunEntries(gui::Menu& run, KestrelSettings& settings) {
    // The list is copied inside Exclusive, so building and adding the entries works on the copy
    // and does not lengthen the exclusive section.
    const std::vector<Program> programs =
        settings.Exclusive([&settings] { return settings.Programs.Items(); });
    for (const gui::ActionPtr& entry : ProgramMenuItems(programs)) {
        // An entry that cannot be added is logged and the loop goes on, so one failure does not
        // cost the user the remaining programs.
        if (auto added = run.Actions()->Add(entry); !added) {
            data::Log("ProgramMenuItems", "ERROR", added.error().Text());
        }
    }
}

void AddFavouriteEntries(gui::Menu& view, KestrelSettings& settings, Navigation& navigation) {
    const FavoriteSettings favourites =
        settings.Exclusive([&settings] { return settings.Favorite; });
    // The function keys' codes are consecutive, so k picks both the folder and its key: k = 2
    // gives Dir[2] on F7.
    for (int k = 0; k < 4; ++k) {
        AddFavouriteEntry(
            view, favourites.Dir[k], "folder", VK_F5 + k, [k, &settings, &navigation] {
                // The path is copied out first and GotoDir runs after Exclusive has returned, so
                // the navigation is not started from inside the exclusive section.
                navigation.GotoDir(
                    settings.Exclusive([k, &settings] { return settings.Favorite.Dir[k]; }));
            });
    }
    AddSeparator(view);
    for (int k = 0; k < 4; ++k) {
        AddFavouriteEntry(view, favourites.File[k], "list", VK_F9 + k, [k, &settings, &navigation] {
            navigation.GotoFile(
                settings.Exclusive([k, &settings] { return settings.Favorite.File[k]; }));
        });
    }
}

void AddCalculatorEntry(gui::Menu& about, const AreaContext& area) {
    AddMenuItem(
        about, "Calculator", [&area] { RunCalculator(area.settings, area.asker); }, "about");
}

void AddProgramEntries(gui::Menu& about, AboutProgramLinks links) {
    // The site is a view in the links; the handler needs a string of its own, and the task another
    // copy, since it may still run after the handler has returned.
    AddMenuItem(
        about, "QVN",
        [start = std::move(links.start), website = std::string(links.website)] {
            start([website] { OpenWebsite(website); });
        },
        "WWW");
    AddMenuItem(
        about, "Update software", [&updates = links.updates] { updates.CheckForUpdate(true); },
        "WWW");
    AddMenuItem(
        about, "Software version", [&asker = links.asker] { AboutKestrel(asker); }, "info");
}

void AddPropertiesEntries(gui::Menu& about, PropertiesLinks links) {
    // The three handlers share one copy of the links through `show` and their own captures, so the
    // callables live until the last handler is gone.
    const auto shared = std::make_shared<const PropertiesLinks>(std::move(links));
    const auto show = [shared](const std::string& path) {
        if (path.empty()) return;
        (void)FileShowProperties(shared->owner ? shared->owner() : nullptr, path);
    };
    AddMenuItem(
        about, "selected File", [shared, show] { show(shared->file()); }, "info");
    AddMenuItem(
        about, "selected Dir", [shared, show] { show(shared->folder()); }, "info");
    AddMenuItem(
        about, "selected Disk",
        [shared, show] {
            // The disk is the first level of the current folder: where that level is "C:", the
            // sheet is asked for "C:\". No levels give an empty path, which `show` ignores.
            const auto levels = data::PathLevels(shared->folder());
            show(levels.empty() ? std::string() : levels.front() + "\\");
        },
        "info");
}

}  // namespace kestrel
