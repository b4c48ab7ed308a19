/*
 * Turns a player's fields into short status texts, adding most of them only when their figure is
 * known. StatusWords also writes: it sets the url in the fields it is given, and it keeps in
 * ShownFigures the last bandwidth and buffer figures with the time they came, so the same
 * ShownFigures must be passed from call to call. TrackKindsText counts track kinds by plain text
 * search and gives the form that StatusInputs takes as trackKinds.
 */
#include "kestrel/media/core/StatusWords.h"

#include <cstdio>

#include "data/Format.h"
#include "data/WildCard.h"

namespace kestrel::media {
namespace {

constexpr auto kShownFor = std::chrono::seconds(20);

// Playlists and shortcuts are told by their ending: their own size says nothing about the
// bandwidth of what they play.
bool IsListFile(const std::string& path) {
    for (const auto* ext : {".pls", ".m3u", ".m3u8", ".asx", ".wpl", ".url"}) {
        const std::string_view e(ext);
        if (path.size() >= e.size() && data::IsWildcardIC(path, std::string("*") + ext))
            return true;
    }
    return false;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

std::string TrackKindsText(const std::string& trackList) {
    const int all = Count(trackList, "\"type\":");
    if (all == 0) return {};
    const int video = Count(trackList, "\"type\":\"video\""),
              audio = Count(trackList, "\"type\":\"audio\""),
              sub = Count(trackList, "\"type\":\"sub\"");
    // Tracks of a kind not counted above: four type keys with one video, one audio and one sub
    // track leave 1, which gives "v1a1s1o1".
    const int other = all - video - audio - sub;
    char text[80];
    if (other > 0) {
        std::snprintf(text, sizeof text, "v%da%ds%do%d", video, audio, sub, other);
    } else {
        std::snprintf(text, sizeof text, "v%da%ds%d", video, audio, sub);
    }
    return text;
}

std::vector<std::string> StatusWords(PlayerFields& s, ShownFigures& shown, const StatusInputs& in) {
    std::vector<std::string> words;
    if (s.isPaused) words.push_back("(paused)");
    // Any other path leaves url as it was, so the stream figures also show for a url set earlier.
    if (IsWebAddress(s.mediaPath)) s.url = s.mediaPath;
    if (in.showStat && !s.url.empty()) {
        if (s.streamPos > 0) {
            // The end is shown only while it lies ahead of the position, so an end of 0 is left
            // out.
            words.push_back(s.streamPos < s.streamEnd ? data::MemSizeString(s.streamPos) + "/" +
                                                            data::MemSizeString(s.streamEnd)
                                                      : data::MemSizeString(s.streamPos));
        }
        if (s.isEOF) {
            words.push_back("bw:eof");
        } else if (s.isPausedForCache) {
            words.push_back("bw:__");
        } else {
            // Only a changed figure restarts the 20 seconds. Once they are over, the average since
            // the start takes its place: 3000000 bytes at second 10 give 300000 per second. The
            // test for a position of at least 1 also keeps the division from a zero.
            if (s.bandWidth > 0 && s.bandWidth != shown.bandWidth) {
                shown.bandWidth = s.bandWidth;
                shown.bandWidthSince = in.now;
            }
            if (s.bandWidth > 0 && in.now - shown.bandWidthSince < kShownFor) {
                words.push_back("bw:" + data::MemSizeString(s.bandWidth) + "/s");
            } else if (s.streamPos >= 1 && s.position.seconds >= 1) {
                words.push_back("bw:" + data::MemSizeString(s.streamPos / s.position.seconds) +
                                "/s");
            }
        }
        if (s.bufSec > 0 && s.bufSec != shown.bufSec) {
            shown.bufSec = s.bufSec;
            shown.bufSecSince = in.now;
        }
        // Unlike the bandwidth, an unchanged buffer figure has no substitute and its word drops
        // out after 20 seconds.
        if (s.bufSec > 0 && in.now - shown.bufSecSince < kShownFor) {
            char text[48];
            std::snprintf(text, sizeof text, "cache:%0.2fs", s.bufSec);
            words.push_back(text);
        }
    } else if (!s.file.empty() && s.duration.seconds > 0 && !IsListFile(s.file)) {
        words.push_back("bw:" + data::MemSizeString(in.fileSize / s.duration.seconds) + "/s");
    }
    if (s.has.video && !(s.media.size.width == 0 && s.media.size.height == 0)) {
        words.push_back("dim:" + s.media.size.String());
    }
    if (in.showStat) {
        if (!in.trackKinds.empty()) words.push_back("tracks:" + in.trackKinds);
        auto codec = [&](const char* label, const std::string& name, const std::string& params,
                         const char* pattern) {
            std::string text = name;
            const std::string detail = data::WildcardField(params, pattern, 1);
            if (!detail.empty()) text += (text.empty() ? "" : " ") + detail;
            if (!text.empty()) words.push_back(label + text);
        };
        codec("audio:", s.audioCodec, s.audioParams, "*\"samplerate\":*,*");
        codec("video:", s.videoCodec, s.videoParams, "*\"pixelformat\":*,*");
        if (s.duration.frames > 0) words.push_back("frames:" + std::to_string(s.duration.frames));
        if (s.media.fps > 0) words.push_back("fps:" + data::ShortestFloatText(s.media.fps));
    }
    if (s.duration.seconds > 0) {
        // 90061 seconds are 25 hours, 1 minute and 1 second, shown as "01:01:01".
        const std::int64_t t = s.duration.seconds;
        char text[48];
        std::snprintf(text, sizeof text, "duration:%02lld:%02lld:%02lld",
                      static_cast<long long>(t / 3600 % 24), static_cast<long long>(t / 60 % 60),
                      static_cast<long long>(t % 60));
        words.push_back(text);
    }
    // A title that the file name already contains is not repeated. An empty title is found in any
    // name, so it shows only when there is no file.
    if (s.file.empty() || (!IsWebAddress(s.mediaTitle) && !in.titleIsFile &&
                           s.file.find(s.mediaTitle) == std::string::npos)) {
        words.push_back("title:" + s.mediaTitle);
    }
    return words;
}

}  // namespace kestrel::media
