#pragma once
// The album cover of a played song: the music catalogue's search is asked for the song by artist
// and title, and the cover picture of its first hit is given at 1200 × 1200 pixels by rewriting
// the size in its address. Nothing is kept; every failure gives the empty answer, and the log
// says why.

#include <chrono>
#include <string>
#include <string_view>

#include "data/HTTP.h"
#include "data/StoppableThread.h"

namespace kestrel::media {

// The catalogue's secure scheme and host.
inline constexpr std::string_view kCoverServiceBase = "https://itunes.apple.com";

// The search's path and query: the artist and the title joined by a blank as the term, one hit,
// songs only.
std::string AlbumCoverQuery(std::string_view artist, std::string_view song);

// The cover address of a search's reply with its size rewritten; empty for no hit, a hit without
// a cover, or a reply that is no such JSON.
std::string AlbumCoverFromReply(std::string_view reply);

// The program's limit of a lookup: the reply is small, and the program's end waits for a lookup
// under way.
inline constexpr data::Duration kCoverLookupTimeout = std::chrono::seconds(5);

// Asks the catalogue at `base`; blocks until it answers or `timeout` has passed (the HTTP client's
// own limit unless a caller wants less), so it runs on a background task. Nothing is asked once
// `stop` is requested.
std::string GetAlbumCover(std::string_view base, std::string_view artist, std::string_view song,
                          data::Duration timeout = data::HTTPClient::kDefaultTimeout,
                          const data::StopToken& stop = {});

}  // namespace kestrel::media
