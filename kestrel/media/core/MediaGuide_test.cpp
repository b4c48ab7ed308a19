/*
 * Checks the guide code from single time texts up to the cache of downloaded guides. The early
 * tests feed small XML strings to the parser and look at the records; the row tests build a
 * channel's rows from such a guide, or by hand, and compare them with fixed times. The cache tests
 * replace the download by a function that serves bodies from a map and notes each address asked
 * for, so the number of fetches shows when the cache file was used. GuideXml and GuideProgrammeXml
 * supply the documents for most of them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/JsonZipFile.h"
#include "data/Log.h"
#include "kestrel/media/core/ChannelGuide.h"
#include "kestrel/media/core/MediaGuide.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {
namespace {

TEST(GuideTimes, ReadTheGuidesFormWithItsOffset) {
    // The refused texts each break one rule or two: a 29 February outside a leap year, month 13,
    // hour 24 with minute 60, a missing offset, a missing blank, a digit where the sign belongs,
    // and a letter among the seconds. The one without a sign has the full 20 characters, so the
    // length check alone would let it through.
    const struct {
        std::string_view text;
        bool valid;
        std::string_view rfc3339;
    } cases[] = {
        {"20261216060000 +0100", true, "2026-12-16T06:00:00+01:00"},
        {"20260701235959 -0430", true, "2026-07-01T23:59:59-04:30"},
        {"20240229000000 +0000", true, "2024-02-29T00:00:00Z"},
        {"20230229000000 +0000", false, ""},
        {"20261316060000 +0100", false, ""},
        {"20261216246000 +0100", false, ""},
        {"20261216060000", false, ""},
        {"20261216060000+0100", false, ""},
        {"20261216060000 0100 ", false, ""},
        {"2026121606000x +0100", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseGuideTime(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed) {
            // RFC 3339 text shows the offset as well as the instant, so a time converted to UTC on
            // the way would fail here.
            EXPECT_EQ(parsed->ToTime().RFC3339(), c.rfc3339) << c.text;
        }
    }
    // The capture has to exist before the call whose log line it looks for.
    data::LogCapture log;
    EXPECT_TRUE(MediaGuideTime("tomorrow").ToTime().IsZero());
    EXPECT_TRUE(log.Contains("MediaGuideTime tomorrow"));
    EXPECT_TRUE(MediaGuideTime("").ToTime().IsZero());
}

// A programme element of channel "a".
std::string GuideProgrammeXml(std::string_view start, std::string_view stop,
                              std::string_view inner) {
    // The inner part goes in as markup, unescaped, so a test can pass elements, entities and
    // CDATA.
    return "<programme start=\"" + std::string(start) + "\" stop=\"" + std::string(stop) +
           "\" channel=\"a\">" + std::string(inner) + "</programme>\n";
}

// Channel "a" has three names, two of them nine characters long, which puts the choice between
// equal lengths to the test. Channel "b" has one name and gets programmes only when a test adds
// them.
std::string GuideXml(std::string_view programmes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"gen\">\n"
           "<channel id=\"a\"><display-name>A</display-name><display-name>Channel A</display-name>"
           "<display-name>Channel B</display-name><icon src=\"http://icons.test/a.png\"/>"
           "<url>http://a.test/</url></channel>\n"
           "<channel id=\"b\"><display-name>B</display-name></channel>\n" +
           std::string(programmes) + "</tv>\n";
}

TEST(GuideDocuments, ReadChannelsProgrammesAndTheirTexts) {
    // The first programme mixes an entity, a CDATA run and a nested actor element that must leave
    // no text behind. The second has no stop time.
    const std::string xml = GuideXml(
        GuideProgrammeXml(
            "20261216060000 +0100", "20261216070000 +0100",
            "<title lang=\"nl\">Nieuws &amp; weer</title><desc><![CDATA[a <b>]]></desc>"
            "<episode-num system=\"onscreen\">3</episode-num><credits><actor>X"
            "</actor></credits>") +
        "<programme start=\"20261216070000 +0100\" channel=\"b\"><title>Other</title></programme>");
    auto guide = MediaGuide::Load(xml);
    ASSERT_TRUE(guide) << guide.error().Text();
    const MediaGuide& read = **guide;
    EXPECT_EQ(read.GeneratorInfoName, "gen");
    ASSERT_EQ(read.Channels.size(), 2u);
    EXPECT_EQ(read.Channels[0].names, (std::vector<std::string>{"A", "Channel A", "Channel B"}));
    EXPECT_EQ(read.Channels[0].icons, (std::vector<std::string>{"http://icons.test/a.png"}));
    EXPECT_EQ(read.Channels[0].url, "http://a.test/");
    // "Channel A" and "Channel B" are equally long, and the first one wins.
    EXPECT_EQ(read.ChannelTitle("a"), "Channel A");
    EXPECT_EQ(read.ChannelIDs(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(read.Programs.size(), 2u);
    const GuideProgramme& first = read.Programs[0];
    EXPECT_EQ(read.ChannelID(first.channel), "a");
    EXPECT_EQ(first.start.ToTime().RFC3339(), "2026-12-16T06:00:00+01:00");
    // Four child elements but three texts, because credits is no kind the guide keeps.
    ASSERT_EQ(first.textCount, 3u);
    // Texts lie in document order from firstText on: title, description, episode number.
    EXPECT_EQ(read.View(read.Texts[first.firstText].text), "Nieuws & weer");
    EXPECT_EQ(read.View(read.Texts[first.firstText].attribute), "nl");
    EXPECT_EQ(read.View(read.Texts[first.firstText + 1].text), "a <b>");
    EXPECT_EQ(read.View(read.Texts[first.firstText + 2].attribute), "onscreen");
    // The missing stop attribute gives the zero time and doesn't cost the guide the programme.
    EXPECT_TRUE(read.Programs[1].stop.ToTime().IsZero());
}

TEST(GuideDocuments, RefuseWhatIsNoGuideAndHostileDocuments) {
    // A prolog with a DOCTYPE and entity declarations, put before several documents. Declaring
    // these is accepted, as the case with an empty error shows; using one of the entities in an
    // attribute is what fails.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE tv SYSTEM \"http://127.0.0.1:9/xmltv.dtd\" ["
        "<!ENTITY file SYSTEM \"file:///etc/passwd\"><!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol9 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";
    // The well-formed page holds a complete "tv" element, so it gets past the text search in Load
    // and is refused for its root. The guides cut short lack the closing tag and never reach the
    // parser.
    const struct {
        std::string name, document, error;  // error: empty when the guide reads
    } cases[] = {
        {"a web page", "<html><body>Not found</body></html>", "no TV guide"},
        {"a well-formed page", "<html><p>x</p><tv></tv></html>", "no TV guide"},
        {"nothing", "", "no TV guide"},
        {"text", "Service unavailable", "no TV guide"},
        {"a guide cut short", "<tv><channel id=\"a\">", "no TV guide"},
        {"a cut guide in a file", "<tv><channel id=\"a\"></channel><programme", "no TV guide"},
        {"entities expanding a billion times", laughs + "<tv><channel id=\"&lol9;\"/></tv>",
         "the entity &lol9; is unknown"},
        {"an outside entity", laughs + "<tv><channel id=\"&file;\"/></tv>",
         "the entity &file; is unknown"},
        {"a DOCTYPE naming a server and a file, unused", laughs + "<tv><channel id=\"a\"/></tv>",
         ""},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><tv></tv>",
         "not supported"},
    };
    for (const auto& c : cases) {
        auto guide = MediaGuide::Load(c.document);
        if (c.error.empty()) {
            // The message is evaluated only when the check fails, so error() isn't called on a
            // guide that was read.
            EXPECT_TRUE(guide) << c.name << ": " << guide.error().Text();
        } else {
            ASSERT_FALSE(guide) << c.name;
            // Looks for a part of the text, since an error met before the root comes wrapped in
            // "no TV guide".
            EXPECT_NE(guide.error().Text().find(c.error), std::string::npos)
                << c.name << ": " << guide.error().Text();
        }
    }
}

// Puts each row in one line of time, programme, start and stop, so that a whole guide is compared
// at once and a difference is easy to read.
std::vector<std::string> GuideRowsText(const ChannelGuide& guide) {
    std::vector<std::string> rows;
    for (const ChannelProgram& row : guide.Programs) {
        const GuideRowTexts cells = GuideRowCells(row);
        rows.push_back(cells.time + " | " + cells.program + " | " + row.Start.RFC3339() + " " +
                       row.Stop.RFC3339());
    }
    return rows;
}

TEST(GuideRows, AddDayRowsGapRowsAndJoinedTitles) {
    // The pauses sit on both sides of a limit: 07:00 to 07:10 is ten minutes, 08:00 to 08:11 is
    // eleven. The first programme repeats a title and a description, and the last has a start that
    // can't be read.
    const std::string xml = GuideXml(
        GuideProgrammeXml("20261216060000 +0100", "20261216070000 +0100",
                          "<title lang=\"nl\">Alpha</title><title lang=\"en\">Alfa</title>"
                          "<title lang=\"fr\">Alpha</title><episode-num>3</episode-num>"
                          "<sub-title>Pilot</sub-title><desc>Same</desc><desc>Same</desc>"
                          "<desc>More</desc>") +
        GuideProgrammeXml("20261216071000 +0100", "20261216080000 +0100", "<title>Ten</title>") +
        GuideProgrammeXml("20261216081100 +0100", "20261216090000 +0100", "<title>Eleven</title>") +
        GuideProgrammeXml("20261217060000 +0100", "20261217070000 +0100",
                          "<title>Morning</title>") +
        GuideProgrammeXml("never", "", "<title>Lost</title>"));
    auto guide = MediaGuide::Load(xml);
    ASSERT_TRUE(guide) << guide.error().Text();
    const ChannelGuide rows = BuildChannelGuide(**guide, "a");
    EXPECT_EQ(rows.Name.ID, "a");
    EXPECT_EQ(rows.Name.Title, "Channel A");
    // The pause of ten minutes leaves no row, the one of eleven becomes "No program". A day row
    // comes before the first programme of each date and runs from midnight to midnight in the
    // guide's offset; the night between the two dates gets no gap row. The unreadable start lands
    // on the zero time, hence the day in year 1.
    EXPECT_EQ(GuideRowsText(rows),
              (std::vector<std::string>{
                  "Wed | 2026-12-16 | 2026-12-16T00:00:00+01:00 2026-12-17T00:00:00+01:00",
                  "06:00 | Alpha Alfa #3 Pilot_ | 2026-12-16T06:00:00+01:00 "
                  "2026-12-16T07:00:00+01:00",
                  "07:10 | Ten | 2026-12-16T07:10:00+01:00 2026-12-16T08:00:00+01:00",
                  "08:00 | No program | 2026-12-16T08:00:00+01:00 2026-12-16T08:11:00+01:00",
                  "08:11 | Eleven | 2026-12-16T08:11:00+01:00 2026-12-16T09:00:00+01:00",
                  "Thu | 2026-12-17 | 2026-12-17T00:00:00+01:00 2026-12-18T00:00:00+01:00",
                  "06:00 | Morning | 2026-12-17T06:00:00+01:00 2026-12-17T07:00:00+01:00",
                  "Mon | 0001-01-01 | 0001-01-01T00:00:00Z 0001-01-02T00:00:00Z",
                  "00:00 | Lost | 0001-01-01T00:00:00Z 0001-01-01T00:00:00Z",
              }));
    // Row 0 is the day, so the first programme is row 1. The repeated description appears once.
    EXPECT_EQ(rows.Programs[1].Description, "Same\r\nMore");
    EXPECT_EQ(KindOfRow(rows.Programs[0]), GuideRowKind::Day);
    EXPECT_EQ(KindOfRow(rows.Programs[3]), GuideRowKind::Gap);
    EXPECT_EQ(KindOfRow(rows.Programs[4]), GuideRowKind::Programme);

    // Channel "b" is in the guide without programmes and gets no rows at all, not even a day.
    EXPECT_TRUE(BuildChannelGuide(**guide, "b").Programs.empty());
    const ChannelGuide none = NoProgramGuide(data::Time::Date(2026, 12, 16, 15, 30));
    ASSERT_EQ(none.Programs.size(), 2u);
    EXPECT_EQ(KindOfRow(none.Programs[0]), GuideRowKind::Day);
    EXPECT_EQ(KindOfRow(none.Programs[1]), GuideRowKind::Gap);
    EXPECT_EQ(none.Programs[1].Start, none.Programs[0].Start);
    EXPECT_EQ(none.Programs[1].Stop, none.Programs[0].Stop);
    EXPECT_EQ(none.Programs[0].Start.Day(), 16);
    EXPECT_EQ(none.Programs[0].Start.Hour(), 0);
}

TEST(GuideRows, LookByKindAndByTheirTimeAgainstNow) {
    const auto at = [](int hour, int minute) {
        return data::Time::Date(2026, 12, 16, hour, minute);
    };
    const data::Time now = at(12, 0);
    // The times lie around noon to pin down the borders. A row that starts exactly now already has
    // the "play" look, but its last flag is set only in the case that began earlier. The row with
    // the title kNoProgram looks "sad" although its time is past, so the kind goes before the
    // time.
    const struct {
        ChannelProgram row;
        GuideRowLook look;
    } cases[] = {
        {{at(0, 0), at(23, 59), "", ""}, {"calendar", true, false}},
        {{at(8, 0), at(9, 0), std::string(kNoProgram), ""}, {"sad", false, false}},
        {{at(12, 1), at(13, 0), "Later", ""}, {"red alarm", false, false}},
        {{at(10, 0), at(11, 59), "Past", ""}, {"blue alarm", false, false}},
        {{at(11, 0), at(13, 0), "On now", ""}, {"play", false, true}},
        {{at(12, 0), at(13, 0), "Starts now", ""}, {"play", false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuideRowStyle(c.row, now), c.look) << c.row.Title;
}

// A guide of sixteen days back opens at the programme that runs now, not at its first day.
TEST(GuideRows, OpenAtTheProgrammeThatRunsNow) {
    const auto at = [](int day, int hour) { return data::Time::Date(2026, 12, day, hour, 0); };
    ChannelGuide guide;
    // Four rows a day put day 16 at 60 to 63: the day, the morning, the gap and the evening.
    for (int day = 1; day <= 16; ++day) {
        guide.Programs.push_back({at(day, 0), at(day + 1, 0), "", ""});
        guide.Programs.push_back({at(day, 6), at(day, 8), "Morning", ""});
        guide.Programs.push_back({at(day, 8), at(day, 20), std::string(kNoProgram), ""});
        guide.Programs.push_back({at(day, 20), at(day, 22), "Evening", ""});
    }
    // At 08:00 the morning ends and the gap begins, and the gap is chosen: a row's start belongs
    // to it, its stop doesn't. The day row also spans each of these times but is never the answer.
    const struct {
        data::Time now;
        int row;
    } cases[] = {
        {at(16, 7), 61},   // the morning programme of the last day
        {at(16, 6), 61},   // one that starts now runs
        {at(16, 8), 62},   // the gap that runs now
        {at(16, 3), 61},   // before the day's first programme: the next one
        {at(16, 23), 63},  // after the last programme: the last row
        {at(1, 7), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrentGuideRow(guide, c.now), c.row) << c.row;
    // An empty guide has no row to open at, which -1 says.
    EXPECT_EQ(CurrentGuideRow(ChannelGuide{}, at(1, 0)), -1);
}

// A guide cache in a temporary folder with a fetch function that needs no network. That function
// holds a pointer to the fixture, so the fixture must stay where it was built.
struct GuideCacheFixture {
    GuideCacheFixture() {
        GuideServices services;
        services.folder = temp.text;
        services.fetch = [this](std::string_view address, std::string_view path) -> data::Status {
            std::lock_guard lock(fetchesLock);
            // Noted before the lookup, so failed fetches count too.
            fetched.emplace_back(address);
            const auto found = bodies.find(std::string(address));
            // An address without a body plays the part of a server that doesn't have the file.
            if (found == bodies.end()) return data::Fail("404 Not Found");
            return data::SetFileContent(path, found->second);
        };
        guides = std::make_unique<MediaGuides>(std::move(services));
    }
    data::testing_support::TempFolder temp;
    std::mutex fetchesLock;
    std::vector<std::string> fetched;
    std::map<std::string, std::string> bodies;
    // Declared last and so destroyed first, while the folder, the lock and the maps its fetch
    // function uses still exist.
    std::unique_ptr<MediaGuides> guides;
};

TEST(GuideCache, FetchesEachAddressOnceIn12HoursIntoItsOwnFile) {
    GuideCacheFixture fixture;
    fixture.bodies["http://g.test/1.xml"] = GuideXml(
        GuideProgrammeXml("20261216060000 +0100", "20261216070000 +0100", "<title>One</title>"));
    fixture.bodies["http://g.test/2.xml"] =
        "<tv><channel id=\"c\"><display-name>C</display-name></channel></tv>";
    data::LogCapture log;
    auto batch = fixture.guides->Batch();
    batch->Start("http://g.test/1.xml");
    batch->Start("http://g.test/2.xml");
    const GuideBatch::Counts counts = batch->Wait();
    // Channels "a" and "b" come from the first guide and "c" from the second; the single programme
    // is in the first.
    EXPECT_EQ(counts.channels, 3);
    EXPECT_EQ(counts.programmes, 1);
    EXPECT_TRUE(data::FileExists(fixture.temp / (GuideCacheName("http://g.test/1.xml") + ".tvg")));
    EXPECT_TRUE(data::FileExists(fixture.temp / (GuideCacheName("http://g.test/2.xml") + ".tvg")));
    EXPECT_EQ(fixture.guides->Channels(),
              (std::vector<GuideChannelName>{{"a", "Channel A"}, {"b", "B"}, {"c", "C"}}));

    // Read again within 12 hours: from the file alone.
    fixture.guides->LoadAddress("http://g.test/1.xml");
    // Still the two fetches of the batch.
    EXPECT_EQ(fixture.fetched.size(), 2u);
    // Older than that: fetched again.
    const std::string cached = fixture.guides->CacheFile("http://g.test/1.xml");
    // Moving the file's modification time back 13 hours stands for waiting past the 12-hour limit.
    ASSERT_TRUE(data::SetPathModified(cached, data::Now().Add(-std::chrono::hours(13))));
    fixture.guides->LoadAddress("http://g.test/1.xml");
    EXPECT_EQ(fixture.fetched.size(), 3u);

    // A failed fetch leaves an empty cache file, which holds off the next fetch.
    const GuideBatch::Counts failed = fixture.guides->LoadAddress("http://g.test/missing.xml");
    EXPECT_EQ(failed.channels, 0);
    // Two log lines: one for the failed fetch, one for the file left in its place, which is no
    // guide when read.
    EXPECT_TRUE(log.Contains("TV-guide error 404 Not Found"));
    EXPECT_TRUE(log.Contains("TV-guide error no TV guide"));
    // The file left behind begins with a zero byte.
    EXPECT_EQ(data::ReadFileRange(fixture.guides->CacheFile("http://g.test/missing.xml"), 0, 1),
              std::string(1, '\0'));
    fixture.guides->LoadAddress("http://g.test/missing.xml");
    // The fourth fetch was the failed one; the second request for that address adds none.
    EXPECT_EQ(fixture.fetched.size(), 4u);
}

TEST(GuideCache, BuildsAChannelsRowsOnceAndArchivesThem) {
    GuideCacheFixture fixture;
    fixture.bodies["http://g.test/1.xml"] = GuideXml(GuideProgrammeXml(
        "20261216060000 +0100", "20261216070000 +0100", "<title>One</title><desc>D</desc>"));
    fixture.guides->LoadAddress("http://g.test/1.xml");
    const data::Time now = data::Time::Date(2026, 12, 16, 12, 0);
    // Loading a guide builds no rows yet; the first call of ChannelRows for a channel does.
    EXPECT_FALSE(fixture.guides->HasProgramGuide("a"));
    const ChannelGuide rows = fixture.guides->ChannelRows("a", now);
    // A day row and the one programme.
    EXPECT_EQ(rows.Programs.size(), 2u);
    EXPECT_TRUE(fixture.guides->HasProgramGuide("a"));
    // A channel that a guide knows gets its empty list, unlike the unknown one below.
    EXPECT_EQ(fixture.guides->ChannelRows("b", now).Programs.size(), 0u);
    // A channel in no guide gets today's rows, which are not kept.
    EXPECT_EQ(fixture.guides->ChannelRows("zzz", now).Programs.size(), 2u);
    EXPECT_FALSE(fixture.guides->HasProgramGuide("zzz"));

    const std::string archive = fixture.temp / "Program guide.zip";
    ASSERT_TRUE(fixture.guides->SaveArchive(archive));
    // The entry in the archive carries the archive's name with the ending .json.
    EXPECT_EQ(data::JsonEntryName(archive), "Program guide.json");
    auto text = data::LoadJSONText(archive, true);
    ASSERT_TRUE(text) << text.error().Text();
    // Channel "a" is written ahead of "b".
    EXPECT_LT(text->find("\"a\": {"), text->find("\"b\": {"));
    // The start is written with the guide's own offset rather than in UTC.
    EXPECT_NE(text->find("\"Start\": \"2026-12-16T06:00:00+01:00\""), std::string::npos) << *text;
    EXPECT_NE(text->find("\"Description\": \"D\""), std::string::npos);
    EXPECT_NE(text->find("\"Title\": \"Channel A\""), std::string::npos);
}

}  // namespace
}  // namespace kestrel::media
