/*
 * Keeps the folder or file to reopen at the next start in the settings store installed in the
 * application object. Load installs the store and reads the remembered pair back; the two Remember
 * functions later write through whichever store is installed, so without one they do nothing. Each
 * writes both keys, blanking the other's.
 */
#include "kestrel/app/GuiSettings.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/FileOps.h"
#include "data/Log.h"
#include "gui/core/application.h"
#include "win/win.h"

namespace kestrel {
namespace {

// A failed write is only logged; callers get no result.
void Put(std::string_view key, std::string value) {
    gui::Settings* store = gui::App().Settings();
    if (!store) return;
    if (auto stored = store->Put(key, std::move(value)); !stored) {
        data::Log("GuiSettings", "ERROR", stored.error().Text());
    }
}

}  // namespace

GuiSettingsFile::GuiSettingsFile() = default;

GuiSettingsFile::~GuiSettingsFile() {
    // Uninstalls only its own store, so the application keeps no pointer to a destroyed member and
    // another store installed since stays.
    if (gui::App().Settings() == &store_) gui::App().SetSettings(nullptr);
}

void GuiSettingsFile::Load(bool keepSizeAndPos, const std::vector<std::string>& arguments,
                           std::string& prevDataDirName, std::string& prevDataFileName) {
    gui::App().SetOrganizationName("QVN");
    gui::App().SetProductName("Kestrel");
    gui::IniFileSettings& store = store_;
    store.SetExpireDuration(std::chrono::hours(24 * 400));
    gui::App().SetSettings(&store);
    if (keepSizeAndPos) {
        if (auto loaded = store.Load(); !loaded) {
            data::Log("GuiSettings", "ERROR", loaded.error().Text());
        }
    } else if (std::string path = store.FilePath(); !path.empty()) {
        // The error code keeps remove from throwing, for example when the file is locked.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(win::Wide(path)), ignored);
    }
    prevDataDirName = store.Get("DataDir").value_or("");
    prevDataFileName = store.Get("DataFile").value_or("");
    // Two or more arguments, or one naming nothing that exists, leave the stored pair unchanged.
    if (arguments.size() == 1) {
        const std::string& argument = arguments.front();
        if (data::FileExists(argument)) {
            prevDataFileName = argument;
            prevDataDirName.clear();
        } else if (data::DirExists(argument)) {
            prevDataDirName = argument;
            prevDataFileName.clear();
        }
    }
}

void RememberDataDir(std::string_view path) {
    Put("DataDir", std::string(path));
    Put("DataFile", "");
}

// With openedOutside, "a.txt" is stored as "a.txt!", and Load hands the mark back unstripped.
void RememberDataFile(std::string_view path, bool openedOutside) {
    Put("DataDir", "");
    Put("DataFile", std::string(path) + (openedOutside ? "!" : ""));
}

}  // namespace kestrel
