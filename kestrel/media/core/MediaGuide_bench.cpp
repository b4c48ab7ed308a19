// A generated XMLTV guide (200 MB unless KESTREL_GUIDE_MB says otherwise) read from its file into
// the guide's records, beside `xmllint --stream --noout` on the same file; the rows of a channel
// of 2,000 programmes; an M3U file of 50,000 entries (about 10 MB) read into a playlist.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/ToolBox.h"
#include "kestrel/media/core/ChannelGuide.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaGuide.h"
#include "kestrel/media/core/MediaPlayList.h"

namespace kestrel::media {
namespace {

namespace fs = std::filesystem;

// The file benchmarks spread their programmes over this many channels.
constexpr int kBenchChannels = 200;

// One programme of about 500 bytes, the texts varied a little.
void WriteBenchProgramme(std::string& out, int channel, int index) {
    // Slots start every 30 minutes and last 25, so index 47 runs from 23:30 to 23:55 on day 1 and
    // index 48 starts day 2. The remainder by 28 keeps the day valid in December; from index 1344
    // on, the times repeat.
    const int minutes = index * 30;
    char times[96];
    std::snprintf(times, sizeof times,
                  "start=\"202612%02d%02d%02d00 +0100\" stop=\"202612%02d%02d%02d00 +0100\"",
                  1 + (minutes / 1440) % 28, (minutes / 60) % 24, minutes % 60,
                  1 + ((minutes + 25) / 1440) % 28, ((minutes + 25) / 60) % 24,
                  (minutes + 25) % 60);
    // Appends without clearing, so a caller can gather many programmes in one string. Each text
    // kind of the guide occurs, and the entity in the title makes the reader decode something.
    out += "<programme ";
    out += times;
    out += " channel=\"ch" + std::to_string(channel) + ".be\">\n  <title lang=\"nl\">Programma " +
           std::to_string(index) + " &amp; meer</title>\n  <title lang=\"en\">Programme " +
           std::to_string(index) + "</title>\n  <sub-title>Deel " + std::to_string(index % 13) +
           "</sub-title>\n  <desc lang=\"nl\">Een beschrijving van het programma met wat tekst "
           "erbij, zodat een gids zo lang wordt als een echte gids: nieuws, weer, sport en meer "
           "over de dag die komt. Nummer " +
           std::to_string(index) + ".</desc>\n  <category>Nieuws</category>\n" +
           "  <episode-num system=\"onscreen\">" + std::to_string(index % 40) +
           "</episode-num>\n</programme>\n";
}

// Owns a generated guide file: the constructor writes it and the destructor removes its folder.
// The random number keeps runs side by side out of each other's folder.
struct BenchGuide {
    fs::path folder =
        fs::temp_directory_path() / ("kestrel-guide-bench-" + std::to_string(data::RandomNumber()));
    // Built from folder, which must therefore stay declared before it.
    fs::path file = folder / "guide.tvg";
    std::int64_t bytes = 0;

    BenchGuide() {
        const char* size = std::getenv("KESTREL_GUIDE_MB");
        // The shift turns megabytes into bytes: 200 becomes 209,715,200. A value that is no number
        // reads as 0, which gives a guide with channels and no programmes.
        const std::int64_t target = (size ? std::atoll(size) : 200) << 20;
        fs::create_directories(folder);
        std::ofstream out(file, std::ios::binary);
        std::string chunk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
        for (int c = 0; c < kBenchChannels; ++c) {
            chunk += "<channel id=\"ch" + std::to_string(c) + ".be\"><display-name>Kanaal " +
                     std::to_string(c) + "</display-name></channel>\n";
        }
        // Counts what is written plus what is still in the chunk, so the file passes the target by
        // less than one programme and the closing tag.
        for (int index = 0; bytes + static_cast<std::int64_t>(chunk.size()) < target; ++index) {
            // Goes round the channels, one slot at a time: programme 401 is slot 2 of channel 1.
            WriteBenchProgramme(chunk, index % kBenchChannels, index / kBenchChannels);
            // Writing in pieces of about 1 MiB keeps the generator's own memory out of the peak
            // that PeakMegabytes reports.
            if (chunk.size() > (1 << 20)) {
                out << chunk;
                bytes += static_cast<std::int64_t>(chunk.size());
                chunk.clear();
            }
        }
        chunk += "</tv>\n";
        out << chunk;
        bytes += static_cast<std::int64_t>(chunk.size());
    }
    ~BenchGuide() {
        // The overload with an error code is used so that a failed removal doesn't throw out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const BenchGuide& TheBenchGuide() {
    // Made at first use and shared, so both file benchmarks read the same bytes.
    static const BenchGuide guide;
    return guide;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in kilobytes. It is the highest value of the whole process so far and never
    // falls between benchmarks.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_GuideReadFromFile(benchmark::State& state) {
    const BenchGuide& generated = TheBenchGuide();
    std::size_t programmes = 0;
    for (auto _ : state) {
        // The guide is destroyed at the end of each round, so freeing it is part of the time.
        auto guide = MediaGuide::LoadFile(generated.file.string());
        if (!guide) {
            state.SkipWithError(guide.error().Text().c_str());
            return;
        }
        programmes = (*guide)->Programs.size();
    }
    state.counters["MB"] = static_cast<double>(generated.bytes) / (1 << 20);
    state.counters["programmes"] = static_cast<double>(programmes);
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetBytesProcessed(state.iterations() * generated.bytes);
}
BENCHMARK(BM_GuideReadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GuideXmllintStream(benchmark::State& state) {
    const BenchGuide& generated = TheBenchGuide();
    // The quotes keep the path one word for the shell.
    const std::string command = "xmllint --stream --noout '" + generated.file.string() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint failed (libxml2-utils)");
            return;
        }
        // The work happens in a child process, whose processor time isn't counted here, so wall
        // time is measured by hand. It includes starting the shell.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(state.iterations() * generated.bytes);
}
BENCHMARK(BM_GuideXmllintStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GuideRowsOf2000Programmes(benchmark::State& state) {
    std::string xml = "<tv><channel id=\"ch0.be\"><display-name>K</display-name></channel>\n";
    for (int index = 0; index < 2000; ++index)
        WriteBenchProgramme(xml, 0, index);
    xml += "</tv>";
    // Parsed once outside the loop: only building the rows is timed. The last 656 of the 2,000
    // programmes reuse earlier times.
    auto guide = MediaGuide::Load(xml);
    if (!guide) {
        state.SkipWithError(guide.error().Text().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildChannelGuide(**guide, "ch0.be"));
}
BENCHMARK(BM_GuideRowsOf2000Programmes)->Unit(benchmark::kMillisecond);

void BM_M3UOf50000Entries(benchmark::State& state) {
    std::string m3u = "#EXTM3U\n";
    for (int index = 0; index < 50000; ++index) {
        m3u += "#EXTINF:-1 tvg-id=\"ch" + std::to_string(index) +
               ".be\" tvg-logo=\"https://logos.test/ch" + std::to_string(index) +
               ".png\" group-title=\"" + (index % 3 ? "BE" : "NL") + "\",Kanaal " +
               std::to_string(index) + "\nhttps://streams.test/live/ch" + std::to_string(index) +
               "/index.m3u8?token=abcdefghijklmnop\n";
    }
    for (auto _ : state) {
        // A fresh catalog and list each round keep entries of the previous one out of the count.
        PlayListCatalog catalog(test::MediaTestContext(), {});
        MediaPlayList list;
        list.Title = "TV";
        catalog.ReadM3U(list, m3u);
        benchmark::DoNotOptimize(list.Items.size());
    }
    state.counters["MB"] = static_cast<double>(m3u.size()) / (1 << 20);
}
BENCHMARK(BM_M3UOf50000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::media
