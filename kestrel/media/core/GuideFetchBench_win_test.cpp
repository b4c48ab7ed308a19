// The guide benchmark's generated TV guide (200 MB unless KESTREL_GUIDE_MB says otherwise) from
// the test HTTP server, downloaded into its cache file and read into the guide's records the way
// the playlist reader does, with the process's private bytes sampled throughout. A measurement,
// run by hand with "--gtest_also_run_disabled_tests --gtest_filter='GuideFetchBench.*'".

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "data/DirTestFolder.h"
#include "kestrel/media/core/GuideFetch.h"
#include "kestrel/media/core/MediaGuide.h"
#include "kestrel/media/core/MediaGuides.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {
namespace {

struct PrivateBytes {
    std::uint64_t now = 0, peak = 0;  // the process's private commit, and its peak so far
};

PrivateBytes ReadPrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(),
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                sizeof counters)) {
        return {};
    }
    return {counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage,
            counters.PeakPagefileUsage};
}

double Megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

// The highest private bytes seen every 5 ms while it lives.
class PrivateBytesSampler {
  public:
    PrivateBytesSampler() : peak_(ReadPrivateBytes().now), sampler_([this] { Sample(); }) {}
    ~PrivateBytesSampler() { Stop(); }
    PrivateBytesSampler(const PrivateBytesSampler&) = delete;
    PrivateBytesSampler& operator=(const PrivateBytesSampler&) = delete;

    std::uint64_t Stop() {
        done_ = true;
        if (sampler_.joinable()) sampler_.join();
        return peak_;
    }

  private:
    void Sample() {
        while (!done_) {
            const std::uint64_t now = ReadPrivateBytes().now;
            if (now > peak_) peak_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::atomic<bool> done_ = false;
    std::atomic<std::uint64_t> peak_;
    std::thread sampler_;
};

TEST(GuideFetchBench, DISABLED_GeneratedGuideDownloadedCachedAndReadWithin500MB) {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    if (!port || !*port) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT)";
    const char* size = std::getenv("KESTREL_GUIDE_MB");
    const std::string address = std::string("http://127.0.0.1:") + port + "/guide-bench/" +
                                std::string(size && *size ? size : "200");
    data::testing_support::TempFolder folder;
    MediaGuides guides(GuideServices{folder.text, [](std::string_view from, std::string_view path) {
                                         return FetchGuideInto(from, path);
                                     }});

    const PrivateBytes before = ReadPrivateBytes();
    PrivateBytesSampler sampler;
    const auto start = std::chrono::steady_clock::now();
    const GuideBatch::Counts counts = guides.LoadAddress(address);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t sampledPeak = sampler.Stop();
    const PrivateBytes after = ReadPrivateBytes();
    const std::string cache = folder / (GuideCacheName(address) + ".tvg");
    const auto cached = std::filesystem::file_size(folder.Fs(GuideCacheName(address) + ".tvg"));
    // The cached file read again alone: the program's part, without the server's making of the
    // guide.
    const auto readStart = std::chrono::steady_clock::now();
    const auto reread = MediaGuide::LoadFile(cache);
    const double readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - readStart).count();
    ASSERT_TRUE(reread) << reread.error().Text();

    std::printf(
        "guide of %.1f MB, %lld channels, %lld programmes: %.2f s downloaded, cached and read\n"
        "private bytes: %.1f MB before, sampled peak %.1f MB, peak commit %.1f MB, "
        "%.1f MB after\nthe cached file read again alone: %.2f s\n",
        Megabytes(cached), static_cast<long long>(counts.channels),
        static_cast<long long>(counts.programmes), seconds, Megabytes(before.now),
        Megabytes(sampledPeak), Megabytes(after.peak), Megabytes(after.now), readSeconds);
    EXPECT_EQ(counts.channels, 200);
    EXPECT_GT(counts.programmes, 0);
    EXPECT_LT(std::max<std::uint64_t>(sampledPeak, after.peak), 500ull << 20);
}

// The test server's hostile guides (a DOCTYPE naming the server and a local file, entities that
// would expand a billion times), each fetched and read with the private bytes sampled.
TEST(GuideFetchBench, DISABLED_HostileGuidesReadWithin50MB) {
    const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
    if (!port || !*port) GTEST_SKIP() << "no test HTTP server (KESTREL_TEST_HTTP_PORT)";
    data::testing_support::TempFolder folder;
    MediaGuides guides(GuideServices{folder.text, [](std::string_view from, std::string_view path) {
                                         return FetchGuideInto(from, path);
                                     }});
    for (const char* kind : {"laughs", "unused"}) {
        const std::uint64_t before = ReadPrivateBytes().now;
        PrivateBytesSampler sampler;
        const auto start = std::chrono::steady_clock::now();
        (void)guides.LoadAddress(std::string("http://127.0.0.1:") + port + "/guide-hostile/" +
                                 kind);
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const std::uint64_t peak = sampler.Stop();
        std::printf(
            "%s: fetched and read in %.0f ms, private bytes %.1f MB before, at most %.1f MB\n",
            kind, milliseconds, Megabytes(before), Megabytes(peak));
        EXPECT_LT(peak - before, 50ull << 20) << kind;
    }
}

}  // namespace
}  // namespace kestrel::media
