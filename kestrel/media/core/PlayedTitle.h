#pragma once
// What About ▸ "Played title" does with a title the player showed: the album cover of the first
// song it names opened in the browser, and the public web search's page for the whole title.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/StoppableThread.h"

namespace kestrel::media {

// The web search's secure scheme and host.
inline constexpr std::string_view kTitleSearchBase = "https://www.google.com";

// One song a played title names: the trimmed texts before and after " - ".
struct TitleSong {
    std::string artist, song;
    bool operator==(const TitleSong&) const = default;
};

// The songs of a title, in order: the title split at "|", each piece that holds " - ".
std::vector<TitleSong> TitleSongs(std::string_view title);

// The catalogue's cover lookup of one song; it gives up early, answering nothing, once `stop`
// is requested.
using CoverLookUp = std::function<std::string(std::string_view artist, std::string_view song,
                                              const data::StopToken& stop)>;

// Asks `lookUp` for each song of the title in turn, logs "AlbumCover" with the title and each
// answer, and opens the first answer that is a website with `open`. The address opened; empty
// when none was. Once `stop` is requested no further song is asked and nothing is opened.
std::string OpenAlbumCover(std::string_view title, const CoverLookUp& lookUp,
                           const std::function<void(std::string_view address)>& open,
                           const data::StopToken& stop = {});

// The web search's page for a title: "/search?q=" and the whole title as a query component.
std::string TitleSearchAddress(std::string_view base, std::string_view title);

// What About ▸ "Played title" needs: a way to run a job on a program task, the catalogue's cover
// lookup and the browser. The lookup and the browser are called on those tasks; the cover's
// task ends early once `stop` is requested (the program's end).
struct PlayedTitleServices {
    std::function<void(std::function<void()> job)> start;
    CoverLookUp lookUp;
    std::function<void(std::string_view address)> open;
    std::string searchBase{kTitleSearchBase};
    data::StopToken stop;
};

// Starts the two tasks of a chosen played title: its album cover (OpenAlbumCover) and the web
// search's page for it. The network is never waited for on the caller's thread.
void AboutPlayedTitle(std::string_view title, const PlayedTitleServices& services);

}  // namespace kestrel::media
