#pragma once
// The two libraries the program loads from its resource folder and does not ship: the media
// engine, which plays sound, video, playlists and web streams, and the PDF library, which draws
// PDF pages. Without one the program still runs; the first attempt in a run to use what is missing
// tells the user which file is missing and where it belongs, and later attempts stay silent.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrel {

enum class ResourceLibrary { MediaEngine, PdfLibrary };

// The library's file in the resource folder: "qvn-mp.dll" or "qvn-pdf.dll".
std::string_view ResourceLibraryFile(ResourceLibrary library);

// The warning note for a library missing from `folder` (the resource folder): what it does, its
// file and where to put it.
std::string MissingLibraryNote(ResourceLibrary library, std::string_view folder);

// Tells each missing library once a run. GUI thread.
class MissingLibraries {
  public:
    // `tell` shows a note (the program's AskNote); `folder` is the resource folder.
    MissingLibraries(std::function<void(const std::string& note)> tell, std::string folder)
        : tell_(std::move(tell)), folder_(std::move(folder)) {}

    // Tells that the library is missing, the first time only; true when it told now.
    bool Tell(ResourceLibrary library);
    bool Told(ResourceLibrary library) const { return told_[Index(library)]; }

  private:
    static std::size_t Index(ResourceLibrary library) { return static_cast<std::size_t>(library); }

    std::function<void(const std::string&)> tell_;
    std::string folder_;
    std::array<bool, 2> told_{};
};

}  // namespace kestrel
