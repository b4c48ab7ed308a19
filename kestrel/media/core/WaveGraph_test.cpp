/*
 * Compares results of the graph functions with exact expected values, mostly whole filter texts,
 * without running an engine. Two helpers fill the inputs, one for sound alone and one that adds a
 * film's size, and a table of named cases sends them through BuildGraph. The other tests call the
 * smaller functions directly: spectrum heights, halved rates, input labels and the pass-through
 * graph.
 */
#include "kestrel/media/core/WaveGraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

// Leaves media and crop at their defaults, so the expected graphs hold no film chain. In a
// showspectrum chain the fixed values reappear as slide=scroll and stop=8000.
GraphInputs Sound(std::string method, MediaSize box, double fps) {
    GraphInputs in;
    in.method = std::move(method);
    in.scroll = true;
    in.color = "intensity";
    in.frequency = 8000;
    in.audioLabel = "[aid1]";
    in.videoLabel = "[vid1]";
    in.display = {box, fps};
    in.aspect = "original";
    return in;
}

// The rate of 60 reappears as fps=60 where a drawing joins the film; the spectrum's 30 and the
// trace's 15 are it halved once and twice.
GraphInputs Film(std::string method, MediaSize media, MediaSize box) {
    GraphInputs in = Sound(std::move(method), box, 60);
    in.media = media;
    return in;
}

TEST(WaveGraph, GraphsForTheirMethodsAndSizes) {
    struct Case {
        const char* name;
        GraphInputs in;
        std::string text;
    };
    GraphInputs ocean = Sound("Spectrum", {800, 400}, 60);
    ocean.color = "ocean";
    // Cropping is active but no rectangle is set, so the graph looks for the bars with bbox. The
    // same film without cropping needs no graph.
    GraphInputs starting = Film("Video", {1920, 1080}, {1920, 1080});
    starting.crop.active = true;
    GraphInputs running = starting;
    // Rows 140 to 939 are kept, 939 - 140 + 1 = 800 of them, and columns 0 to 1919 give the full
    // width of 1920.
    running.crop = {{1920, 800}, true, 0, 140, 1919, 939, 50};
    // Each drawing needs its own copy of the sound besides [ao], so asplit is 3 for spectrum and
    // wave and 1 for a film alone. A 720-line film leaves 280 lines in a 1000-line window, and the
    // 180-line trace is stacked below; with only 80 left it lies over the film. A film filling the
    // window shrinks to 880 lines for a spectrum of 200: 880 + 200 = 1080.
    const std::vector<Case> cases = {
        {"sound with spectrum and wave", Sound("Spectrum + Wave", {800, 400}, 60),
         "[aid1]asplit=3[ao][a1][a2];"
         "[a1]showspectrum=size=800x384:fps=30:slide=scroll:stop=8000:color=intensity:"
         "win_func=gauss:overlap=1,scale=800x400:flags=fast_bilinear[v1];"
         "[a2]showwaves=size=800x133:r=15:mode=cline:colors=cyan:split_channels=0[v2];"
         "[v1][v2]overlay[vo]"},
        {"a window of no size", Sound("Sinus", {0, 0}, 0),
         "[aid1]asplit=2[ao][a1];"
         "[a1]showwaves=size=600x300:r=15:mode=p2p:colors=white:split_channels=1:draw=full[v1];"
         "color=black:size=600x300:r=15[v2];[v2][v1]overlay=shortest=1[vo]"},
        {"59.94 frames a second", Sound("Spectrum", {800, 400}, 59.94),
         "[aid1]asplit=2[ao][a1];[a1]showspectrum=size=800x384:fps=29.97:slide=scroll:"
         "stop=8000:color=intensity:win_func=gauss:overlap=1,scale=800x400:flags=fast_bilinear["
         "vo]"},
        {"ocean", ocean, "[aid1]asplit=2[ao][a1];[a1]showcqt=size=800x400:fps=30[vo]"},
        {"a strip below the film", Film("Video + Sinus", {1280, 720}, {1280, 1000}),
         "[aid1]asplit=2[ao][a1];[vid1]setsar=0,scale=1280x720,fps=60[v0];"
         "[a1]showwaves=size=1280x180:r=15:mode=p2p:colors=white:split_channels=1:draw=full[v1];"
         "color=black:size=1280x180:r=15[v2];[v2][v1]overlay=shortest=1[v3];[v0][v3]vstack[vo]"},
        {"a trace over the film", Film("Video + Sinus", {1280, 720}, {1280, 800}),
         "[aid1]asplit=2[ao][a1];[vid1]setsar=0,scale=1280x720,fps=60[v0];"
         "[a1]showwaves=size=1280x180:r=15:mode=p2p:colors=white:split_channels=1:draw=full[v1];"
         "[v0][v1]overlay[vo]"},
        {"a spectrum beside", Film("Video + Spectrum", {1000, 1080}, {1920, 1080}),
         "[aid1]asplit=2[ao][a1];[vid1]setsar=0,scale=1000x1080,fps=60[v0];"
         "[a1]showspectrum=size=920x1024:fps=30:slide=scroll:stop=8000:color=intensity:"
         "win_func=gauss:overlap=1,scale=920x1080:flags=fast_bilinear[v1];[v0][v1]hstack[vo]"},
        {"room made below", Film("Video + Spectrum", {1920, 1080}, {1920, 1080}),
         "[aid1]asplit=2[ao][a1];[vid1]setsar=0,scale=1564x880,fps=60[v0];"
         "[a1]showspectrum=size=1564x192:fps=30:slide=scroll:stop=8000:color=intensity:"
         "win_func=gauss:overlap=1,scale=1564x200:flags=fast_bilinear[v1];[v0][v1]vstack[vo]"},
        {"crop starting", starting,
         "[aid1]asplit=1[ao];[vid1]bbox=min_val=30,setsar=0,scale=1920x1080[vo]"},
        {"crop running", running,
         "[aid1]asplit=1[ao];[vid1]crop=w=1920:h=800:x=0:y=140,setsar=0,scale=1920x800[vo]"},
        {"video alone without a graph", Film("Video", {1920, 1080}, {1920, 1080}), ""},
        {"no method", Sound("", {800, 400}, 60), ""},
    };
    // EXPECT_EQ doesn't end the test, so one run reports every differing case, each under its
    // name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Graph graph = BuildGraph(c.in);
        EXPECT_EQ(graph.text, c.text);
        // The spectrum's own scaling is not the picture's.
        EXPECT_EQ(graph.scaling, c.text.find("setsar=0,scale=") != std::string::npos);
    }
}

// A spectrum 720 lines high made the default picture of a sound in a 1280 x 720 window cost the
// engine some 170 seconds of one core per second of sound: it is drawn at a height the transform
// takes fast, and scaled.
TEST(WaveGraph, SpectraAreDrawnAtHeightsOfAFastTransformAndScaled) {
    struct Case {
        std::int64_t height, drawn;
    };
    // For 720 the candidates are 512, 480 (15 x 32) and 640 (5 x 128), and the largest wins.
    // Heights already of the right form, such as 480 and 512, stay, as does 0.
    for (const Case& c :
         {Case{720, 640}, Case{400, 384}, Case{1080, 1024}, Case{300, 256}, Case{200, 192},
          Case{512, 512}, Case{480, 480}, Case{360, 320}, Case{133, 128}, Case{1, 1}, Case{0, 0}}) {
        EXPECT_EQ(SpectrumHeight(c.height), c.drawn) << c.height;
    }
    EXPECT_EQ(BuildGraph(Sound("Spectrum + Wave", {1280, 720}, 60)).text,
              "[aid1]asplit=3[ao][a1][a2];"
              "[a1]showspectrum=size=1280x640:fps=30:slide=scroll:stop=8000:color=intensity:"
              "win_func=gauss:overlap=1,scale=1280x720:flags=fast_bilinear[v1];"
              "[a2]showwaves=size=1280x240:r=15:mode=cline:colors=cyan:split_channels=0[v2];"
              "[v1][v2]overlay[vo]");
}

TEST(WaveGraph, RatesAreHalvedToTheirLimits) {
    // A rate of 0 counts as 30 before the halving, so a limit of 20 gives 15. A rate of 100 passes
    // 50 and stops at 25 for a limit of 30, at 12.5 for 20.
    EXPECT_EQ(HalvedRate(0, 30), 30);
    EXPECT_EQ(HalvedRate(0, 20), 15);
    EXPECT_DOUBLE_EQ(HalvedRate(59.94, 30), 29.97);
    EXPECT_DOUBLE_EQ(HalvedRate(59.94, 20), 14.985);
    EXPECT_EQ(HalvedRate(100, 30), 25);
    EXPECT_EQ(HalvedRate(100, 20), 12.5);
}

TEST(WaveGraph, InputLabelsFollowTheSelectedIdOrTheLastSelectedTrack) {
    const auto tracks = ReadTracks(
        R"([{"id":1,"type":"video","selected":false},{"id":3,"type":"video","selected":true},)"
        R"({"id":1,"type":"audio","selected":true,"title":"x"}])");
    ASSERT_EQ(tracks.size(), 3u);
    // "auto" is no number, so the selected video track 3 is taken. "2" is used as it stands
    // although the list has no audio track 2, and "no" with an empty list falls back to track 1.
    EXPECT_EQ(InputLabel("vid", "auto", tracks, "video"), "[vid3]");
    EXPECT_EQ(InputLabel("aid", "2", tracks, "audio"), "[aid2]");
    EXPECT_EQ(InputLabel("aid", "no", {}, "audio"), "[aid1]");
    EXPECT_EQ(PassThroughGraph("[aid1]", "[vid1]", true, true),
              "[aid1]asplit=1[ao];[vid1]split=1[vo]");
    EXPECT_EQ(PassThroughGraph("[aid1]", "[vid1]", false, false), "");
}

}  // namespace
}  // namespace kestrel::media
