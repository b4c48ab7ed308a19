/*
 * Checks the cover lookup at two levels: the query text and the reply reading against tables of
 * inputs, then the whole lookup over HTTP. The HTTP tests skip when the test server's helper gives
 * no base address, so a run without that server covers only the two pure functions. A request that
 * fails is judged by two signs together, the empty answer and a log entry with the function's
 * name.
 */
#include "kestrel/media/core/AlbumCover.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "data/Log.h"
#include "kestrel/media/core/TestServer_test.h"

namespace kestrel::media {
namespace {

TEST(AlbumCovers, AskForTheArtistAndTitleAsOneEscapedTerm) {
    // An & or = inside a name comes out as %26 or %3D; left bare, the & would end the term and
    // begin another parameter.
    const struct {
        const char *artist, *song, *query;
    } cases[] = {
        {"Alpha & Beta", "Song One", "/search?term=Alpha+%26+Beta+Song+One&limit=1&entity=song"},
        {"AC/DC", "T.N.T.", "/search?term=AC%2FDC+T.N.T.&limit=1&entity=song"},
        {"Él", "x=1&y", "/search?term=%C3%89l+x%3D1%26y&limit=1&entity=song"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlbumCoverQuery(c.artist, c.song), c.query) << c.artist;
}

TEST(AlbumCovers, TakeTheFirstHitsCoverAtItsLargeSize) {
    // Among the rows are a size that occurs twice, an address without the size, which passes
    // unchanged, and a count of 0 that wins over a listed hit.
    const struct {
        const char* reply;
        const char* cover;
    } cases[] = {
        {R"({"resultCount": 1, "results": [{"artworkUrl100": "https://c.test/a/100x100bb.jpg"}]})",
         "https://c.test/a/1200x1200bb.jpg"},
        {R"({"resultCount": 1, "results": [{"artworkUrl100": "https://c.test/100x100bb/100x100bb.jpg"}]})",
         "https://c.test/1200x1200bb/1200x1200bb.jpg"},
        {R"({"resultCount": 1, "results": [{"artworkUrl100": "https://c.test/a/cover.jpg"}]})",
         "https://c.test/a/cover.jpg"},
        {R"({"resultCount": 0, "results": [{"artworkUrl100": "https://c.test/100x100bb.jpg"}]})",
         ""},
        {R"({"resultCount": 1, "results": [{"trackName": "x"}]})", ""},
        {R"({"resultCount": 1, "results": []})", ""},
        {"<html>Service unavailable</html>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlbumCoverFromReply(c.reply), c.cover) << c.reply;
}

// The test server's search: a hit for "Alpha & Beta" "Song One", no hit for anything else, and an
// error page that is read as any reply.
TEST(AlbumCoversOverHTTP, AskTheServiceAndReadEveryReply) {
    const std::string base = server_test::TestServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    EXPECT_EQ(GetAlbumCover(base, "Alpha & Beta", "Song One"),
              "http://127.0.0.1/covers/1200x1200bb/Alpha-1200x1200bb.jpg");
    EXPECT_EQ(GetAlbumCover(base, "Nobody", "Nothing"), "");
    EXPECT_EQ(GetAlbumCover(base, "Error", "Page"), "https://c.test/error-1200x1200bb.jpg");
    data::LogCapture log;
    // Port 1 of the loopback address is expected to have no listener, so this request fails
    // without a status and has to be logged.
    EXPECT_EQ(GetAlbumCover("http://127.0.0.1:1", "Alpha & Beta", "Song One"), "");
    EXPECT_TRUE(log.Contains("GetAlbumCover"));
}

// A catalogue that never answers gives the empty answer once the limit has passed: the client's
// 35 s when the caller sets none, here a limit of the test's own.
TEST(AlbumCoversOverHTTP, AStalledServiceGivesNothingOnceItsTimeIsUp) {
    // Ties the 35 s to the client's constant at compile time, since the test itself waits only 2
    // s.
    static_assert(std::chrono::seconds(35) == data::HTTPClient::kDefaultTimeout);
    const std::string base = server_test::TestServerBase();
    if (base.empty()) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT, Windows)";
    data::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GetAlbumCover(base, "Stalled", "Song", std::chrono::seconds(2)), "");
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the call waited for its limit, with 100 ms of tolerance. The
    // upper one lies below 35 s, so a lookup that ignored the 2 s and used the default would fail.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(15));
    EXPECT_TRUE(log.Contains("GetAlbumCover"));
}

}  // namespace
}  // namespace kestrel::media
