#include "kestrel/media/core/PlayedTitle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "data/StoppableThread.h"
#include "data/gate_test.h"
#include "kestrel/media/core/AlbumCover.h"
#include "kestrel/media/core/TestServer_test.h"

namespace kestrel::media {
namespace {

TEST(PlayedTitles, NameTheSongsOfEachPieceBetweenBars) {
    const struct {
        const char* title;
        std::vector<TitleSong> songs;
    } cases[] = {
        {"Alpha & Beta - Song One", {{"Alpha & Beta", "Song One"}}},
        {"  A  -  B  | C - D", {{"A", "B"}, {"C", "D"}}},
        {"News at ten", {}},
        {"A-B | x - ", {{"x", ""}}},
        {"A - B - C", {{"A", "B - C"}}},
        {"|", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleSongs(c.title), c.songs) << c.title;
}

TEST(PlayedTitles, OpenTheFirstCoverFoundAndLogEachAnswer) {
    const struct {
        const char* title;
        std::vector<std::string> answers;  // the catalogue's, in the order asked
        std::vector<std::string> asked;
        const char* opened;
    } cases[] = {
        // The first piece first; the second is not asked once the first has a cover.
        {"A - One | B - Two",
         {"https://c.test/a-1200x1200bb.jpg", "https://c.test/b.jpg"},
         {"A/One"},
         "https://c.test/a-1200x1200bb.jpg"},
        {"A - One | B - Two",
         {"", "https://c.test/b.jpg"},
         {"A/One", "B/Two"},
         "https://c.test/b.jpg"},
        // A stream's playlist or a local path is no website: the next piece is asked.
        {"A - One | B - Two",
         {"https://c.test/live.m3u8", "C:\\cover.jpg"},
         {"A/One", "B/Two"},
         ""},
        {"No song here", {}, {}, ""},
    };
    for (const auto& c : cases) {
        data::LogCapture log;
        std::vector<std::string> asked, opened;
        std::size_t next = 0;
        const std::string cover = OpenAlbumCover(
            c.title,
            [&](std::string_view artist, std::string_view song, const data::StopToken&) {
                asked.push_back(std::string(artist) + "/" + std::string(song));
                return next < c.answers.size() ? c.answers[next++] : std::string();
            },
            [&](std::string_view address) { opened.emplace_back(address); });
        EXPECT_EQ(asked, c.asked) << c.title;
        EXPECT_EQ(cover, c.opened) << c.title;
        EXPECT_EQ(opened,
                  *c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.title;
        if (!c.asked.empty()) {
            EXPECT_TRUE(log.Contains(std::string("AlbumCover ") + c.title)) << c.title;
        }
    }
}

// The program ends while the cover's task waits for a slow catalogue: the stop reaches the
// lookup, no later song is asked, the late answer is not opened, and the task ends at once.
TEST(PlayedTitles, AStopEndsTheCoverTaskWhileItsLookupWaits) {
    data::StopSource stop;
    data::testing::Gate asking(1);
    std::mutex mutex;
    std::vector<std::string> asked, opened;  // under mutex
    std::vector<std::thread> tasks;
    const PlayedTitleServices services{
        .start = [&](std::function<void()> job) { tasks.emplace_back(std::move(job)); },
        .lookUp =
            [&](std::string_view artist, std::string_view, const data::StopToken& token) {
                {
                    std::lock_guard lock(mutex);
                    asked.emplace_back(artist);
                }
                asking.count_down();
                // A catalogue that answers after a minute, or gives up at the stop.
                (void)token.SleepFor(std::chrono::minutes(1));
                return std::string("https://c.test/late-1200x1200bb.jpg");
            },
        .open =
            [&](std::string_view address) {
                std::lock_guard lock(mutex);
                opened.emplace_back(address);
            },
        .searchBase = "https://search.test",
        .stop = stop.Token()};
    AboutPlayedTitle("A - One | B - Two", services);
    asking.wait();
    const auto start = std::chrono::steady_clock::now();
    stop.RequestStop();
    for (auto& task : tasks)
        task.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(asked, std::vector<std::string>{"A"});
    EXPECT_EQ(opened, std::vector<std::string>{"https://search.test/search?q=A+-+One+%7C+B+-+Two"});
}

// A lookup asked after the stop asks nothing.
TEST(AlbumCovers, NothingIsAskedOnceStopped) {
    data::StopSource stop;
    stop.RequestStop();
    data::LogCapture log;
    EXPECT_EQ(GetAlbumCover("http://127.0.0.1:1", "A", "B", kCoverLookupTimeout, stop.Token()), "");
    EXPECT_FALSE(log.Contains("GET"));
}

TEST(PlayedTitles, SearchTheWholeTitleAsOneQueryComponent) {
    EXPECT_EQ(TitleSearchAddress("https://search.test", "Alpha & Beta - Song One"),
              "https://search.test/search?q=Alpha+%26+Beta+-+Song+One");
}

// The chosen title through the catalogue's search on the test server: its cover and the web
// search opened, each from a task of its own, the caller never waiting for the network.
TEST(PlayedTitlesOverHTTP, OpenTheCoverFoundByTheCatalogueAndTheWebSearch) {
    const std::string base = server_test::TestServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    std::vector<std::function<void()>> jobs;
    std::vector<std::string> opened;
    const PlayedTitleServices services{
        .start = [&](std::function<void()> job) { jobs.push_back(std::move(job)); },
        .lookUp = [&base](std::string_view artist, std::string_view song,
                          const data::StopToken&) { return GetAlbumCover(base, artist, song); },
        .open = [&](std::string_view address) { opened.emplace_back(address); },
        .searchBase = "https://search.test"};
    data::LogCapture log;
    AboutPlayedTitle("Nobody - Nothing | Alpha & Beta - Song One", services);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs)
        job();
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  "http://127.0.0.1/covers/1200x1200bb/Alpha-1200x1200bb.jpg",
                  "https://search.test/search?q=Nobody+-+Nothing+%7C+Alpha+%26+Beta+-+Song+One"}));
    EXPECT_TRUE(
        log.Contains("AlbumCover Nobody - Nothing | Alpha & Beta - Song One "
                     "http://127.0.0.1/covers/1200x1200bb/Alpha-1200x1200bb.jpg"));
}

}  // namespace
}  // namespace kestrel::media
