/*
 * Checks the option lists that SubtitleOptions and OSDOptions build from a SubtitleAppearance, and
 * the ColorText strings within them. Most tests start from DefaultLook and change only what they
 * are about, so an expected value can be worked out from the defaults. Lists are compared by
 * position, which makes the order of the options part of what is tested. The last test covers
 * SubtitleAppearance::Correct, which brings values into range before they are used for options.
 */
#include "kestrel/media/core/MediaAppearanceOptions.h"

#include <gtest/gtest.h>

namespace kestrel::media {
namespace {

// Reset fills in the defaults that the expected values below are computed from.
SubtitleAppearance DefaultLook() {
    SubtitleAppearance look;
    look.Reset();
    return look;
}

TEST(MediaAppearanceOptions, TheDefaultsGiveTheSubtitleOptionsInOrder) {
    // The sizes are percent / 500 * point size: at 30 points a shadow of 30 gives 1.8000 and a
    // border of 10 gives 0.6000.
    const OptionList expected = {
        {"slang", "en"},
        {"sub-align-x", "left"},
        {"sub-align-y", "bottom"},
        {"sub-font", "Comic Sans MS"},
        {"sub-bold", "no"},
        {"sub-italic", "no"},
        {"sub-color", "#FF60FF60"},
        {"sub-back-color", "#00000000"},
        {"sub-shadow-color", "#7F000000"},
        {"sub-border-color", "#FF000000"},
        {"sub-font-size", "30"},
        {"sub-shadow-offset", "1.8000"},
        {"sub-border-size", "0.6000"},
        {"sub-margin-x", "8"},
        {"sub-margin-y", "8"},
        {"sub-scale-with-window", "yes"},
        {"sub-scale-by-window", "yes"},
    };
    EXPECT_EQ(SubtitleOptions(DefaultLook()), expected);
}

TEST(MediaAppearanceOptions, TheOnScreenDisplayHasNoLanguageAndLargerSizes) {
    const OptionList options = OSDOptions(DefaultLook());
    // The engine has no "osd-scale-with-window".
    ASSERT_EQ(options.size(), 15u);
    EXPECT_EQ(options.front(), (std::pair<std::string, std::string>{"osd-align-x", "left"}));
    EXPECT_EQ(options.back(), (std::pair<std::string, std::string>{"osd-scale-by-window", "yes"}));
    // The divisor is 100 here instead of 500, so the same shadow gives 30 / 100 * 30 = 9 and the
    // border gives 3.
    EXPECT_EQ(options[10], (std::pair<std::string, std::string>{"osd-shadow-offset", "9.0000"}));
    EXPECT_EQ(options[11], (std::pair<std::string, std::string>{"osd-border-size", "3.0000"}));
    const OptionList subtitles = SubtitleOptions(DefaultLook());
    // Subtitles start with the language, so option i is compared with subtitle option i + 1. The
    // last one is left out because at that offset the subtitles have "sub-scale-with-window".
    for (std::size_t i = 0; i + 1 < options.size(); ++i) {
        if (i == 10 || i == 11) continue;
        // Taking off the four characters of "sub-" leaves the name that both lists share.
        EXPECT_EQ(options[i].first, "osd-" + subtitles[i + 1].first.substr(4));
        EXPECT_EQ(options[i].second, subtitles[i + 1].second) << options[i].first;
    }
}

TEST(MediaAppearanceOptions, SizesFollowThePointSize) {
    SubtitleAppearance look = DefaultLook();
    look.Font.PointSize = 40;
    look.Shadow = 50;
    look.Border = 20;
    look.Font.Bold = true;
    look.Scale = false;
    const OptionList subtitles = SubtitleOptions(look), osd = OSDOptions(look);
    // 50 / 500 * 40 is 4 and 20 / 500 * 40 is 1.6; with the divisor 100 the same values give 20
    // and 8.
    EXPECT_EQ(subtitles[11].second, "4.0000");
    EXPECT_EQ(subtitles[12].second, "1.6000");
    EXPECT_EQ(osd[10].second, "20.0000");
    EXPECT_EQ(osd[11].second, "8.0000");
    EXPECT_EQ(subtitles[4].second, "yes");
    EXPECT_EQ(osd.back().second, "no");
}

TEST(MediaAppearanceOptions, ColoursCarryTheirOpacity) {
    struct Case {
        Color color;
        int opacity;
        const char* text;
    };
    // The colour holds red in its lowest byte, so 0x123456 is written as 563412 after the opacity.
    // The opacity is cut off, not rounded: 50 percent is 127.5 and becomes 7F, 1 percent is 2.55
    // and becomes 02.
    for (const Case& c : {Case{0x60FF60, 100, "#FF60FF60"}, Case{0, 50, "#7F000000"},
                          Case{0x123456, 0, "#00563412"}, Case{0xFF0000, 1, "#020000FF"},
                          Case{0xFFFFFF, 99, "#FCFFFFFF"}}) {
        EXPECT_EQ(ColorText(c.color, c.opacity), c.text) << c.text;
    }
}

TEST(MediaAppearanceOptions, TheLanguageIsATwoLetterCode) {
    struct Case {
        const char* language;
        const char* code;
    };
    // Only a code of exactly two letters, alone or before the "#", is taken; an empty, longer or
    // missing code gives "en".
    for (const Case& c : {Case{"nl# Nederlands", "nl"}, Case{"fr", "fr"}, Case{"# (None)", "en"},
                          Case{"", "en"}, Case{"dutch", "en"}, Case{"nld# Nederlands", "en"}}) {
        SubtitleAppearance look = DefaultLook();
        look.Language = c.language;
        EXPECT_EQ(SubtitleOptions(look).front().second, c.code) << c.language;
    }
}

TEST(MediaAppearanceOptions, OutOfRangeValuesAreCorrected) {
    struct Case {
        const char* name;
        // Plain function pointers are enough, since the lambdas in the table capture nothing.
        void (*change)(SubtitleAppearance&);
        void (*expect)(SubtitleAppearance&);
    };
    for (const Case& c : {
             Case{"small font", [](SubtitleAppearance& l) { l.Font.PointSize = 5; },
                  [](SubtitleAppearance& l) { l.Font.PointSize = 10; }},
             Case{"large font", [](SubtitleAppearance& l) { l.Font.PointSize = 250; },
                  [](SubtitleAppearance& l) { l.Font.PointSize = 100; }},
             Case{"blank family", [](SubtitleAppearance& l) { l.Font.Family = "   "; },
                  [](SubtitleAppearance&) {}},
             Case{"percentages",
                  [](SubtitleAppearance& l) {
                      // Values on both sides of the range 0 to 100 are set, along with 100 and 0
                      // themselves, which must stay as they are.
                      l.Border = -1;
                      l.Margin = 101;
                      l.Shadow = 500;
                      l.Visible = {-5, 150, 100, 0};
                  },
                  [](SubtitleAppearance& l) {
                      l.Border = 0;
                      l.Margin = 100;
                      l.Shadow = 100;
                      l.Visible = {0, 100, 100, 0};
                  }},
         }) {
        SubtitleAppearance look = DefaultLook(), expected = DefaultLook();
        // One copy is spoiled and the other edited into the wanted result. The blank family leaves
        // the expected copy alone, so the default font must come back.
        c.change(look);
        c.expect(expected);
        EXPECT_TRUE(look.Correct()) << c.name;
        EXPECT_EQ(look, expected) << c.name;
        // Correct returns whether it changed something, so a second call on a corrected look must
        // return false.
        EXPECT_FALSE(look.Correct()) << c.name;
    }
    SubtitleAppearance look = DefaultLook();
    // The defaults are within range themselves, so correcting them reports and changes nothing.
    EXPECT_FALSE(look.Correct());
    EXPECT_EQ(look, DefaultLook());
}

}  // namespace
}  // namespace kestrel::media
