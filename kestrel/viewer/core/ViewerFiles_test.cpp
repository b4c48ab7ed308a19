/*
 * Covers the sorting of files by extension and, in a second test, the gate that admits one
 * tracking loop at a time. The first runs a table through KindOfViewedFile; the second lets real
 * threads compete for one TrackingGate.
 */
#include "kestrel/viewer/core/ViewerFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kestrel/viewer/core/TrackingGate.h"

namespace kestrel {
namespace {

TEST(ViewerFiles, KindsByExtension) {
    const struct {
        const char* ext;
        bool isVideo;
        std::int64_t frames;
        bool document;
        ViewedKind kind;
    } cases[] = {
        {"mp4", true, 0, false, ViewedKind::Media},
        {"gif", true, 1, false, ViewedKind::Picture},  // a still GIF is shown, not played
        {"gif", true, 12, false, ViewedKind::Media},   // an animated one is played
        {"gif", false, 12, false, ViewedKind::Picture},
        {"png", true, 1, false, ViewedKind::Picture},
        {"mp3", false, 0, false, ViewedKind::Media},
        {"zab", false, 0, false, ViewedKind::Media},
        {"url", false, 0, false, ViewedKind::Media},
        {"m3u8", false, 0, false, ViewedKind::Media},
        {"jpeg", false, 1, false, ViewedKind::Picture},
        {"jfif", false, 1, false, ViewedKind::Picture},
        {"pdf", false, 0, true, ViewedKind::Document},
        {"txt", false, 0, false, ViewedKind::Other},
        {"", false, 0, false, ViewedKind::Other},
    };
    // The extension is printed on failure, but "gif" stands in three rows, which only the reported
    // kinds tell apart.
    for (const auto& c : cases)
        EXPECT_EQ(KindOfViewedFile(c.ext, c.isVideo, c.frames, c.document), c.kind) << c.ext;

    EXPECT_TRUE(IsMediaExtension("wpl", false));
    EXPECT_TRUE(IsMediaExtension("mkv", true));
    EXPECT_TRUE(IsMediaExtension("ogg", false));
    EXPECT_FALSE(IsMediaExtension("jpg", false));
}

// Tracking was tested and then set in two steps, so two loops could start at once.
TEST(TrackingGate, OfManyStartsAtOnceOneRuns) {
    // Repeated with a fresh gate each time, since a single round may happen to run its threads one
    // after another and prove little.
    for (int round = 0; round < 20; ++round) {
        TrackingGate gate;
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                // Counted in an atomic because several threads could get here if the gate failed.
                if (gate.TryStart()) ++started;
            });
        // Joining first makes the count final and keeps the gate and the counter alive for as long
        // as the threads refer to them.
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(started.load(), 1);
        // No thread calls End, so the winner's start still holds here and another one is refused
        // until End below.
        EXPECT_TRUE(gate.Running());
        EXPECT_FALSE(gate.TryStart());
        gate.End();
        EXPECT_FALSE(gate.Running());
        EXPECT_TRUE(gate.TryStart());
    }
}

}  // namespace
}  // namespace kestrel
