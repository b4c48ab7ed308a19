/*
 * Builds the program's file paths by joining fixed names onto the given application-data folder.
 * SettingsDir has to be set first, because the other four are joined onto it.
 */
#include "kestrel/shell/core/ProgramValues.h"

#include "data/Path.h"

namespace kestrel {

ProgramPaths MakeProgramPaths(std::string_view applicationDataDir) {
    ProgramPaths paths;
    paths.SettingsDir = data::JoinPath(applicationDataDir, "QVN", "Kestrel");
    paths.SettingsFile = data::JoinPath(paths.SettingsDir, "Kestrel_Settings.zip");
    paths.GuiSettingsFile = data::JoinPath(paths.SettingsDir, "GUI_Settings.ini");
    paths.InstallFile = data::JoinPath(paths.SettingsDir, "KestrelSetup.exe");
    paths.LogFile = data::JoinPath(paths.SettingsDir, "Kestrel *.log");
    return paths;
}

}  // namespace kestrel
