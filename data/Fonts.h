#pragma once
// The family names of the computer's TrueType fonts, read from the font files themselves (the
// 'name' table), for the font choosers of the settings screen.

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace data {

// The family name (name ID 1) of a TrueType or OpenType font file, or of the first font of a
// TrueType collection, from a Unicode or Microsoft-platform name record; every character outside
// printable ASCII becomes '?'. An error when the data is no font; an empty name when the font has
// no readable family name.
Result<std::string> TrueTypeFamilyName(std::string_view fontData);

// The family names of the ".ttf" files (extension in any letter case) of a folder, in the order
// of their file names, each name once. A file that cannot be read or is no font is skipped; fonts
// without a readable name contribute the empty text (once). A missing folder gives no names.
std::vector<std::string> TrueTypeFontNamesIn(const std::string& folder);

// The system's fonts folder: the Windows folder's "Fonts" folder (empty where there is none).
std::string FontsFolder();

// TrueTypeFontNamesIn the system's fonts folder.
std::vector<std::string> TrueTypeFontNames();

// The program-wide list of font family names, read from the font files once: by LoadFontNames,
// which the start runs as a task beside the main window's build, or by the first FontNames, which
// waits for a load on its way. Any thread.
const std::vector<std::string>& FontNames();
void LoadFontNames();

// The entries of a chooser of font families: the names, then each of `kept` that they lack, in
// the order given, each once. A chooser that can show only its entries keeps a family that a
// record names but the computer lacks, so writing the chooser back doesn't empty the family.
std::vector<std::string> FontNamesKeeping(std::vector<std::string> names,
                                          const std::vector<std::string>& kept);

}  // namespace data
