/*
 * Table-driven checks of the pairing of switched tracks and of the choice by height. ChoiceTracks
 * turns short specs into JSON and runs it through DecodeTrackList, so the cases use tracks built
 * the way the engine's list is, with absent keys really absent. Each table row carries its name
 * into the failure message.
 */
#include "kestrel/media/core/MediaTrackChoice.h"

#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

// A list of tracks given as type letters with ids and heights: {"v1:1080", "a2", "v3:-:sel"}.
MediaTracks ChoiceTracks(std::initializer_list<std::string> specs) {
    std::string list = "[";
    for (const std::string& spec : specs) {
        const char kind = spec[0];
        const auto colon = spec.find(':');
        // For "v1:1080" the colon is at 2, so one character, "1", is taken from position 1;
        // without a colon the rest of the spec is the id.
        const std::string id = spec.substr(1, colon == std::string::npos ? spec.npos : colon - 1);
        // Any letter but v and a makes a subtitle track. The id is written without quotes, as a
        // JSON number, so the pairing cases also cover the comparison of a numeric id with the
        // text of the switch.
        std::string members = std::string(R"("type":")") +
                              (kind == 'v'   ? "video"
                               : kind == 'a' ? "audio"
                                             : "sub") +
                              R"(","id":)" + id;
        if (colon != std::string::npos) {
            const std::string rest = spec.substr(colon + 1);
            // The height comes first after the colon, so a selected track without one needs the
            // dash: "v3:-:sel" gives "-" and then the flag, whereas "v3:sel" would take "sel" as
            // its height.
            const std::string height = rest.substr(0, rest.find(':'));
            if (height != "-") members += R"(,"demux-h":)" + height;
            if (rest.find(":sel") != std::string::npos) members += R"(,"selected":true)";
        }
        // The list starts as "[", so a length above 1 means a track is already in it and a comma
        // is due.
        list += (list.size() > 1 ? ",{" : "{") + members + "}";
    }
    auto tracks = DecodeTrackList(list + "]");
    EXPECT_TRUE(tracks.has_value()) << list;
    // EXPECT_TRUE does not end the test, so a spec that fails to decode must still give a list to
    // go on with.
    return tracks ? *tracks : MediaTracks{};
}

TEST(MediaTrackChoice, ASwitchTakesTheOtherKindOfTheSameNumberAlong) {
    struct Case {
        const char* name;
        MediaTracks tracks;
        SwitchedTrack kind;
        const char* id;
        PropertySets sets;
    };
    // Equal counts with matching numbers: the plain pairing case, reused below for "no" and
    // "auto", which must set one property although partners exist.
    const MediaTracks twoAndTwo = ChoiceTracks({"v1", "v2", "a1", "a2"});
    for (const Case& c : {
             Case{"audio 2 of two and two",
                  twoAndTwo,
                  SwitchedTrack::Audio,
                  "2",
                  {{"aid", "2"}, {"vid", "2"}}},
             Case{"video 1 of two and two",
                  twoAndTwo,
                  SwitchedTrack::Video,
                  "1",
                  {{"vid", "1"}, {"aid", "1"}}},
             Case{"audio 2 beside three videos",
                  ChoiceTracks({"v1", "v2", "v3", "a1", "a2"}),
                  SwitchedTrack::Audio,
                  "2",
                  {{"aid", "2"}}},
             Case{"audio 2 without video 2",
                  ChoiceTracks({"v1", "a1", "a2"}),
                  SwitchedTrack::Audio,
                  "2",
                  {{"aid", "2"}, {"vid", "no"}}},
             Case{"video 3 without audio 3",
                  ChoiceTracks({"v3", "a1", "a2"}),
                  SwitchedTrack::Video,
                  "3",
                  {{"vid", "3"}, {"aid", "no"}}},
             Case{"no audio", twoAndTwo, SwitchedTrack::Audio, "no", {{"aid", "no"}}},
             Case{"auto video", twoAndTwo, SwitchedTrack::Video, "auto", {{"vid", "auto"}}},
             Case{"audio 1 of no tracks",
                  MediaTracks{},
                  SwitchedTrack::Audio,
                  "1",
                  {{"aid", "1"}, {"vid", "no"}}},
         }) {
        SCOPED_TRACE(c.name);
        // The comparison covers order too: the switched kind's own property has to come first.
        // With no tracks at all, 0 audio is not fewer than 0 video, so the partner is still set to
        // "no".
        EXPECT_EQ(PairedTrackSets(c.tracks, c.kind, c.id), c.sets);
    }
}

TEST(MediaTrackChoice, TheAutomaticVideoTrackFitsTheWantedHeight) {
    struct Case {
        const char* name;
        MediaTracks tracks;
        int wanted;
        std::optional<std::string> id;
    };
    // The last rows exercise the fallback to the lowest track. In "a track without height is no
    // choice", v1 gives way to 2160 and that to 1440. In "heights unknown" each track replaces the
    // one before, so v2 is chosen, and as it already plays there is nothing to switch.
    for (const Case& c : {
             Case{"one track", ChoiceTracks({"v1:240", "a1"}), 720, std::nullopt},
             Case{"the tallest that fits", ChoiceTracks({"v1:360", "v2:720:sel", "v3:1080"}), 1080,
                  "3"},
             Case{"exactly the wanted", ChoiceTracks({"v1:360:sel", "v2:720", "v3:1080"}), 720,
                  "2"},
             Case{"the first of equals", ChoiceTracks({"v1:360:sel", "v2:720", "v3:720"}), 720,
                  "2"},
             Case{"the lowest when none fits", ChoiceTracks({"v1:1440:sel", "v2:1080"}), 480, "2"},
             Case{"a track without height is no choice",
                  ChoiceTracks({"v1:-:sel", "v2:2160", "v3:1440"}), 480, "3"},
             Case{"already playing", ChoiceTracks({"v1:360", "v2:720:sel"}), 720, std::nullopt},
             Case{"heights unknown", ChoiceTracks({"v1:-", "v2:-:sel"}), 720, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoVideoTrack(c.tracks, c.wanted), c.id);
    }
}

}  // namespace
}  // namespace kestrel::media
