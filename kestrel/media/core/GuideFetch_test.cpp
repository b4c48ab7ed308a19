#include "kestrel/media/core/GuideFetch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/DirTestFolder.h"
#include "data/Log.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {
namespace {

// The test HTTP server's address; empty when the tests run without it or without a transport.
std::string GuideServerBase() {
#ifdef _WIN32
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    if (port && *port) return std::string("http://127.0.0.1:") + port;
#endif
    return {};
}

TEST(GuideFetchOverHTTP, StreamsGuidesIntoTheirCacheFilesAndCutsTooLongOnes) {
    const std::string base = GuideServerBase();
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

}  // namespace
}  // namespace kestrel::media
