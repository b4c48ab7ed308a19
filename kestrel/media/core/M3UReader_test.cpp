#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/Log.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/GuideSource.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/playlist_test.h"

namespace kestrel::media {
namespace {

// An expected nullopt means the line is no directive; an expected empty set means a directive with
// nothing to store.
struct FieldsCase {
    std::string_view line;
    std::optional<M3UFields> fields;
};

// The sets are compared whole, so an unexpected extra field fails a case just as a missing one
// does.
const FieldsCase kFieldsCases[] = {
    {R"(#EXTINF:-1 tvg-id="een.be" tvg-logo="http://logo.test/een.png" group-title="BE",Eén)",
     M3UFields{{"_", "INF"},
               {"#", "-1"},
               {"tvg-id", "een.be"},
               {"tvg-logo", "http://logo.test/een.png"},
               {"group-title", "BE"},
               {"title", "Eén"}}},
    {"#EXTINF:-1,Name", M3UFields{{"_", "INF"}, {"#", "-1"}, {"title", "Name"}}},
    // A last value without quotes or a blank after it takes the rest of the line.
    {"#EXTINF:-1 tvg-id=abc,Name",
     M3UFields{{"_", "INF"}, {"#", "-1"}, {"tvg-id", "abc,Name"}, {"title", ""}}},
    {"#EXTINF:-1 tvg-id=abc group-title=\"x\" ,Name",
     M3UFields{
         {"_", "INF"}, {"#", "-1"}, {"tvg-id", "abc"}, {"group-title", "x"}, {"title", "Name"}}},
    {"#EXTVLCOPT:http-user-agent=Kestrel",
     M3UFields{{"_", "VLCOPT"}, {"http-user-agent", "Kestrel"}, {"title", ""}}},
    // Directive words in any letter case: a lower-case entry line keeps its title.
    {"#extinf:-1,Name", M3UFields{{"_", "INF"}, {"#", "-1"}, {"title", "Name"}}},
    {"#EXTM3U", M3UFields{{"_", "EXTM3U"}}},
    {"#extm3u", M3UFields{{"_", "EXTM3U"}}},
    {R"(#EXTM3U x-tvg-url="http://a.test/g.xml,http://b.test/g.xml")",
     M3UFields{
         {"_", "M3U"}, {"x-tvg-url", "http://a.test/g.xml,http://b.test/g.xml"}, {"title", ""}}},
    {"#EXTGRP:News", M3UFields{{"_", "GRP"}, {"title", "News"}}},
    {R"(#EXTINF:5 "odd name"="v" x =" y z " , Title ,)",
     M3UFields{{"_", "INF"}, {"#", "5"}, {"odd name", "v"}, {"x", "y z"}, {"title", "Title"}}},
    {"#EXTINF:10", M3UFields{{"_", "INF"}, {"#", "10"}, {"title", ""}}},
    // A blank name stores nothing; its value still takes the rest.
    {"#EXTINF:-1 =v,T", M3UFields{{"_", "INF"}, {"#", "-1"}, {"title", ""}}},
    {"#EXT", M3UFields{}},
    {"#EXTX", M3UFields{}},
    {"#EX", std::nullopt},
    {"# a comment", std::nullopt},
    {"http://stream.test/1", std::nullopt},
};

TEST(M3UFieldsTable, ReadsDirectiveLines) {
    for (const auto& c : kFieldsCases) {
        EXPECT_EQ(MediaPlayList::fields(c.line), c.fields) << c.line;
    }
}

TEST(M3UCountry, NamesCountriesByCodeOrNameAndKeepsTheUnknown) {
    // Two-letter codes and full names match in either letter case. "BEL" and "zz" match nothing
    // and come back unchanged, as the empty text does.
    const struct {
        std::string_view code, name;
    } cases[] = {{"BE", "Belgium"},
                 {"be", "Belgium"},
                 {"nl", "Netherlands"},
                 {"belgium", "Belgium"},
                 {"BEL", "BEL"},
                 {"zz", "zz"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CountryName(c.code), c.name) << c.code;
}

TEST(M3UGuideNames, FoldTheAddressInBase36) {
    // The fold shifts each byte by its index: 97 ^ (98 << 1) ^ (99 << 2) is 297, and 8 * 36 + 9
    // writes it as "89".
    EXPECT_EQ(GuideCacheName("abc"), "89");
    EXPECT_EQ(GuideCacheName(""), "0");
    EXPECT_EQ(GuideCacheName("a"), "2p");  // 97
}

// Mixes the cases that the reader must sort out: an address before any entry, a "\r\n" line end,
// blanks around an address, an empty line, a comment, a local path that is no external address,
// two addresses under one entry, and an entry without a group.
constexpr std::string_view kM3UPlayList =
    "#EXTM3U x-tvg-url=\"http://guides.test/a.xml,http://guides.test/b.xml\"\n"
    "http://stream.test/before-any-entry\n"
    "#EXTINF:-1 tvg-id=\"een.be\" tvg-logo=\"http://logo.test/een.png\" group-title=\"BE\",Een\n"
    "http://stream.test/een\r\n"
    "#EXTINF:-1 tvg-id=\"npo1.nl\" group-title=\"nl\",NPO 1\n"
    "  https://stream.test/npo1  \n"
    "\n"
    "#EXTINF:-1 tvg-id=\"canvas.be\" group-title=\"BE\",Canvas\n"
    "# a comment\n"
    "C:\\Videos\\local.mp4\n"
    "http://stream.test/canvas\n"
    "http://stream.test/canvas-backup\n"
    "#EXTINF:-1,Radio\n"
    "http://stream.test/radio\n";

TEST(M3UReading, GroupsEntriesByCountryAndStartsTheHeadersGuides) {
    PlayListFixture fixture(/*showGuide=*/true);
    // Of these, "een.be" is also in the play list and must not be added twice, "vtm.be" has to
    // join the Belgian group, and "extra" has no country code.
    fixture.guides.channels = {{"een.be", "Een HD"}, {"vtm.be", "VTM"}, {"extra", "Extra"}};
    fixture.guides.counts = {3, 7};
    // Set up before the reading, so that the line with the guide totals is caught.
    data::LogCapture log;
    MediaPlayList list;
    list.Title = "TV";
    fixture.catalog->ReadM3U(list, kM3UPlayList);

    EXPECT_EQ(fixture.guides.started,
              (std::vector<std::string>{"http://guides.test/a.xml", "http://guides.test/b.xml"}));
    // Two guides are started, but they are waited for together.
    EXPECT_EQ(fixture.guides.waits, 1);
    EXPECT_TRUE(log.Contains("TV-guide total 3 7"));
    // Groups stand where their first entry appeared, so Canvas joins Belgium although the Dutch
    // channel comes between. The guide-only VTM is added to that same list, after the file's own
    // entries.
    EXPECT_EQ(PlayListOutline(list),
              // With the guide on the header is the attribute set of a first address line.
              "TV\n"
              " 1   http://stream.test/before-any-entry\n"
              " 2 [TV - Belgium]\n"
              "  1 Een een.be http://stream.test/een logo=http://logo.test/een.png\n"
              "  2 Canvas canvas.be http://stream.test/canvas\n"
              "  3 Canvas canvas.be http://stream.test/canvas-backup\n"
              "  4 VTM vtm.be \n"
              " 3 [TV - Netherlands]\n"
              "  1 NPO 1 npo1.nl https://stream.test/npo1\n"
              " 4 Radio  http://stream.test/radio\n"
              " 5 [TV - extra]\n"
              "  1 Extra extra \n");
    ASSERT_NE(fixture.catalog->ChannelEntry("canvas.be"), nullptr);
    // Both Canvas addresses carry the same id, and the catalogue keeps the one added last.
    EXPECT_EQ(fixture.catalog->ChannelEntry("canvas.be")->URL, "http://stream.test/canvas-backup");
    ASSERT_NE(fixture.catalog->ChannelEntry("vtm.be"), nullptr);
    // A channel known only from a guide has an entry but no address to play.
    EXPECT_EQ(fixture.catalog->ChannelEntry("vtm.be")->URL, "");

    // Guide-only channels come once a run: a later file adds none of them again.
    MediaPlayList second;
    second.Title = "More";
    fixture.catalog->ReadM3U(second, "#EXTM3U\n#EXTINF:-1,One\nhttp://stream.test/one\n");
    EXPECT_EQ(PlayListOutline(second), "More\n 1 One  http://stream.test/one\n");
}

TEST(M3UReading, WithTheGuideOffFetchesNothingAndSkipsAddressesBeforeTheFirstEntry) {
    PlayListFixture fixture(/*showGuide=*/false);
    // A channel is on offer here, so its absence from the list shows that the setting was obeyed.
    fixture.guides.channels = {{"vtm.be", "VTM"}};
    data::LogCapture log;
    MediaPlayList list;
    list.Title = "TV";
    fixture.catalog->ReadM3U(list, kM3UPlayList);
    EXPECT_TRUE(fixture.guides.started.empty());
    EXPECT_EQ(fixture.guides.waits, 0);
    EXPECT_FALSE(log.Contains("TV-guide"));
    EXPECT_EQ(list.Items.size(), 3u);  // two groups and the radio; no guide-only channel
    // The Belgian group is now first, as the address before any entry was skipped. It holds Een
    // and the two Canvas addresses, without VTM.
    EXPECT_EQ(list.Items[0]->Items.size(), 3u);
}

TEST(M3UReading, ReadsAFileUnderTheProgressDialog) {
    PlayListFixture fixture(/*showGuide=*/false);
    const std::string path = fixture.temp / "Channels.m3u8";
    // The content has no group and no guide address, so the outline depends on the file reading
    // alone.
    ASSERT_TRUE(data::SetFileContent(path, "#EXTM3U\n#EXTINF:-1,One\nhttp://s.test/1\n"));
    MediaPlayList* list = fixture.catalog->GetPlayList("Mine", path, true);
    ASSERT_NE(list, nullptr);
    // The list takes its title from the name passed in, while the progress text below uses the
    // file's name without its extension.
    EXPECT_EQ(PlayListOutline(*list), "Mine\n 1 One  http://s.test/1\n");
    EXPECT_EQ(fixture.progress, (std::vector<std::string>{"Play list: loading Channels"}));
}

}  // namespace
}  // namespace kestrel::media
