// The playlists' web listings through the program's downloader run: the stand-in downloader
// (kestrel/media/helpers) in a program folder of the test's own logs the arguments it was started
// with and prints the listing the test gave it, which the catalog reads into the list.

#include "kestrel/media/WebStreamDownload.h"
#include "kestrel/shell/core/AreaContext_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Dir.h"
#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/DownloaderStandIn_test.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel {
namespace {

using testing::DownloaderRuns;
using testing::DownloaderStandIn;
using testing::InheritedVariable;

using Arguments = std::vector<std::string>;

// A playlist's dump: a private video and entries whose addresses are no web addresses among
// them, a sub-list among them.
constexpr std::string_view kListedPlaylist =
    "[youtube:tab] PL1: Downloading webpage\r\n"
    R"({"playlist_title": "Walks", "playlist_uploader": "Hiker", "playlist_index": 1, "title": "Ardennes", "uploader": "Hiker", "url": "https://videos.test/watch?v=1", "duration": 3725.0, "thumbnails": [{"url": "https://img.test/1.jpg", "height": 90}]})"
    "\r\n"
    R"({"playlist_title": "Walks", "playlist_index": 2, "title": "[Private video]", "uploader": null, "url": "https://videos.test/watch?v=2", "duration": null})"
    "\r\n"
    R"({"playlist_index": 3, "title": "Mix", "url": "https://videos.test/playlist?list=PL3"})"
    "\r\n"
    R"({"playlist_index": 4, "title": "Options", "url": "-o x"})"
    "\r\n"
    R"({"playlist_index": 5, "title": "Local", "url": "file:///c:/x"})"
    "\r\n";

// A channel listing: two channels, and two that would be sub-lists of no web address.
constexpr std::string_view kListedChannels =
    R"({"title": "Birds", "url": "https://videos.test/channel/UC1", "thumbnails": [{"url": "https://img.test/b.jpg"}]})"
    "\r\n"
    R"({"title": "Trains", "url": "https://videos.test/channel/UC2"})"
    "\r\n"
    R"({"title": "Options", "url": "-o x"})"
    "\r\n"
    R"({"title": "Local", "url": "file:///c:/x"})"
    "\r\n";

class PlayListWebListing : public ::testing::Test {
  protected:
    PlayListWebListing() {
        EXPECT_TRUE(data::CopyPlainFile(DownloaderStandIn(), tools / "youtube-dl.exe"));
        settings->Sound.Done = "done";
        media::PlayListServices services;
        services.runDownloader = PlayListDownloaderIn(tools.text);
        services.underProgress = [](std::string_view, std::string_view, std::function<void()> job) {
            job();
        };
        services.settings = settings.get();
        services.dirs = &tree;
        services.videoSiteWord = "videos.test";
        catalog = std::make_unique<media::PlayListCatalog>(context.Context(), std::move(services));
    }
    // The stand-in prints this listing from now on.
    void Print(std::string_view listing) { ASSERT_TRUE(data::SetFileContent(printed, listing)); }
    // Each entry of a list as "number title address", a sub-list's title in brackets.
    static std::vector<std::string> Entries(const media::MediaPlayList& list) {
        std::vector<std::string> entries;
        for (const auto& item : list.Items) {
            const std::string title = item->IsList() ? "[" + item->Title + "]" : item->Title;
            entries.push_back(std::to_string(item->Number) + " " + title + " " + item->URL);
        }
        return entries;
    }

    data::testing_support::TempFolder tools, records;
    const std::string log = records / "arguments.txt";
    const std::string printed = records / "listing.json";
    InheritedVariable logged{L"KESTREL_DOWNLOADER_LOG", log};
    InheritedVariable listed{L"KESTREL_DOWNLOADER_OUTPUT", printed};
    std::shared_ptr<RecordingAssist> assist = std::make_shared<RecordingAssist>();
    ScopedAssist scopedAssist{assist};
    std::unique_ptr<KestrelSettings> settings = NewKestrelSettings();
    data::DirTree tree;
    TestAreaContext context{*settings, tree};
    std::unique_ptr<media::PlayListCatalog> catalog;
};

TEST_F(PlayListWebListing, TheDownloaderGetsItsExactArgumentsAndPlaceholdersAreSkipped) {
    Print(kListedPlaylist);
    const std::string address = "https://videos.test/playlist?list=PL1";
    media::MediaPlayList* list = catalog->GetPlayList("", address, true);
    EXPECT_EQ(DownloaderRuns(log),
              (std::vector<Arguments>{
                  {"--flat-playlist", "--dump-json", "--playlist-end", "1000", "--", address}}));
    EXPECT_EQ(Entries(*list), (std::vector<std::string>{
                                  "1 Ardennes https://videos.test/watch?v=1",
                                  "3 [Mix] https://videos.test/playlist?list=PL3",
                              }));
    EXPECT_EQ(list->Title, "Walks");
    EXPECT_EQ(list->Items[0]->LogoURL, "https://img.test/1.jpg");
    EXPECT_EQ(assist->Recorded(),
              (std::vector<std::string>{"SpeakAssist: Getting playlist", "SoundAssist: done"}));

    // With cookies allowed the two cookie words come before the end of the options.
    settings->MediaPlayer.Allow.Cookies = true;
    const std::string mix = "https://videos.test/playlist?list=PL3";
    catalog->GetPlayList("Mix", mix, true);
    ASSERT_EQ(DownloaderRuns(log).size(), 2u);
    EXPECT_EQ(DownloaderRuns(log)[1],
              (Arguments{"--flat-playlist", "--dump-json", "--playlist-end", "1000",
                         "--cookies-from-browser", "chrome", "--", mix}));
}

TEST_F(PlayListWebListing, AChannelListingGivesEachChannelsVideosAndPlaylists) {
    Print(kListedChannels);
    media::MediaPlayList* list =
        catalog->GetPlayList("Channels", "https://www.videos.test/feed/channels", true);
    EXPECT_EQ(Entries(*list), (std::vector<std::string>{
                                  "0 [videos] https://videos.test/channel/UC1/videos",
                                  "0 [playlists] https://videos.test/channel/UC1/playlists",
                                  "0 [videos] https://videos.test/channel/UC2/videos",
                                  "0 [playlists] https://videos.test/channel/UC2/playlists",
                              }));
    EXPECT_EQ(list->Items[0]->By, "Birds");
    EXPECT_EQ(list->Items[3]->By, "Trains");
    EXPECT_EQ(list->Items[1]->LogoURL, "https://img.test/b.jpg");
}

// Regression: a listed address that is no web address reached the downloader when opened, where
// "-o x" is an option and "file:///" a local file.
TEST_F(PlayListWebListing, ListedAddressesThatAreNoWebAddressesAreNeverRun) {
    Print(kListedPlaylist);
    catalog->GetPlayList("", "https://videos.test/playlist?list=PL1", true);
    ASSERT_EQ(DownloaderRuns(log).size(), 1u);
    for (const char* address : {"-o x", "file:///c:/x"}) {
        media::MediaPlayList node;
        node.Title = "Listed";
        node.URL = address;
        node.hasItems = true;
        EXPECT_FALSE(catalog->Download(node)) << address;
        EXPECT_TRUE(node.Items.empty());
    }
    EXPECT_EQ(DownloaderRuns(log).size(), 1u);
}

TEST_F(PlayListWebListing, TheAnswerGoesInEscapedAndIsKeptAndABlankAnswerRunsNothing) {
    auto asker = std::make_shared<ScriptedAsker>(
        std::vector<ScriptedAsker::Answer>{std::string("a b&c"), std::string("  ")});
    ScopedAsker scopedAsker(asker);
    Print(R"({"title": "Found", "uploader": "U", "url": "https://videos.test/watch?v=f"})"
          "\r\n");
    media::MediaPlayList* list =
        catalog->GetPlayList("Search", "https://videos.test/results?q=@Search for@&sp=1", true);
    EXPECT_EQ(DownloaderRuns(log),
              (std::vector<Arguments>{{"--flat-playlist", "--dump-json", "--playlist-end", "1000",
                                       "--", "https://videos.test/results?q=a+b%26c&sp=1"}}));
    EXPECT_EQ(list->Title, "Search a b&c");
    EXPECT_EQ(Entries(*list), std::vector<std::string>{"0 Found https://videos.test/watch?v=f"});
    EXPECT_EQ(settings->Play.ListButtonAnswers["Search for"], "a b&c");

    // The next question's default is the last answer; a blank answer runs nothing.
    media::MediaPlayList other;
    other.URL = "https://videos.test/results?q=@Search for@&sp=2";
    EXPECT_FALSE(catalog->Download(other));
    EXPECT_EQ(DownloaderRuns(log).size(), 1u);
    EXPECT_EQ(settings->Play.ListButtonAnswers["Search for"], "a b&c");
    EXPECT_EQ(asker->Asked(),
              (std::vector<std::string>{"Question: Search for", "Question: Search for"}));
}

}  // namespace
}  // namespace kestrel
