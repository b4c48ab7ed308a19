/*
 * The tests feed JSON track lists through DecodeTrackList, TracksOrNone and TrackListCache and
 * check what the decoded tracks report. DecodeTrackList answers a broken list with an empty
 * optional, TracksOrNone turns that into an empty list and a log line, and the cache keeps its
 * last good list through such a failure. Member values are read by key with fallbacks for absent
 * ones, and the descriptions, type counts and sub-lists are built from them. OneTrack wraps bare
 * members into a list of one for the tests that look at a single track.
 */
#include "kestrel/media/core/MediaTrack.h"

#include <gtest/gtest.h>

#include "data/Format.h"
#include "data/Log.h"

namespace kestrel::media {
namespace {

// One track as the engine reports it, for a list in brackets.
MediaTrack OneTrack(const std::string& members) {
    auto tracks = DecodeTrackList("[{" + members + "}]");
    EXPECT_TRUE(tracks.has_value()) << members;
    // Anything but exactly one track gives a default MediaTrack, so a failed decode shows up as
    // failed expectations and not as an access past the end.
    return tracks && tracks->size() == 1 ? (*tracks)[0] : MediaTrack{};
}

TEST(MediaTrack, MembersReadLooselyAsTheEngineWroteThem) {
    const MediaTrack track =
        OneTrack(R"("id":1,"type":"video","selected":true,"demux-w":1920,"demux-fps":29.97,)"
                 R"("lang":null,"ff-index":[1,2],"external":false)");
    // The id is a JSON number in the list but is read as text.
    EXPECT_EQ(track.Id(), "1");
    EXPECT_EQ(track.Type(), "video");
    EXPECT_TRUE(track.IsSelected());
    EXPECT_EQ(track.Int("demux-w"), 1920);
    EXPECT_EQ(track.Text("demux-fps"), "29.97");
    EXPECT_DOUBLE_EQ(track.Float("demux-fps"), 29.97);
    // Absent numbers read as -1, which keeps them apart from a reported 0.
    EXPECT_EQ(track.Height(), -1);  // absent
    EXPECT_EQ(track.Float("demux-h"), -1);
    EXPECT_EQ(track.Text("lang"), "<nil>");      // null
    EXPECT_EQ(track.Text("ff-index"), "<nil>");  // an array reads as absent
    EXPECT_FALSE(track.Flag("external"));
    EXPECT_FALSE(track.Flag("hearing-impaired"));
}

TEST(MediaTrack, DescriptionsNameWhatIsKnown) {
    struct Case {
        std::string members;
        std::string description;
    };
    // A title of the form "bitrate N" is given in bits per second and described in bytes per
    // second: 128000 / 8 = 16000.
    const std::string byteRate = data::MemSizeString(16000) + "/s";
    // 80 characters is the first title length that is left out; its first 79 characters are still
    // shown whole.
    const std::string longTitle(80, 't');
    // The expected frame rates agree with rounding to the nearest half: 23.976 gives 24 and 29.7
    // gives 29.5. A rate of 0, a size lacking its width, a blank language and a codec containing
    // "unknown" are left out. For audio, demux-channel-count wins over audio-channels unless it is
    // 0, and a picture size is ignored. "bitrate 0" is no usable rate and stays as plain title
    // text.
    for (const Case& c : {
             Case{
                 R"("type":"video","codec":"h264","demux-w":1920,"demux-h":1080,"demux-fps":29.97)",
                 "h264 1920x1080 30fps"},
             Case{R"("type":"video","codec":"h264","demux-fps":23.976)", "h264 24fps"},
             Case{R"("type":"video","codec":"vp9","demux-h":720,"demux-fps":29.7)", "vp9 29.5fps"},
             Case{R"("type":"video","codec":"av1","demux-w":640,"demux-h":360,"demux-fps":0)",
                  "av1 640x360"},
             Case{R"("type":"video","codec":"unknown","demux-w":640,"demux-h":360)", "640x360"},
             Case{R"("type":"video","codec":"xunknownx","lang":"  ")", ""},
             Case{R"("type":"audio","lang":"nl","codec":"aac","demux-channel-count":2,)"
                  R"("audio-channels":6,"demux-channels":"stereo","demux-samplerate":48000)",
                  "nl aac 2ch stereo 48000"},
             Case{R"("type":"audio","codec":"opus","demux-channel-count":0,"audio-channels":6,)"
                  R"("demux-w":10,"demux-h":10)",
                  "opus 6ch"},
             Case{
                 R"("type":"audio","hearing-impaired":true,"codec":"mp3","title":"bitrate 128000")",
                 "imp mp3 " + byteRate},
             Case{R"("type":"audio","title":"bitrate 0")", "bitrate 0"},
             Case{R"("type":"sub","lang":"fr","visual-impaired":true,"codec":"subrip",)"
                  R"("demux-w":10,"title":"  Forced  ")",
                  "fr imp subrip Forced"},
             Case{R"("type":"sub","title":")" + longTitle.substr(0, 79) + "\"",
                  longTitle.substr(0, 79)},
             Case{R"("type":"sub","codec":"ass","title":")" + longTitle + "\"", "ass"},
             Case{R"("type":"sub")", ""},
         }) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(OneTrack(c.members).Description(), c.description);
    }
}

TEST(MediaTrack, TypesCountTheKinds) {
    struct Case {
        const char* list;
        const char* types;
    };
    // The v, a and s counts appear even at 0 once the list has a track, as in "v3a2s0"; the o
    // count is added only when a track is of no known type, and an empty list gives an empty text.
    for (const Case& c : {
             Case{"[]", ""},
             Case{R"([{"type":"video"},{"type":"audio"},{"type":"audio"},{"type":"sub"}])",
                  "v1a2s1"},
             Case{R"([{"type":"video"},{"type":"audio"},{"type":"audio"},{"type":"sub"},{}])",
                  "v1a2s1o1"},
             Case{R"([{"type":"video"},{"type":"video"},{"type":"video"},{"type":"audio"},)"
                  R"({"type":"audio"}])",
                  "v3a2s0"},
         }) {
        auto tracks = DecodeTrackList(c.list);
        ASSERT_TRUE(tracks.has_value()) << c.list;
        EXPECT_EQ(tracks->Types(), c.types) << c.list;
        // The string_view makes this a comparison of characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(tracks->Any(), std::string_view(c.types) != "") << c.list;
    }
}

TEST(MediaTrack, SubListsKeepTheEngineOrder) {
    auto tracks =
        DecodeTrackList(R"([{"id":1,"type":"video"},{"id":1,"type":"audio","selected":true},)"
                        R"({"id":2,"type":"video","selected":true},{"id":3,"type":"Video"}])");
    ASSERT_TRUE(tracks.has_value());
    // The type must match in case as well, so the track of type "Video" is not among these.
    const MediaTracks videos = tracks->WithType("video");
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0].Id(), "1");
    EXPECT_EQ(videos[1].Id(), "2");
    // The selected audio track comes before the selected video track because the list has them so;
    // nothing is sorted by type or id.
    const MediaTracks playing = tracks->Selected();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0].Type(), "audio");
    EXPECT_EQ(playing[1].Type(), "video");
    EXPECT_EQ(playing.WithType("sub").size(), 0u);
}

TEST(MediaTrack, AnEmptyOrBrokenListIsLoggedAndGivesNoTracks) {
    // In turn: no text, blanks, an unclosed list, an object in place of a list, elements that are
    // numbers, and text after the closing bracket.
    for (const char* list : {"", "  ", "[{\"id\":1", "{\"id\":1}", "[1,2]", "[{}] x"}) {
        data::LogCapture log;
        EXPECT_FALSE(DecodeTrackList(list).has_value()) << list;
        const MediaTracks tracks = TracksOrNone(list);
        EXPECT_FALSE(tracks.Any()) << list;
        const auto lines = log.Messages();
        // Both calls ran under this capture, yet one line is expected, so a failure must not be
        // logged twice.
        ASSERT_EQ(lines.size(), 1u) << list;
        EXPECT_TRUE(lines[0].starts_with("GetTracks ")) << lines[0];
        EXPECT_GT(lines[0].size(), std::string_view("GetTracks ").size()) << lines[0];
    }
    data::LogCapture log;
    // A null element does not break the list as a number does; it counts as a track of no known
    // type.
    EXPECT_EQ(TracksOrNone(R"([null,{"type":"sub"}])").Types(), "v0a0s1o1");
    EXPECT_TRUE(log.Messages().empty());
}

TEST(MediaTrack, TheCacheKeepsItsListUntilARefreshOrAClear) {
    TrackListCache cache;
    data::LogCapture log;
    const auto first = cache.Get(R"([{"type":"video"}])", false);
    EXPECT_EQ(first->Types(), "v1a0s0");
    EXPECT_EQ(cache.Get(R"([{"type":"audio"}])", false), first);  // cached
    EXPECT_EQ(cache.Get("", true)->Types(), "");                  // broken: logged, kept
    EXPECT_EQ(cache.Get("", false), first);
    // Only the refresh flag makes the cache take the new text while it holds a list.
    const auto second = cache.Get(R"([{"type":"audio"}])", true);
    EXPECT_EQ(second->Types(), "v0a1s0");
    EXPECT_EQ(first->Types(), "v1a0s0");  // a reader keeps the list it got
    cache.Clear();
    EXPECT_EQ(cache.Get(R"([{"type":"sub"}])", false)->Types(), "v0a0s1");
    // The one line comes from the refresh with an empty text; the later call with the same text
    // and no refresh was answered from the cache and decoded nothing.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Messages()[0].starts_with("GetTracks "));
}

}  // namespace
}  // namespace kestrel::media
