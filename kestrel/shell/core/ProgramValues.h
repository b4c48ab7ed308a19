#pragma once
// The program-wide values fixed when the program starts: its product title, the files of its
// settings folder and the palette of named colours (the toolkit's 0x00BBGGRR format).

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr const char* kProductTitle = "QVN Kestrel";

// The files of the settings folder ("QVN\Kestrel" in the user's roaming application-data
// folder).
struct ProgramPaths {
    std::string SettingsDir;      // appDirName
    std::string SettingsFile;     // "Kestrel_Settings.zip"
    std::string GuiSettingsFile;  // "GUI_Settings.ini"
    std::string InstallFile;      // "KestrelSetup.exe", the downloaded update installer
    std::string LogFile;          // "Kestrel *.log", the '*' the log's time stamp
};
ProgramPaths MakeProgramPaths(std::string_view applicationDataDir);

namespace palette {
inline constexpr std::uint32_t black = 0x000000;
inline constexpr std::uint32_t gray = 0x808080;
inline constexpr std::uint32_t lgray = 0xB4B4B4;
inline constexpr std::uint32_t vlgray = 0xF0F0F0;
inline constexpr std::uint32_t white = 0xFFFFFF;
inline constexpr std::uint32_t blue = 0xC80000;
inline constexpr std::uint32_t green = 0x006400;
inline constexpr std::uint32_t red = 0x0000C8;
inline constexpr std::uint32_t purple = 0xC800C8;
inline constexpr std::uint32_t vlyellow = 0xDCFFFF;
inline constexpr std::uint32_t lyellow = 0xB4FFFF;
inline constexpr std::uint32_t yellow = 0x80FFFF;
inline constexpr std::uint32_t lbrown = 0xDAE8ED;
inline constexpr std::uint32_t lcyan = 0xFFFFC8;
inline constexpr std::uint32_t vlred = 0xF0F0FF;
inline constexpr std::uint32_t colorBackgroundHiddenFile = vlred;
}  // namespace palette

}  // namespace kestrel
