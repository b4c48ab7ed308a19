// A 200-track list decoded with its descriptions and menus filled (the goal: under 2 ms), beside
// the filter graph's quick scan of the same text, which reads only type, id and selection.

#include <benchmark/benchmark.h>

#include "data/Log.h"
#include "kestrel/media/core/MediaTrackMenus.h"
#include "kestrel/media/core/WaveGraph.h"

namespace kestrel::media {
namespace {

// 200 tracks as a web stream reports them: a third each of video, audio and subtitles.
std::string BenchTrackList() {
    std::string list = "[";
    for (int i = 0; i < 200; ++i) {
        const int id = i / 3 + 1;
        if (i) list += ",";
        switch (i % 3) {
            case 0:
                list += R"({"id":)" + std::to_string(id) +
                        R"(,"type":"video","src-id":0,"image":false,"albumart":false,)"
                        R"("default":false,"forced":false,"external":false,"selected":)" +
                        (id == 1 ? "true" : "false") +
                        R"(,"main-selection":0,"ff-index":0,"codec":"h264","demux-w":1920,)"
                        R"("demux-h":1080,"demux-fps":29.97,"title":"bitrate 4500000"})";
                break;
            case 1:
                list += R"({"id":)" + std::to_string(id) +
                        R"(,"type":"audio","lang":"en","codec":"aac","demux-channel-count":2,)"
                        R"("demux-channels":"stereo","demux-samplerate":48000,"selected":false})";
                break;
            default:
                list += R"({"id":)" + std::to_string(id) +
                        R"(,"type":"sub","lang":"nl","codec":"webvtt","title":"Nederlands"})";
                break;
        }
    }
    return list + "]";
}

void BM_TrackListWithMenus(benchmark::State& state) {
    const std::string list = BenchTrackList();
    data::LogCapture quiet;  // the full menus log their dropped entries
    TrackMenus menus{std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr),
                     std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr),
                     std::make_shared<MenuActions>(kTrackMenuEntries, true, false, nullptr),
                     nullptr};
    for (auto _ : state) {
        const MediaTracks tracks = TracksOrNone(list);
        std::size_t length = 0;
        for (const auto& track : tracks)
            length += track.Description().size();
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(DeclareTrackMenus(tracks, menus, "original"));
        quiet.Clear();
    }
}
BENCHMARK(BM_TrackListWithMenus)->Unit(benchmark::kMicrosecond);

// The parts: decoding alone, then the descriptions of decoded tracks.
void BM_TrackListDecodeOnly(benchmark::State& state) {
    const std::string list = BenchTrackList();
    for (auto _ : state)
        benchmark::DoNotOptimize(TracksOrNone(list));
}
BENCHMARK(BM_TrackListDecodeOnly)->Unit(benchmark::kMicrosecond);

void BM_TrackListDescriptionsOnly(benchmark::State& state) {
    const MediaTracks tracks = TracksOrNone(BenchTrackList());
    for (auto _ : state) {
        for (const auto& track : tracks)
            benchmark::DoNotOptimize(track.Description());
    }
}
BENCHMARK(BM_TrackListDescriptionsOnly)->Unit(benchmark::kMicrosecond);

void BM_TrackListQuickScan(benchmark::State& state) {
    const std::string list = BenchTrackList();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTracks(list));
}
BENCHMARK(BM_TrackListQuickScan)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel::media
