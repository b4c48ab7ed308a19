/*
 * Turns a played title into two independent jobs, one looking for a cover song by song, the other
 * opening a search page. Each job owns copies of the title and the services, so the caller's text
 * may go once AboutPlayedTitle returns, but whatever the callbacks refer to must outlive the jobs.
 */
#include "kestrel/media/core/PlayedTitle.h"

#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "kestrel/common/core/WebAddress.h"

namespace kestrel::media {

std::vector<TitleSong> TitleSongs(std::string_view title) {
    constexpr std::string_view kBetween = " - ";
    std::vector<TitleSong> songs;
    std::size_t start = 0;
    // Equality is let in for a title ending in a bar: "A|" leaves start at 2, an empty last piece.
    while (start <= title.size()) {
        const std::size_t bar = title.find('|', start);
        const std::string_view piece = title.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        // The first separator splits, so "A - B - C" gives "A" and "B - C".
        if (const std::size_t at = piece.find(kBetween); at != std::string_view::npos) {
            songs.push_back({std::string(data::TrimSpace(piece.substr(0, at))),
                             std::string(data::TrimSpace(piece.substr(at + kBetween.size())))});
        }
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return songs;
}

std::string OpenAlbumCover(std::string_view title, const CoverLookUp& lookUp,
                           const std::function<void(std::string_view address)>& open,
                           const data::StopToken& stop) {
    for (const TitleSong& song : TitleSongs(title)) {
        if (stop.StopRequested()) break;
        const std::string cover = lookUp(song.artist, song.song, stop);
        data::Log("AlbumCover", title, cover);
        // The stop may have come during the lookup; its answer is logged but not opened.
        if (stop.StopRequested()) break;
        if (IsWebsiteURL(cover)) {
            open(cover);
            return cover;
        }
    }
    return {};
}

std::string TitleSearchAddress(std::string_view base, std::string_view title) {
    return std::string(base) + "/search?q=" + data::QueryEscape(title);
}

void AboutPlayedTitle(std::string_view title, const PlayedTitleServices& services) {
    services.start([title = std::string(title), services] {
        (void)OpenAlbumCover(title, services.lookUp, services.open, services.stop);
    });
    services.start([title = std::string(title), services] {
        services.open(TitleSearchAddress(services.searchBase, title));
    });
}

}  // namespace kestrel::media
