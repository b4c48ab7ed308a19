#pragma once
// What the program reads from file and folder names: video extensions, the date and subject of a
// dated folder, whether a folder lies in a company's books; and the question for a new name.

#include <string>
#include <string_view>
#include <utility>

namespace data {
class Dir;
}

namespace kestrel {

class Asker;

// The extension (lower case, compared byte for byte) is a video; "gif" and "png" count while
// animated pictures are played.
bool IsVideoFile(std::string_view ext, bool allowAnimatedGIF, bool allowAnimatedPNG);

// The date ("yyyy-mm-dd") and subject of the first level of the path's folder that reads as a
// date and a subject ("20240301_Trip", "2024-03-01 Trip"); two empty texts when none does.
std::pair<std::string, std::string> DirDateAndSubject(std::string_view fileName);

// The books file "Accounting.Bookings.kst" lies in the folder or above it.
bool HasAccountDatabase(const data::Dir* dir);

// Asks for the name of a file or folder. A name that would leave the folder, or that Windows
// can't hold, never reaches a path: it is refused with a warning naming the reason and asked for
// again with the typed text kept for correction, all through `asker`. The answer as its Question
// gives it (the default when cancelled), or empty once a refused text comes back unchanged
// (cancelled or insisted on).
std::string AskEntryName(Asker& asker, std::string_view question, std::string_view defaultAnswer);

}  // namespace kestrel
