#pragma once
// The downloader as the stream import starts it, run in the test's own process: each run's
// program, working folder and arguments noted, a gate that a test can hold shut to look at what
// happens while a run goes on, and then what the downloader does with a web video: it reports
// "x.mp4" as its destination and makes that file in its working folder. The process that stands
// in for the downloader (kestrel/media/helpers) does the same from outside; the media library's
// tests start it through the program's own launcher.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileOps.h"
#include "data/Lists.h"
#include "data/Path.h"
#include "kestrel/media/core/WebStreamImport.h"

namespace kestrel::media::webstream_test {

struct DownloaderRun {
    std::string program, folder;
    std::vector<std::string> arguments;
};

class RecordingDownloader final : public ProgramLauncher {
  public:
    // A run waits at a shut gate until it is opened, 30 s at most (as the stand-in process).
    static constexpr std::chrono::seconds kGateLimit{30};

    data::Strings Run(std::string_view program, const std::vector<std::string>& arguments,
                      std::string_view folder) override {
        std::unique_lock lock(mutex_);
        runs_.push_back({std::string(program), std::string(folder), arguments});
        changed_.notify_all();
        (void)changed_.wait_for(lock, kGateLimit, [this] { return !shut_; });
        lock.unlock();
        if (!data::SetFileContent(data::JoinPath(folder, "x.mp4"), "stand-in video\n"))
            return data::Strings{"ERROR: cannot write x.mp4"};
        return data::Strings{"[youtube] stand-in: Downloading webpage",
                             "[download] Destination: x.mp4", "[download] 100% of 15.00B"};
    }

    // Runs from now on wait until Open.
    void Shut() {
        std::lock_guard lock(mutex_);
        shut_ = true;
    }
    // Lets every waiting run and every later one go on.
    void Open() {
        {
            std::lock_guard lock(mutex_);
            shut_ = false;
        }
        changed_.notify_all();
    }
    // Waits until `count` runs have started, `limit` at most; whether they have.
    bool WaitForRuns(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return runs_.size() >= count; });
    }
    std::vector<DownloaderRun> Runs() const {
        std::lock_guard lock(mutex_);
        return runs_;
    }
    // The arguments of each run, in order.
    std::vector<std::vector<std::string>> Arguments() const {
        std::vector<std::vector<std::string>> arguments;
        for (const DownloaderRun& run : Runs())
            arguments.push_back(run.arguments);
        return arguments;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<DownloaderRun> runs_;
    bool shut_ = false;
};

}  // namespace kestrel::media::webstream_test
