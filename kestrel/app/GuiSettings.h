#pragma once
// The GUI settings file "GUI_Settings.ini" of the settings folder: the windows' placement and
// layout, and the folder and file to select again at the next start.

#include <string>
#include <string_view>
#include <vector>

#include "gui/core/inifilesettings.h"

namespace kestrel {

// The store, installed as the toolkit's settings store by LoadGuiSettings. GUI thread.
gui::IniFileSettings& GuiSettings();

// Names the application for the settings folder, installs the store and reads it when window
// size and position are kept (else deletes the file, so that the windows start afresh). Then the
// folder and file to select again: "DataDir" and "DataFile", replaced by a single command-line
// argument that names an existing file or folder.
void LoadGuiSettings(bool keepSizeAndPos, const std::vector<std::string>& arguments,
                     std::string& prevDataDirName, std::string& prevDataFileName);

// Remembers the current folder or file for the next start; at most one of them is kept.
void RememberDataDir(std::string_view path);
void RememberDataFile(std::string_view path, bool openedOutside);

}  // namespace kestrel
