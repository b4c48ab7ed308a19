/*
 * Runs the rules behind the play menus through tables of cases: which entry is checked for a
 * stored value, which stream heights a screen is offered, and when a height above 720 brings a
 * question. The last two tests belong together: the first settles when the question comes, the
 * second what its answer does to the stored quality. Their times are built from one fixed moment
 * instead of the clock, so the twelve-hour limit gives the same result on every run.
 */
#include "kestrel/media/core/PlayMenuChoices.h"

#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

TEST(PlayMenuChoices, OneVolumeEntryHoldsTheVolume) {
    const std::vector<std::string> titles = VolumeTitles();
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(kVolumeEntries));
    EXPECT_EQ(titles.front(), "0%");
    EXPECT_EQ(titles.back(), "100%");
    struct Case {
        std::int64_t volume;
        const char* checked;
    };
    // The checked entry is the highest one not above the volume, so a volume is rounded down. 4
    // and 99 show it: the nearest entries would be 5% and 100%, but 0% and 95% are expected.
    for (const Case& c : {Case{47, "45%"}, Case{100, "100%"}, Case{0, "0%"}, Case{5, "5%"},
                          Case{99, "95%"}, Case{4, "0%"}}) {
        // Gathers the marked titles of the whole list, so a second checked entry fails the case
        // just as a missing one does.
        std::vector<std::string> marked;
        for (const auto& title : titles) {
            if (VolumeEntryChecked(title, c.volume)) marked.push_back(title);
        }
        EXPECT_EQ(marked, std::vector<std::string>{c.checked}) << c.volume;
    }
}

TEST(PlayMenuChoices, StreamHeightsStopAtTheScreen) {
    struct Case {
        int screen;
        std::vector<std::string> titles;
    };
    // A height equal to the screen's still belongs to the list: 1080 offers 1080p, while 1050
    // stops at 720p. A screen of 200 lies below the lowest entry and gets an empty list.
    for (const Case& c : {
             Case{1050, {"240p", "360p", "480p   SD", "720p   HD"}},
             Case{1080, {"240p", "360p", "480p   SD", "720p   HD", "1080p   FHD"}},
             Case{2160,
                  {"240p", "360p", "480p   SD", "720p   HD", "1080p   FHD", "1440p",
                   "2160p   UHD 4K"}},
             Case{200, {}},
         }) {
        std::vector<std::string> titles;
        for (const StreamEntry& entry : StreamEntries(c.screen))
            titles.push_back(entry.title);
        EXPECT_EQ(titles, c.titles) << c.screen;
    }
    // The loop above compares titles alone; this ties a title to the number it stands for.
    EXPECT_EQ(StreamEntries(1080).back(), (StreamEntry{1080, "1080p   FHD"}));
}

TEST(PlayMenuChoices, SpectrumRangesReadInKilohertz) {
    EXPECT_EQ(SpectrumRangeTitles(),
              (std::vector<std::string>{"4 kHz", "8 kHz", "12 kHz", "16 kHz", "20 kHz"}));
}

TEST(PlayMenuChoices, RenderChecksFollowTheStoredChoices) {
    PlayRender render;
    render.Video = "Video + Spectrum + Wave";
    render.Audio = "Sinus";
    render.VideoFreq = 8000;
    render.AudioFreq = 20000;
    render.Stream = 1080;
    render.AudioScroll = true;
    render.VideoResume = true;
    RenderChecks expected;
    expected.video[5] = true;
    expected.audio[1] = true;
    // The marks sit at the entry's index in its menu: 8000 is the second range title (8 kHz),
    // hence 1, 20000 the fifth, hence 4, and 1080 the fifth stream height, hence 4.
    expected.videoRange[1] = true;
    expected.audioRange[4] = true;
    expected.stream[4] = true;
    expected.audioScroll = true;
    expected.videoResume = true;
    EXPECT_EQ(RenderMethodChecks(render), expected);
    // A choice that no entry has checks none.
    render = {};
    render.Video = "Video + Nothing";
    // 9000 falls between 8 kHz and 12 kHz, and 600 between 480p and 720p. Neither takes the entry
    // below, as a volume would: here a stored value has to match exactly.
    render.VideoFreq = 9000;
    render.Stream = 600;
    render.StreamLowBW = true;
    expected = {};
    expected.lowBandwidth = true;
    EXPECT_EQ(RenderMethodChecks(render), expected);
}

TEST(PlayMenuChoices, AHeightAbove720AsksOnceEveryTwelveHours) {
    const data::Time now = data::Time::Date(2026, 12, 16, 12, 0, 0);
    // One hour to either side of the twelve-hour limit.
    const data::Time old = now.Add(-std::chrono::hours(13)),
                     recent = now.Add(-std::chrono::hours(11));
    struct Case {
        int height, previous;
        data::Time accepted;
        bool asks;
    };
    // Three things must hold for the question: the height is above 720, it differs from the
    // previous one, and the last acceptance is too old. A default time counts as too old, and
    // coming from 1440 does not spare 2160 the question.
    for (const Case& c : {Case{1080, 720, old, true}, Case{1080, 720, data::Time{}, true},
                          Case{1080, 720, recent, false}, Case{1080, 1080, old, false},
                          Case{720, 1080, old, false}, Case{2160, 1440, old, true}}) {
        EXPECT_EQ(AsksStreamResponsibility(c.height, c.previous, c.accepted, now), c.asks)
            << c.height << " after " << c.previous;
    }
}

TEST(PlayMenuChoices, TheAnswerDecidesTheHeightAndTheAcceptance) {
    const data::Time now = data::Time::Date(2026, 12, 16, 12, 0, 0);
    const data::Time old = now.Add(-std::chrono::hours(13));
    struct Case {
        const char* name;
        StreamQuality before;
        const char* button;  // null: the question must not come
        StreamQuality after;
    };
    // Accepting keeps 1080 and stores the present time. Rejecting falls back to 720 and leaves the
    // old time. Closing keeps 1080 but leaves the old time too. In each result the previous height
    // has caught up with the height, so the same height does not ask again.
    for (const Case& c : {
             Case{"accepted", {1080, 720, old}, kAcceptResponsibility, {1080, 1080, now}},
             Case{"rejected", {1080, 720, old}, kRejectResponsibility, {720, 720, old}},
             Case{"closed", {1080, 720, old}, "", {1080, 1080, old}},
             Case{"accepted an hour ago",
                  {1440, 1080, now.Add(-std::chrono::hours(1))},
                  nullptr,
                  {1440, 1440, now.Add(-std::chrono::hours(1))}},
             Case{"720 lines", {720, 1080, old}, nullptr, {720, 720, old}},
         }) {
        int asked = 0;
        const StreamQuality after = CheckStreamQuality(c.before, now, [&] {
            ++asked;
            return ResponsibilityOf(c.button ? c.button : "");
        });
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(asked, c.button ? 1 : 0) << c.name;
    }
    // Closed, the next change above 720 asks again; accepted, a change within 12 hours does not.
    int asked = 0;
    const auto closed = [&] {
        ++asked;
        return Responsibility::Closed;
    };
    StreamQuality quality = CheckStreamQuality({1080, 720, old}, now, closed);
    // After the first closing the previous height is 1080 and the acceptance still 13 hours old,
    // so 1440 is a change that asks again.
    quality.height = 1440;
    quality = CheckStreamQuality(quality, now, closed);
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace kestrel::media
