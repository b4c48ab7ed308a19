// Engine calls through the worker beside direct calls, the event task's pace, and graph builds.

#include <benchmark/benchmark.h>

#include <thread>

#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/media/core/MediaContext_test.h"
#include "kestrel/media/core/MediaPlayer.h"
#include "kestrel/media/core/StandIn_test.h"
#include "kestrel/media/core/WaveGraph.h"

namespace kestrel::media {
namespace {

using test::StandIn;
using test::StandInPath;

struct Rig {
    data::LogCapture quiet;
    StandIn standIn;
    std::shared_ptr<MediaEngine> engine =
        std::make_shared<MediaEngine>(test::MediaTestContext(), StandInPath());
    std::shared_ptr<MediaPlayer> player;

    Rig() {
        engine->SetEventWait(std::chrono::milliseconds(20));
        player = MediaPlayer::Create(engine, 0, RenderTarget::OwnWindow);
        standIn.Script(player->Handle(), "set volume 50");
    }
    ~Rig() {
        player->Shutdown();
        engine->StopTasks();
    }
};

// 100,000 reads from 4 threads, each through the worker; the time is per read.
void BM_GetThroughWorker(benchmark::State& state) {
    Rig rig;
    constexpr int kThreads = 4, kReads = 100'000 / kThreads;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kReads; ++i)
                    benchmark::DoNotOptimize(rig.player->Get("volume"));
            });
        }
        for (auto& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kReads);
}
BENCHMARK(BM_GetThroughWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same reads straight into the engine from one thread.
void BM_GetDirect(benchmark::State& state) {
    Rig rig;
    const EngineFunctions* f = rig.engine->Functions();
    void* handle = rig.player->Handle();
    constexpr int kReads = 100'000;
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i) {
            char* text = f->getPropertyString(handle, "volume");
            benchmark::DoNotOptimize(std::string(text));
            f->release(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_GetDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 100,000 property changes handed to the engine and drained by the event task as they come: the
// time covers both, so the task keeps at least the pace shown.
void BM_EventLoop(benchmark::State& state) {
    Rig rig;
    constexpr int kEvents = 100'000;
    for (auto _ : state) {
        for (int i = 1; i < kEvents; ++i) {
            rig.standIn.Script(rig.player->Handle(), "property time-pos 5 1.0");
        }
        rig.standIn.Script(rig.player->Handle(), "property duration 5 77");
        (void)data::WaitUntil(
            "drained", [&] { return rig.player->Fields().duration.seconds == 77; }, {},
            std::chrono::microseconds(100), std::chrono::seconds(60));
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_EventLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 10,000 builds of the largest graph.
void BM_GraphBuilds(benchmark::State& state) {
    GraphInputs in;
    in.method = "Video + Spectrum + Wave";
    in.color = "intensity";
    in.frequency = 8000;
    in.audioLabel = "[aid1]";
    in.videoLabel = "[vid1]";
    in.display = {{1920, 1080}, 59.94};
    in.media = {1920, 1080};
    in.aspect = "original";
    for (auto _ : state) {
        for (int i = 0; i < 10'000; ++i)
            benchmark::DoNotOptimize(BuildGraph(in));
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_GraphBuilds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::media
