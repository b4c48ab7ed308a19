#include "kestrel/media/core/GuideFetch.h"
#include "kestrel/shell/core/AreaContext_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/HTTP.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"
#include "kestrel/media/core/TestServer_test.h"

namespace kestrel::media {
namespace {

using server_test::ServerRequests;
using server_test::TestServerBase;

TEST(GuideFetchOverHTTP, StreamsGuidesIntoTheirCacheFilesAndCutsTooLongOnes) {
    const std::string base = TestServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    data::testing_support::TempFolder temp;
    MediaGuides guides(
        GuideServices{temp.text, [](std::string_view address, std::string_view path) {
                          return FetchGuideInto(address, path);
                      }});
    data::LogCapture log;
    const GuideBatch::Counts counts = guides.LoadAddress(base + "/guide/5000");
    EXPECT_EQ(counts.channels, 2);
    EXPECT_EQ(counts.programmes, 5000);
    EXPECT_GT(std::filesystem::file_size(temp.Fs(GuideCacheName(base + "/guide/5000") + ".tvg")),
              100000u);

    const std::string cut = temp / "cut.tvg";
    EXPECT_FALSE(FetchGuideInto(base + "/guide/5000", cut, 4096));
    EXPECT_EQ(std::filesystem::file_size(temp.Fs("cut.tvg")), 4096u);
    EXPECT_TRUE(log.Contains("TV-guide cut " + base + "/guide/5000 at 4096 bytes"));

    // A failed fetch leaves an empty cache file behind, and the playlist's reader goes on.
    const GuideBatch::Counts failed = guides.LoadAddress(base + "/status/404");
    EXPECT_EQ(failed.programmes, 0);
    EXPECT_EQ(std::filesystem::file_size(temp.Fs(GuideCacheName(base + "/status/404") + ".tvg")),
              0u);
    EXPECT_TRUE(log.Contains("TV-guide error HTTP status 404"));
}

// A catalog whose lists' guides are fetched from the server into `folder`, with the guide on.
struct GuidedCatalog {
    explicit GuidedCatalog(const std::string& folder)
        : guides(GuideServices{folder,
                               [](std::string_view address, std::string_view path) {
                                   return FetchGuideInto(address, path);
                               }}),
          catalog(context.Context(), Services()) {}
    PlayListServices Services() {
        settings->MediaPlayer.ShowGuide = true;
        PlayListServices services;
        services.guides = &guides;
        services.settings = settings.get();
        return services;
    }

    std::unique_ptr<KestrelSettings> settings = NewKestrelSettings();
    TestAreaContext context{*settings};
    MediaGuides guides;
    PlayListCatalog catalog;
};

// A playlist whose header names two guides on the server, read with the guide on: two requests
// and two cache files in the guide folder; read again within 12 hours, no request; with the guide
// off, none at all.
TEST(GuideFetchOverHTTP, APlaylistsHeaderFetchesEachOfItsGuidesOnceIntoTheGuideFolder) {
    const std::string base = TestServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    data::testing_support::TempFolder downloads;
    const std::string folder = data::JoinPath(downloads / "Kestrel", "TV guide");
    ASSERT_TRUE(data::MakeDirs(folder));
    GuidedCatalog guided(folder);
    KestrelSettings* settings = guided.settings.get();
    PlayListCatalog& catalog = guided.catalog;
    // Paths of their own, so that other tests' requests don't count.
    const std::string first = "/guide/97", second = "/guide/98", third = "/guide/99";
    const int before[] = {ServerRequests(base, first), ServerRequests(base, second),
                          ServerRequests(base, third)};
    const std::string header = "#EXTM3U x-tvg-url=\"" + base + first + "," + base + second + "\"\n";
    const std::string entries =
        "#EXTINF:-1 tvg-id=\"one.be\" group-title=\"BE\",One\n"
        "https://tv.test/one.m3u8\n";

    MediaPlayList list;
    list.Title = "TV";
    catalog.ReadM3U(list, header + entries);
    EXPECT_EQ(ServerRequests(base, first), before[0] + 1);
    EXPECT_EQ(ServerRequests(base, second), before[1] + 1);
    for (const std::string& path : {first, second}) {
        EXPECT_TRUE(data::FileExists(data::JoinPath(folder, GuideCacheName(base + path) + ".tvg")))
            << path;
    }
    ASSERT_FALSE(list.Items.empty());
    EXPECT_EQ(list.Items[0]->Title, "TV - Belgium");

    MediaPlayList again;
    again.Title = "TV";
    catalog.ReadM3U(again, header + entries);
    EXPECT_EQ(ServerRequests(base, first), before[0] + 1);
    EXPECT_EQ(ServerRequests(base, second), before[1] + 1);

    settings->MediaPlayer.ShowGuide = false;
    MediaPlayList off;
    off.Title = "TV";
    catalog.ReadM3U(off, "#EXTM3U x-tvg-url=\"" + base + third + "\"\n" + entries);
    EXPECT_EQ(ServerRequests(base, third), before[2]);
    EXPECT_FALSE(data::FileExists(data::JoinPath(folder, GuideCacheName(base + third) + ".tvg")));
    EXPECT_EQ(off.Items.at(0)->Title, "TV - Belgium");
}

// Hostile guides named by a playlist: a DOCTYPE naming the server and a local file is never
// fetched, entities that would expand a billion times are never expanded, a web page is no guide,
// and the playlist loads every time.
TEST(GuideFetchOverHTTP, HostileGuidesFetchNothingMoreAndThePlaylistStillLoads) {
    const std::string base = TestServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    data::testing_support::TempFolder folder;
    GuidedCatalog guided(folder.text);
    MediaGuides& guides = guided.guides;
    PlayListCatalog& catalog = guided.catalog;
    const int dtdBefore = ServerRequests(base, "/xmltv.dtd");
    const struct {
        std::string kind, logged;
        std::size_t channels;
    } cases[] = {
        {"laughs", "TV-guide error", 0},
        {"unused", "", 1},
        {"html", "TV-guide error no TV guide", 1},  // the channel of the guide before
    };
    for (const auto& c : cases) {
        data::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        MediaPlayList list;
        list.Title = "TV";
        catalog.ReadM3U(list, "#EXTM3U x-tvg-url=\"" + base + "/guide-hostile/" + c.kind +
                                  "\"\n#EXTINF:-1,One\nhttps://tv.test/one.m3u8\n");
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("%s: read in %lld ms\n", c.kind.c_str(), static_cast<long long>(took.count()));
        ASSERT_FALSE(list.Items.empty()) << c.kind;
        EXPECT_EQ(list.Items[0]->URL, "https://tv.test/one.m3u8") << c.kind;
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.kind;
        }
        EXPECT_EQ(guides.Channels().size(), c.channels) << c.kind;
    }
    EXPECT_EQ(ServerRequests(base, "/xmltv.dtd"), dtdBefore);
}

}  // namespace
}  // namespace kestrel::media
