/*
 * Pins the figure helpers, the event log texts, the crop detection and the status words, largely
 * through tables of cases with literal results. The tests work on local values, so they make no
 * player or engine. The crop and status tests also check the state that a call leaves behind in
 * its arguments.
 */
#include "kestrel/media/core/MediaFigures.h"

#include <gtest/gtest.h>

#include "kestrel/media/core/EventText.h"
#include "kestrel/media/core/StatusWords.h"

namespace kestrel::media {
namespace {

TEST(MediaFigures, PicturesFitTheDisplayByTheAspectChoice) {
    struct Case {
        MediaSize picture, display;
        const char* aspect;
        MediaSize fitted;
    };
    for (const Case& c : {
             // 1000 / (16/9) is 562.5, cut to 562; stretched by 1.1 it is 618.75, cut to 618. The
             // portrait picture is limited by the height instead, and a width of 0 gives the
             // display back.
             Case{{1920, 1080}, {1000, 1000}, "original", {1000, 562}},
             Case{{1920, 1080}, {1000, 1000}, "original ±10%", {1000, 618}},
             Case{{1920, 1080}, {1000, 1000}, "21 : 9 (cinema)", {1000, 428}},
             Case{{1920, 1080}, {1000, 1000}, "4 : 3 (classic TV) ", {1000, 750}},
             Case{{1080, 1920}, {1000, 1000}, "original", {562, 1000}},
             Case{{0, 1080}, {800, 600}, "original", {800, 600}},
         }) {
        SCOPED_TRACE(c.aspect);
        EXPECT_EQ(c.picture.Resize(c.display, c.aspect), c.fitted);
    }
    EXPECT_EQ((MediaSize{1920, 1080}.String()), "1920x1080");
}

TEST(MediaFigures, NumbersAreReadAsTheEngineWritesThem) {
    struct Case {
        const char* text;
        std::int64_t integer;
    };
    // "0-7" reads -7 because the value is still 0 when the minus comes; "75.000000" ends at the
    // point.
    for (const Case& c : {Case{"23.976", 23}, Case{"", 0}, Case{"auto", 0}, Case{" 42", 42},
                          Case{"-7", -7}, Case{"0-7", -7}, Case{"75.000000", 75}}) {
        EXPECT_EQ(ReadInteger(c.text), c.integer) << c.text;
    }
    EXPECT_EQ(ReadDecimal("1.50"), 1.5);
    EXPECT_EQ(ReadDecimal("fast"), 0);
    // Doubled, rounded, halved: 23.976 becomes 47.952, then 48, then 24. A rate of 0 yields the
    // second argument.
    EXPECT_EQ(HalfStepRate(29.97, 0), 30);
    EXPECT_EQ(HalfStepRate(23.976, 0), 24);
    EXPECT_EQ(HalfStepRate(12.4, 0), 12.5);
    EXPECT_EQ(HalfStepRate(0, 30), 30);
    EXPECT_TRUE(IsWebAddress("HTTPS://x"));
    EXPECT_FALSE(IsWebAddress("https://"));
    EXPECT_FALSE(IsWebAddress("ftp://x"));
}

TEST(MediaFigures, EventsReadAsLogTexts) {
    char* title = const_cast<char*>("Ode");
    int yes = 1;
    std::int64_t count = 1500;
    double seconds = 1.5;
    // A text property's data points at the char pointer, the others' straight at the value.
    // `other` has data as well, so its "?" comes from the format, not from a missing value.
    MpPropertyChange text{"media-title", kFormatText, &title}, flag{"pause", kFormatFlag, &yes},
        integer{"estimated-frame-count", kFormatInt64, &count},
        real{"time-pos", kFormatDouble, &seconds}, other{"x", 6, &yes};
    MpLogMessage log{" ffmpeg ", "error\n", " Failed \n", 20};
    struct Case {
        MpEvent event;
        const char* text;
    };
    for (const Case& c : {
             // An event number without a name shows the number, and a log event without data shows
             // its name alone.
             Case{{1, 0, 0, nullptr}, "SHUTDOWN"},
             Case{{26, 0, 0, nullptr}, "UNKNOWN_26"},
             Case{{2, 0, 0, nullptr}, "LOG_MESSAGE"},
             Case{{2, 0, 0, &log}, "LOG_MESSAGE [ffmpeg] error: Failed"},
             Case{{22, 0, 0, &text}, "PROPERTY_CHANGE media-title = Ode"},
             Case{{22, 0, 0, &flag}, "PROPERTY_CHANGE pause = yes"},
             Case{{22, 0, 0, &integer}, "PROPERTY_CHANGE estimated-frame-count = 1500"},
             Case{{22, 0, 0, &real}, "PROPERTY_CHANGE time-pos = 1.500000"},
             Case{{22, 0, 0, &other}, "PROPERTY_CHANGE x = ?"},
         }) {
        EXPECT_EQ(EventText(c.event), c.text);
    }
}

TEST(MediaFigures, FiftyDetectionLinesAverageTheCrop) {
    struct Case {
        const char* name;
        CropLine line;
        bool symmetrical;
        CropStep last;
        VideoCrop found;
    };
    const MediaSize film{1920, 1080};
    for (const Case& c : {
             // In the second case the left bar is 10 wide and the right one 1919 - 1915 = 4; the
             // larger is taken for both, so right becomes 1919 - 10 = 1909 and the width 1900.
             // Bars of 2 and 3 pixels end in NotWorth: detection goes off, but size and edges are
             // still filled in.
             Case{"bars above and below",
                  {0, 1919, 140, 939, 1920, 800},
                  false,
                  CropStep::Found,
                  {{1920, 800}, true, 0, 140, 1919, 939, 50}},
             Case{"bars of 10 and 4 made equal",
                  {10, 1915, 140, 939, 1906, 800},
                  true,
                  CropStep::Found,
                  {{1900, 800}, true, 10, 140, 1909, 939, 50}},
             Case{"too little to crop",
                  {2, 1917, 3, 1076, 1916, 1074},
                  false,
                  CropStep::NotWorth,
                  {{1916, 1074}, false, 2, 3, 1917, 1076, 50}},
         }) {
        SCOPED_TRACE(c.name);
        VideoCrop crop;
        crop.active = true;
        // An ignored line must not count: the decision falls on the 50th line after it, and the
        // total below is 51.
        EXPECT_EQ(TakeCropLine(crop, film, {0, 1919, 140, 939, 900, 800}, false),
                  CropStep::Ignored);
        CropStep step = CropStep::Ignored;
        for (int i = 0; i < 50; ++i)
            step = TakeCropLine(crop, film, c.line, c.symmetrical);
        EXPECT_EQ(step, c.last);
        EXPECT_EQ(crop.size, c.found.size);
        EXPECT_EQ(crop.active, c.found.active);
        EXPECT_EQ(crop.left, c.found.left);
        EXPECT_EQ(crop.top, c.found.top);
        EXPECT_EQ(crop.right, c.found.right);
        EXPECT_EQ(crop.bottom, c.found.bottom);
        // After the decision a line is only counted, even where detection was switched off.
        EXPECT_EQ(TakeCropLine(crop, film, c.line, c.symmetrical), CropStep::Counted);
        EXPECT_EQ(crop.frames, 51u);
    }
    CropLine line;
    // The fields are found amid other text; a line that lacks some of them is refused.
    ASSERT_TRUE(
        ReadCropLine("  Parsed_bbox_0 x1:0 x2:1919 y1:140 y2:939 w:1920 h:800 crop=1920:800:0:140 "
                     "drawbox=0:140:1920:800 ",
                     line));
    EXPECT_EQ(line.y1, 140);
    EXPECT_EQ(line.h, 800);
    EXPECT_FALSE(ReadCropLine("Parsed_bbox_0 x1:0", line));
}

TEST(MediaFigures, StatusWords) {
    PlayerFields fields;
    fields.file = "/media/film.mkv";
    // 25 hours, expected as 01:00:00 below: a whole day drops out.
    fields.duration = {0, 25 * 3600};
    fields.has.video = true;
    fields.media.size = {1920, 1080};
    fields.isPaused = true;
    fields.mediaTitle = "film.mkv";
    ShownFigures shown;
    StatusInputs inputs{false, 90'000'000, "", false, {}};
    const auto words = StatusWords(fields, shown, inputs);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], "(paused)");
    EXPECT_EQ(words[1].substr(0, 3), "bw:");
    EXPECT_EQ(words[2], "dim:1920x1080");
    EXPECT_EQ(words[3], "duration:01:00:00");

    PlayerFields stream;
    stream.mediaPath = "https://radio.example/live";
    stream.isEOF = true;
    stream.mediaTitle = "Radio";
    const auto streamWords = StatusWords(stream, shown, {true, 0, "v0a1s0", false, {}});
    // StatusWords fills in `url` itself; the test set the media path alone.
    EXPECT_EQ(stream.url, "https://radio.example/live");
    EXPECT_EQ(streamWords, (std::vector<std::string>{"bw:eof", "tracks:v0a1s0", "title:Radio"}));
    // The attachment counts under "o"; an empty list gives no text rather than zeros.
    EXPECT_EQ(TrackKindsText(R"([{"type":"video"},{"type":"audio"},{"type":"attachment"}])"),
              "v1a1s0o1");
    EXPECT_EQ(TrackKindsText("[]"), "");
}

}  // namespace
}  // namespace kestrel::media
