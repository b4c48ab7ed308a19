#pragma once
// The engine's tracks as it reports them in "track-list": each track is the decoded JSON object
// itself, read through the loose converters, so a key the engine leaves out reads as absent
// ("<nil>", -1, false) instead of failing the list.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Value.h"

namespace kestrel::media {

class MediaTrack {
  public:
    using Members = std::vector<std::pair<std::string, data::Value>>;

    MediaTrack() = default;
    explicit MediaTrack(Members members)
        : members_(std::make_shared<const Members>(std::move(members))) {}

    // The member's value; null when the track has no such key (or holds an array or object there).
    const data::Value& Member(std::string_view key) const;
    std::string Text(std::string_view key) const;  // "<nil>" when absent
    std::int64_t Int(std::string_view key) const;  // -1 when absent
    double Float(std::string_view key) const;      // -1 when absent
    bool Flag(std::string_view key) const;         // false when absent

    std::string Id() const { return Text("id"); }
    std::string Type() const { return Text("type"); }
    bool IsType(std::string_view type) const;
    bool IsSelected() const { return Flag("selected"); }
    std::int64_t Height() const { return Int("demux-h"); }

    // One line for the track menus: language, accessibility, codec, channels, then the audio
    // layout and rate or the video size and frame rate, then a short title; words of no use
    // (blank, "<nil>", anything "unknown") are left out.
    std::string Description() const;

  private:
    // Shared: the sub-lists and the menus copy tracks, never their members.
    std::shared_ptr<const Members> members_;
};

class MediaTracks {
  public:
    MediaTracks() = default;
    explicit MediaTracks(std::vector<MediaTrack> tracks) : tracks_(std::move(tracks)) {}

    // The tracks whose type equals `type` exactly, in order.
    MediaTracks WithType(std::string_view type) const;
    MediaTracks Selected() const;
    bool Any() const { return !tracks_.empty(); }
    // The count summary "v1a2s1" (with "o<n>" for tracks of other kinds); "" for no tracks.
    std::string Types() const;

    std::size_t size() const { return tracks_.size(); }
    const MediaTrack& operator[](std::size_t i) const { return tracks_[i]; }
    auto begin() const { return tracks_.begin(); }
    auto end() const { return tracks_.end(); }

  private:
    std::vector<MediaTrack> tracks_;
};

// Decodes the engine's "track-list" text: a JSON array of objects. Empty text is an error too.
[[nodiscard]] data::Result<MediaTracks> DecodeTrackList(std::string_view trackList);
// The tracks of `trackList`; a list that does not decode is logged ("GetTracks" and the error)
// and gives no tracks.
MediaTracks TracksOrNone(std::string_view trackList);

// A player's decoded tracks, read and replaced from several threads (the GUI thread, the track
// switches, the status text): the list is swapped whole, and a reader keeps the list it got.
class TrackListCache {
  public:
    // The cached tracks when there are any and no `refresh` is asked; otherwise `trackList`
    // decoded, which then becomes the cache. A list that does not decode is logged, gives no
    // tracks and leaves the cache as it was.
    std::shared_ptr<const MediaTracks> Get(std::string_view trackList, bool refresh);
    // Forgets the tracks (after a switch).
    void Clear();

  private:
    std::mutex mutex_;  // guards tracks_, held only to take or swap the pointer
    std::shared_ptr<const MediaTracks> tracks_;
};

}  // namespace kestrel::media
