/*
 * Decodes the engine's JSON track list into tracks and answers questions about them.
 * DecodeTrackList checks the text, then walks it with a reader and keeps scalar members only;
 * typed lookups go through Member, where a missing key becomes a shared null value. TrackListCache
 * keeps the last list decoded through it, so that repeated reads need not parse again. Its lock
 * covers just the pointer, and decoding happens outside it.
 */
#include "kestrel/media/core/MediaTrack.h"

#include <optional>

#include "data/Convert.h"
#include "data/Format.h"
#include "data/Json.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "data/WildCard.h"
#include "kestrel/media/core/MediaFigures.h"

namespace kestrel::media {

namespace {

// Member returns a reference, so an absent key needs a null value that outlives the call; this one
// serves every track.
const data::Value kAbsentMember;

// A description word is kept unless it says nothing.
void AddWord(std::vector<std::string>& words, std::string word) {
    // Text gives "<nil>" for an absent key, which is why Description can pass its lookups straight
    // in without testing each. The search for "unknown" is case-sensitive and matches anywhere in
    // the word, so "unknown2" is dropped too.
    if (data::TrimSpace(word).empty() || word == "<nil>" ||
        word.find("unknown") != std::string::npos) {
        return;
    }
    words.push_back(std::move(word));
}

// A title worth showing: a bit rate as bytes per second, any other short title as it is.
std::string TitleWord(const std::string& title) {
    const std::string_view trimmed = data::TrimSpace(title);
    // The limit counts bytes, not characters, so a title in a multi-byte encoding reaches it
    // sooner. The empty result is then dropped by AddWord.
    if (trimmed.empty() || trimmed.size() >= 80) return {};
    if (const auto fields = data::IsWildcard(trimmed, "bitrate *"); fields && !fields->empty()) {
        // For "bitrate 1280000" the wildcard yields "1280000", and 1280000 / 8 = 160000 bytes go
        // to the size formatter. If the rest is not a positive number, the title is shown
        // unchanged below.
        if (const std::int64_t bits = data::StringAsInt((*fields)[0]); bits > 0) {
            return data::MemSizeString(bits / 8) + "/s";
        }
    }
    return std::string(trimmed);
}

// One scalar member value; arrays and objects are skipped and read as absent.
data::Value ReadTrackValue(data::JsonReader& reader) {
    switch (reader.Peek()) {
        case data::JsonReader::Kind::String:
            return reader.ReadString();
        case data::JsonReader::Kind::Bool:
            return reader.ReadBool();
        case data::JsonReader::Kind::Number: {
            const std::string_view text = reader.ReadNumber();
            std::int64_t integer = 0;
            // Integers are tried first so that ids and heights stay whole numbers; a value such as
            // 23.976 goes on to the double.
            if (data::ParseJsonInt(text, integer)) return integer;
            double real = 0;
            (void)data::ParseJsonDouble(text, real);
            return real;
        }
        case data::JsonReader::Kind::Null:
            reader.ReadNull();
            return {};
        default:
            // The nested value still has to be consumed, or the reader would not stand at the next
            // key.
            reader.SkipValue();
            return {};
    }
}

// The decoded list; a list that does not decode is logged with its error.
std::optional<MediaTracks> DecodedOrLogged(std::string_view trackList) {
    auto tracks = DecodeTrackList(trackList);
    if (!tracks) {
        data::Log("GetTracks", tracks.error());
        return std::nullopt;
    }
    return std::move(*tracks);
}

}  // namespace

// The reference points into the shared member list, so it must not be used after the last copy of
// the track is gone. A default-made track has no list at all, hence the first test. The scan runs
// in stored order, so the first of two equal keys would win.
const data::Value& MediaTrack::Member(std::string_view key) const {
    if (!members_) return kAbsentMember;
    for (const auto& [name, value] : *members_) {
        if (name == key) return value;
    }
    return kAbsentMember;
}

bool MediaTrack::IsType(std::string_view type) const {
    // The value must really hold a string: a missing or numeric type matches nothing, not even
    // "<nil>".
    const auto* text = Member("type").If<std::string>();
    return text && *text == type;
}

std::string MediaTrack::Text(std::string_view key) const {
    return data::AnyString(Member(key));
}
std::int64_t MediaTrack::Int(std::string_view key) const {
    return data::AnyInt(Member(key));
}
double MediaTrack::Float(std::string_view key) const {
    return data::AnyFloat(Member(key));
}
bool MediaTrack::Flag(std::string_view key) const {
    return data::AnyBool(Member(key));
}

std::string MediaTrack::Description() const {
    std::vector<std::string> words;
    AddWord(words, Text("lang"));
    // One "imp" stands for either flag or both.
    if (Flag("hearing-impaired") || Flag("visual-impaired")) AddWord(words, "imp");
    AddWord(words, Text("codec"));
    // An absent count reads as -1, so the test for a positive number also covers a missing key,
    // and "audio-channels" is consulted when the first count is of no use. A count of 6 gives
    // "6ch".
    if (const auto count = Int("demux-channel-count"); count > 0) {
        AddWord(words, std::to_string(count) + "ch");
    } else if (const auto channels = Int("audio-channels"); channels > 0) {
        AddWord(words, std::to_string(channels) + "ch");
    }
    if (IsType("audio")) {
        AddWord(words, Text("demux-channels"));
        AddWord(words, Text("demux-samplerate"));
    } else if (IsType("video")) {
        const data::Value &width = Member("demux-w"), &height = Member("demux-h");
        // Both sizes are tested for null because "<nil>x<nil>" would pass AddWord, which drops
        // only a word that is exactly "<nil>".
        if (!width.IsNull() && !height.IsNull()) {
            AddWord(words, data::AnyString(width) + "x" + data::AnyString(height));
        }
        if (const double fps = Float("demux-fps"); fps > 0) {
            AddWord(words, data::AnyString(HalfStepRate(fps, 0)) + "fps");
        }
    }
    AddWord(words, TitleWord(Text("title")));
    return data::JoinWords(words);
}

MediaTracks MediaTracks::WithType(std::string_view type) const {
    std::vector<MediaTrack> kept;
    for (const auto& track : tracks_) {
        if (track.IsType(type)) kept.push_back(track);
    }
    return MediaTracks(std::move(kept));
}

MediaTracks MediaTracks::Selected() const {
    std::vector<MediaTrack> kept;
    for (const auto& track : tracks_) {
        if (track.IsSelected()) kept.push_back(track);
    }
    return MediaTracks(std::move(kept));
}

std::string MediaTracks::Types() const {
    if (tracks_.empty()) return {};
    int video = 0, audio = 0, sub = 0;
    for (const auto& track : tracks_) {
        video += track.IsType("video");
        audio += track.IsType("audio");
        sub += track.IsType("sub");
    }
    // A track matches at most one of the three types, so the remainder cannot be negative. Five
    // tracks with one video, two audio and one subtitle leave 5 - 1 - 2 - 1 = 1, giving
    // "v1a2s1o1". A track decoded from null has no type and is counted here.
    const auto other = static_cast<int>(tracks_.size()) - video - audio - sub;
    std::string text =
        "v" + std::to_string(video) + "a" + std::to_string(audio) + "s" + std::to_string(sub);
    if (other > 0) text += "o" + std::to_string(other);
    return text;
}

data::Result<MediaTracks> DecodeTrackList(std::string_view trackList) {
    if (auto checked = data::CheckJson(trackList, true); !checked) {
        return data::Fail(data::Error("track list", checked.error()));
    }
    data::JsonReader reader(trackList);
    if (reader.Peek() != data::JsonReader::Kind::Array) {
        // Mismatch leaves the error in the reader, and Finish hands it back for the message.
        reader.Mismatch("array");
        return data::Fail(data::Error("track list", reader.Finish().error()));
    }
    std::vector<MediaTrack> tracks;
    reader.BeginArray();
    while (reader.NextElement()) {
        if (reader.Peek() == data::JsonReader::Kind::Null) {
            reader.ReadNull();  // a null track is an empty one
            tracks.emplace_back();
            continue;
        }
        if (reader.Peek() != data::JsonReader::Kind::Object) {
            reader.Mismatch("object");
            return data::Fail(data::Error("track list", reader.Finish().error()));
        }
        MediaTrack::Members members;
        reader.BeginObject();
        std::string key;
        while (reader.NextKey(key)) {
            data::Value value = ReadTrackValue(reader);
            // The key is moved out to save a copy; NextKey fills the string again before it is
            // next read.
            members.emplace_back(std::move(key), std::move(value));
        }
        tracks.emplace_back(std::move(members));
    }
    // Nothing is returned until the reader has finished without error, so the caller gets the
    // whole list or a failure, never the tracks read so far.
    if (auto finished = reader.Finish(); !finished) {
        return data::Fail(data::Error("track list", finished.error()));
    }
    return MediaTracks(std::move(tracks));
}

MediaTracks TracksOrNone(std::string_view trackList) {
    return DecodedOrLogged(trackList).value_or(MediaTracks{});
}

std::shared_ptr<const MediaTracks> TrackListCache::Get(std::string_view trackList, bool refresh) {
    if (!refresh) {
        std::lock_guard lock(mutex_);
        // A cached empty list does not count as a hit, so the text is decoded again until some
        // track appears. The lock ends with this block, which keeps other readers from waiting on
        // the parsing.
        if (tracks_ && tracks_->Any()) return tracks_;
    }
    auto decoded = DecodedOrLogged(trackList);
    // The caller gets an empty list rather than a null pointer and can loop over it without a
    // test.
    if (!decoded) return std::make_shared<const MediaTracks>();
    auto tracks = std::make_shared<const MediaTracks>(std::move(*decoded));
    // When two threads decode at once, the later store stays in the cache, while each caller still
    // gets the list it decoded itself.
    std::lock_guard lock(mutex_);
    tracks_ = tracks;
    return tracks;
}

void TrackListCache::Clear() {
    std::lock_guard lock(mutex_);
    // Drops only the cache's own hold; the next Get decodes again even without a refresh.
    tracks_.reset();
}

}  // namespace kestrel::media
