/*
 * Checks how play lists are built, searched, cached and filled from web listings. Tests put dump
 * lines into the fixture's listings under the exact address the downloader should get, then read
 * the arguments of each run back from its downloads. Recording and scripted doubles for speech and
 * questions are put in place before the call they watch, so their order and wording can be
 * compared. The model tests need no fixture and work on lists made by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/playlist_test.h"

namespace kestrel::media {
namespace {

TEST(PlayListModel, AppendsEntriesNumberedAfterTheListsTitle) {
    MediaPlayList list;
    list.Title = "Mine";
    list.By = "me";
    // The map follows the entries by channel across AddURL calls. It points at entries the list
    // owns, so it is of use only while the list lives.
    ChannelPlayLists channels;
    list.AddURL("One", "one.be", "http://s.test/1", "http://logo.test/1", channels);
    // The reference stays good while more entries are added, because Items holds pointers and
    // growing it doesn't move the entries themselves.
    MediaPlayList& sub = list.AddList("Sub", "them");
    list.AddURL("Again", "one.be", "http://s.test/2", "", channels);
    ASSERT_EQ(list.Items.size(), 3u);
    EXPECT_EQ(list.Items[0]->ListTitle, "Mine");
    EXPECT_EQ(list.Items[0]->ListBy, "me");
    // Numbers start at 1 and count entries and sub-lists alike, so the second one added gets 2.
    EXPECT_EQ(sub.Number, 2);
    EXPECT_TRUE(sub.IsList());
    EXPECT_FALSE(list.Items[2]->IsList());
    // A later entry of the same channel takes its place.
    EXPECT_EQ(channels.at("one.be"), list.Items[2].get());
    // A null file is accepted and adds nothing.
    list.AddFile(nullptr);
    EXPECT_EQ(list.Items.size(), 3u);
}

TEST(PlayListModel, StepsToTheNextAndPreviousEntryByExactAddress) {
    MediaPlayList list;
    ChannelPlayLists channels;
    // The address "b" comes twice, at the second and the last place, so the cases show which of
    // the two a step starts from.
    for (const char* url : {"a", "b", "c", "b"})
        list.AddURL(url, "", url, "", channels);
    // For "b" the first match counts: its neighbours are "c" and "a", while the last "b" would
    // have no next and "c" before it. "B" finds nothing, since letter case matters.
    const struct {
        std::string_view url;
        const char* next;  // null: none
        const char* prev;
    } cases[] = {{"a", "b", nullptr},
                 {"b", "c", "a"},
                 {"c", "b", "b"},
                 {"B", nullptr, nullptr},
                 {"x", nullptr, nullptr}};
    for (const auto& c : cases) {
        const MediaPlayList* next = list.Next(c.url);
        const MediaPlayList* prev = list.Prev(c.url);
        // A missing neighbour is compared as "-", so a null result shows up as a plain text
        // mismatch and is never followed.
        EXPECT_EQ(next ? next->Title : "-", c.next ? c.next : "-") << c.url;
        EXPECT_EQ(prev ? prev->Title : "-", c.prev ? c.prev : "-") << c.url;
    }
    // Next of the last entry is none even when an earlier entry has the same address.
    MediaPlayList two;
    // A lone entry is both first and last, so it has no neighbour on either side.
    two.AddURL("a", "", "a", "", channels);
    EXPECT_EQ(two.Next("a"), nullptr);
    EXPECT_EQ(two.Prev("a"), nullptr);
}

// A stream's logo is the first one given for its exact address; entries without one are passed.
TEST(PlayListModel, TheLogoOfAnAddressIsTheFirstEntryWithOne) {
    MediaPlayList list;
    ChannelPlayLists channels;
    // This entry comes first but has no logo, so a search that stopped at the first matching
    // address would return an empty one.
    list.AddURL("plain", "", "http://s.test/one", "", channels);
    list.AddURL("logo", "", "http://s.test/one", "http://s.test/one.png", channels);
    list.AddURL("later", "", "http://s.test/one", "http://s.test/later.png", channels);
    list.AddURL("other", "", "http://s.test/two", "http://s.test/two.png", channels);
    // The upper-case "HTTP" differs from the stored address only in letter case and must still
    // find no logo.
    const struct {
        std::string_view url;
        std::string_view logo;
    } cases[] = {{"http://s.test/one", "http://s.test/one.png"},
                 {"http://s.test/two", "http://s.test/two.png"},
                 {"HTTP://s.test/two", ""},
                 {"http://s.test/three", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(list.LogoOf(c.url), c.logo) << c.url;
    // An empty list answers with an empty logo.
    EXPECT_EQ(MediaPlayList{}.LogoOf("http://s.test/one"), "");
}

// The address alone is the cache key. The test walks through a folder, a file that is no playlist,
// a missing file and a request that doesn't load.
TEST(PlayListCatalogCache, LoadsAnAddressOnceWhateverTheTitle) {
    PlayListFixture fixture(false);
    fixture.temp.Write("Film.mp4");
    // The upper-case ending shows that file types are told apart without regard to letter case.
    fixture.temp.Write("Song.MP3");
    fixture.temp.Write("Photo.jpeg");
    fixture.temp.Write("notes.txt");
    fixture.temp.Write("Radio.m3u", "#EXTINF:-1,Radio\nhttp://s.test/radio\n");
    // Neither the folder "Sub" nor the file in it may turn up among the entries, so a folder is
    // listed one level deep and files only.
    fixture.temp.MakeDirs("Sub");
    fixture.temp.Write("Sub/Deeper.mp4");
    MediaPlayList* folder = fixture.catalog->GetPlayList("Folder", fixture.temp.text, true);
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> titles;
    for (const auto& item : folder->Items)
        titles.push_back(item->Title);
    // Sorted here so that the check doesn't rest on the order in which the folder is read.
    std::ranges::sort(titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"Film", "Photo", "Radio", "Song"}));
    // The same pointer comes back under another title, and the title of the first request stays.
    EXPECT_EQ(fixture.catalog->GetPlayList("Other title", fixture.temp.text, true), folder);
    EXPECT_EQ(folder->Title, "Folder");

    // An existing file that is no playlist adds nothing; a missing one is cached empty too.
    MediaPlayList* text = fixture.catalog->GetPlayList("Text", fixture.temp / "notes.txt", true);
    EXPECT_TRUE(text->Items.empty());
    EXPECT_TRUE(
        fixture.catalog->LoadFile(*text, fixture.tree.FindFile(fixture.temp / "notes.txt", false)));
    // LoadFile's result tells whether there was a file to read, not whether entries came of it:
    // true for notes.txt, false for null.
    EXPECT_FALSE(fixture.catalog->LoadFile(*text, nullptr));
    // A missing one is told: spoken, and logged with its path.
    auto recording = std::make_shared<RecordingAssist>();
    // Put in place only now, so the record holds the missing file's message and nothing from the
    // loads above.
    ScopedAssist scopedAssist(recording);
    data::LogCapture log;
    MediaPlayList* missing = fixture.catalog->GetPlayList("Gone", fixture.temp / "gone.m3u", true);
    EXPECT_TRUE(missing->Items.empty());
    EXPECT_EQ(recording->Recorded(), (std::vector<std::string>{"SpeakAssist: playlist not found"}));
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_NE(log.Messages().back().find(fixture.temp / "gone.m3u"), std::string::npos);
    // The failed load is kept as well: asking again gives the same empty node.
    EXPECT_EQ(fixture.catalog->GetPlayList("", fixture.temp / "gone.m3u", true), missing);

    // Without loading, a fresh node that is not kept.
    MediaPlayList* fresh = fixture.catalog->GetPlayList("Fresh", "http://s.test/list", false);
    // With loading off, each request gives a node of its own, and even a web address starts no
    // download.
    EXPECT_EQ(fresh->Title, "Fresh");
    EXPECT_NE(fixture.catalog->GetPlayList("Fresh", "http://s.test/list", false), fresh);
    EXPECT_TRUE(fixture.downloads.empty());
}

// The downloader's dump lines of a playlist: a private video among them.
const data::Strings kPlaylistDump = {
    "[download] Downloading playlist",
    R"({"playlist_title": "Walks", "playlist_uploader": "Hiker", "playlist_index": 1, "title": "Ardennes", "uploader": "Hiker", "url": "https://videos.test/watch?v=1", "duration": 3725.0, "thumbnails": [{"url": "https://img.test/1.jpg", "height": 90}]})",
    R"({"playlist_title": "Walks", "playlist_index": 2, "title": "[Private video]", "uploader": null, "url": "https://videos.test/watch?v=2", "duration": null})",
    R"({"playlist_index": 3, "title": "Coast", "uploader": "Hiker", "url": "https://videos.test/watch?v=3"})",
    R"({"playlist_index": 4, "title": "Mix", "url": "https://videos.test/playlist?list=PL4"})",
    R"({"playlist_index": "five", "title": "Broken"})",
    R"({"playlist_index": 6, "title": "Option", "url": "-o x"})",
    R"({"playlist_index": 7, "title": "Local", "url": "file:///c:/x"})",
};

TEST(PlayListDownloads, OnlyLinesThatHoldAnObjectReachTheReader) {
    // The cases cover the edges of the brace check: a trailing carriage return is trimmed off,
    // "}{" has both braces at the wrong ends, and a lone "{" must not serve as both.
    const struct {
        std::string_view line;
        bool passed;
    } cases[] = {
        {"{ }", true}, {"{}", true},  {"  {\"a\": 1}\r", true},
        {"{x", false}, {"x}", false}, {"[download] Downloading playlist", false},
        {"", false},   {"}{", false}, {"{", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsListingObjectLine(c.line), c.passed) << c.line;
}

TEST(PlayListDownloads, ListsAPlaylistWithoutPlaceholdersOrLocalAddresses) {
    PlayListFixture fixture(false);
    RecordingAssist* assist = nullptr;
    auto recording = std::make_shared<RecordingAssist>();
    assist = recording.get();
    ScopedAssist scopedAssist(recording);
    fixture.listings["https://videos.test/playlist?list=PL1"] = kPlaylistDump;
    MediaPlayList* list =
        fixture.catalog->GetPlayList("", "https://videos.test/playlist?list=PL1", true);
    // Three of the eight dump lines remain. The progress line, the bracketed title, the index
    // given as text, the option and the local file fall out. The numbers 1, 3 and 4 come from the
    // dump and keep their gaps.
    EXPECT_EQ(PlayListOutline(*list),
              "Walks\n"
              " 1 Ardennes Hiker https://videos.test/watch?v=1 logo=https://img.test/1.jpg\n"
              " 3 Coast Hiker https://videos.test/watch?v=3\n"
              " 4 [Mix] https://videos.test/playlist?list=PL4\n");
    // The owner comes from the first line's playlist_uploader, as the title "Walks" comes from its
    // playlist_title.
    EXPECT_EQ(list->By, "Hiker");
    EXPECT_EQ(list->Items[0]->Duration, 3725.0);
    ASSERT_EQ(fixture.downloads.size(), 1u);
    EXPECT_EQ(fixture.downloads[0],
              (std::vector<std::string>{"--flat-playlist", "--dump-json", "--playlist-end", "1000",
                                        "--", "https://videos.test/playlist?list=PL1"}));
    // The progress text ends after "loading " because the list was requested without a title and
    // gets one only from the listing.
    EXPECT_EQ(fixture.progress, (std::vector<std::string>{"Play list: loading "}));
    // The order matters: the speech comes before the download and the sound after it, with no
    // message about an empty list.
    EXPECT_EQ(assist->Recorded(),
              (std::vector<std::string>{"SpeakAssist: Getting playlist", "SoundAssist: done"}));

    // Loaded once a run.
    EXPECT_EQ(fixture.catalog->GetPlayList("x", "https://videos.test/playlist?list=PL1", true),
              list);
    EXPECT_EQ(fixture.downloads.size(), 1u);
}

TEST(PlayListDownloads, TurnsListedChannelsIntoTheirVideosAndPlaylists) {
    PlayListFixture fixture(false);
    // With cookies allowed, the browser option and its value must stand in front of the "--" in
    // the arguments checked below.
    fixture.settings->MediaPlayer.Allow.Cookies = true;
    // The capital in the host shows that the site word is found in any letter case, while the
    // downloader still gets the address as written.
    const std::string address = "https://www.Videos.test/feed/channels";
    fixture.listings[address] = {
        R"({"title": "Birds", "url": "https://videos.test/channel/UC1", "thumbnails": [{"url": "https://img.test/b.jpg"}]})",
        R"({"title": "Trains", "uploader": "Rail", "url": "https://videos.test/channel/UC2"})",
        R"({"title": "Boats", "url": "-o x"})",
    };
    MediaPlayList* list = fixture.catalog->GetPlayList("Subscriptions", address, true);
    // "Birds" has no uploader and becomes two pages; "Trains" has one and stays a single list;
    // "Boats" is dropped for its address before it could be split. The lines carry no
    // playlist_index, so the numbers are 0.
    EXPECT_EQ(
        PlayListOutline(*list),
        "Subscriptions\n"
        " 0 [videos] https://videos.test/channel/UC1/videos logo=https://img.test/b.jpg\n"
        " 0 [playlists] https://videos.test/channel/UC1/playlists logo=https://img.test/b.jpg\n"
        " 0 [Trains] https://videos.test/channel/UC2\n");
    // The entry's own title is the page name, so the channel's name is kept in By.
    EXPECT_EQ(list->Items[0]->By, "Birds");
    EXPECT_EQ(fixture.downloads.at(0),
              (std::vector<std::string>{"--flat-playlist", "--dump-json", "--playlist-end", "1000",
                                        "--cookies-from-browser", "chrome", "--", address}));

    // A channel's own videos page lists videos, not channels.
    fixture.listings["https://videos.test/channel/UC1/videos"] = {
        R"({"title": "Robin", "url": "https://videos.test/watch?v=r"})"};
    MediaPlayList* videos =
        fixture.catalog->GetPlayList("videos", "https://videos.test/channel/UC1/videos", true);
    // "Robin" has no uploader either, yet stays one video because the list's address holds
    // "/videos". The two blanks after the title surround the empty By.
    EXPECT_EQ(PlayListOutline(*videos), "videos\n 0 Robin  https://videos.test/watch?v=r\n");
}

TEST(PlayListDownloads, PutsTheAnswerToTheAddresssQuestionIn) {
    PlayListFixture fixture(false);
    // The answers are used up in order: the first by the search, the blank one by the second
    // download.
    auto asker = std::make_shared<ScriptedAsker>(
        std::vector<ScriptedAsker::Answer>{std::string("a b&c"), std::string("  ")});
    ScopedAsker scopedAsker(asker);
    auto recording = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist(recording);
    // An earlier answer is stored so that the test can see it replaced.
    fixture.settings->Play.ListButtonAnswers["Search for"] = "before";
    const std::string address = "https://videos.test/results?q=@Search for@&sp=1";
    // The listing is found only if the answer was escaped: its '&' becomes "%26", so "&sp=1" stays
    // a parameter of its own.
    fixture.listings["https://videos.test/results?q=a+b%26c&sp=1"] = {
        R"({"title": "Found", "url": "https://videos.test/watch?v=f"})"};
    MediaPlayList* list = fixture.catalog->GetPlayList("Search", address, true);
    // The title takes the answer as typed, not in its escaped form.
    EXPECT_EQ(list->Title, "Search a b&c");
    EXPECT_EQ(list->Items.size(), 1u);
    EXPECT_EQ(fixture.settings->Play.ListButtonAnswers["Search for"], "a b&c");
    EXPECT_EQ(asker->Asked(), (std::vector<std::string>{"Question: Search for"}));

    // A blank answer runs nothing, and the empty list stays cached.
    MediaPlayList other;
    // The same question in another address, so a blank answer that was stored would overwrite "a
    // b&c".
    other.URL = "https://videos.test/other?q=@Search for@";
    EXPECT_FALSE(fixture.catalog->Download(other));
    // The one download is still that of the search above.
    EXPECT_EQ(fixture.downloads.size(), 1u);
    EXPECT_EQ(fixture.settings->Play.ListButtonAnswers["Search for"], "a b&c");
}

TEST(PlayListDownloads, NeverHandsTheDownloaderAnythingButAWebAddress) {
    // Regression: an answer put into a bare "@question@" address, or a listed sub-list address,
    // went to the downloader as it stood, where "-o x" is an option and "file:///" a local file.
    PlayListFixture fixture(false);
    auto asker =
        std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{std::string("-o x")});
    ScopedAsker scopedAsker(asker);
    auto recording = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist(recording);
    MediaPlayList marked;
    // Nothing stands around the question, so the escaped answer "-o+x" is the whole target. It is
    // no web address, and the fetch ends before the downloader is called.
    marked.URL = "@Anything@";
    EXPECT_FALSE(fixture.catalog->Download(marked));
    EXPECT_TRUE(fixture.downloads.empty());
    EXPECT_EQ(recording->Recorded().back(), "SpeakAssist: playlist is empty");

    MediaPlayList plain;
    // Neither a web address nor marked with '@', so Download returns before it asks or speaks.
    plain.URL = "C:\\Windows\\notepad.exe";
    EXPECT_FALSE(fixture.catalog->Download(plain));
    EXPECT_TRUE(fixture.downloads.empty());
}

TEST(PlayListDownloads, EscapesAnswersAsQueryComponents) {
    // A blank becomes '+' and a real '+' becomes "%2B", so the two stay apart; a letter outside
    // ASCII is escaped byte by byte, two escapes for the one here.
    const struct {
        std::string_view text, escaped;
    } cases[] = {{"a b&c", "a+b%26c"},
                 {"Alpha & Beta", "Alpha+%26+Beta"},
                 {"-_.~AZaz09", "-_.~AZaz09"},
                 {"\xC3\xA9/?#+", "%C3%A9%2F%3F%23%2B"}};
    for (const auto& c : cases)
        EXPECT_EQ(data::QueryEscape(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace kestrel::media
