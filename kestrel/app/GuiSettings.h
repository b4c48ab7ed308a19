#pragma once
// The GUI settings file "GUI_Settings.ini" of the settings folder: the windows' placement and
// layout, and the folder and file to select again at the next start.

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "gui/core/inifilesettings.h"

namespace kestrel {

// The program's run owns the file; while it lives it is the toolkit's settings store. GUI thread.
class GuiSettingsFile {
  public:
    GuiSettingsFile();
    ~GuiSettingsFile();
    GuiSettingsFile(const GuiSettingsFile&) = delete;
    GuiSettingsFile& operator=(const GuiSettingsFile&) = delete;

    // Names the application for the settings folder, installs the store and reads it when
    // window size and position are kept (else deletes the file, so that the windows start
    // afresh). Then the folder and file to select again: "DataDir" and "DataFile", replaced by a
    // single command-line argument that names an existing file or folder.
    void Load(bool keepSizeAndPos, const std::vector<std::string>& arguments,
              std::string& prevDataDirName, std::string& prevDataFileName);
    [[nodiscard]] data::Status Save() { return store_.Save(); }

  private:
    gui::IniFileSettings store_{"GUI_Settings.ini"};
};

// Remembers the current folder or file for the next start in the installed store; at most one of
// them is kept. Nothing without a store.
void RememberDataDir(std::string_view path);
void RememberDataFile(std::string_view path, bool openedOutside);

}  // namespace kestrel
