#pragma once
// What the program reads from file and folder names: video extensions, the date and subject of a
// dated folder, and whether a folder lies in a company's books.

#include <string>
#include <string_view>
#include <utility>

namespace data {
class Dir;
}

namespace kestrel {

// The extension (lower case, compared byte for byte) is a video; "gif" and "png" count while
// animated pictures are played.
bool IsVideoFile(std::string_view ext, bool allowAnimatedGIF, bool allowAnimatedPNG);

// The date ("yyyy-mm-dd") and subject of the first level of the path's folder that reads as a
// date and a subject ("20240301_Trip", "2024-03-01 Trip"); two empty texts when none does.
std::pair<std::string, std::string> DirDateAndSubject(std::string_view fileName);

// The books file "Accounting.Bookings.kst" lies in the folder or above it.
bool HasAccountDatabase(const data::Dir* dir);

}  // namespace kestrel
