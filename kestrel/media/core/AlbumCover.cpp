/*
 * Finds a song's cover in three steps: a search path is built from artist and title, the reply's
 * JSON is read into the two records below, and the first hit's picture address is rewritten to the
 * larger size. GetAlbumCover joins them around a single HTTP request; the other two functions
 * touch no network and can be tested alone.
 */
#include "kestrel/media/core/AlbumCover.h"

#include <cstdint>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/HTTP.h"
#include "data/Json.h"
#include "data/Log.h"

namespace kestrel::media {

namespace {

constexpr std::string_view kSmallCover = "100x100bb", kLargeCover = "1200x1200bb";

struct CoverHit {
    std::string artworkUrl100;
    static constexpr auto Fields() {
        return std::tuple{data::Field("artworkUrl100", &CoverHit::artworkUrl100)};
    }
};

struct CoverReply {
    std::int64_t resultCount = 0;
    std::vector<CoverHit> results;
    static constexpr auto Fields() {
        return std::tuple{data::Field("resultCount", &CoverReply::resultCount),
                          data::Field("results", &CoverReply::results)};
    }
};

}  // namespace

std::string AlbumCoverQuery(std::string_view artist, std::string_view song) {
    return "/search?term=" + data::QueryEscape(artist) + "+" + data::QueryEscape(song) +
           "&limit=1&entity=song";
}

std::string AlbumCoverFromReply(std::string_view reply) {
    CoverReply read;
    // The reply's own count decides first: 0 means no hit even if results holds an entry. The
    // check for an empty list is what allows front() below.
    if (!data::FromJson(reply, read) || read.resultCount == 0 || read.results.empty()) return {};
    std::string address = read.results.front().artworkUrl100;
    // The search goes on behind the 11 characters just put in, so a match at 17 resumes at 28.
    for (std::size_t at = address.find(kSmallCover); at != std::string::npos;
         at = address.find(kSmallCover, at + kLargeCover.size())) {
        address.replace(at, kSmallCover.size(), kLargeCover);
    }
    return address;
}

std::string GetAlbumCover(std::string_view base, std::string_view artist, std::string_view song,
                          data::Duration timeout, const data::StopToken& stop) {
    // A stop is looked at only before the request; one under way ends by its answer or its time
    // limit.
    if (stop.StopRequested()) return {};
    data::HTTPLimits limits;
    limits.timeout = timeout;
    const data::HTTPResult reply =
        data::HTTP_get(std::string(base) + AlbumCoverQuery(artist, song), limits);
    if (!reply.Err) {
        // The status is not looked at: an error page is read as any reply. No answer, or one cut
        // short, gives nothing.
        const bool statusOnly =
            reply.StatusCode >= 400 && reply.Err.error().Code() == reply.StatusCode;
        if (!statusOnly) {
            data::Log("GetAlbumCover", reply.Err.error().Text());
            return {};
        }
    }
    return AlbumCoverFromReply(reply.Body);
}

}  // namespace kestrel::media
