/*
 * Runs the update service over a system that can be told to stop. The service owns that system,
 * while ProgramUpdates keeps a plain pointer to it so that the destructor can end a pause and turn
 * later fetches into errors before it releases the service.
 */
#include "kestrel/app/ProgramUpdates.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "data/ToolBox.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/shell/InstallerSignature.h"

namespace kestrel {

class ProgramUpdates::System : public WindowsUpdateSystem {
  public:
    System()
        : WindowsUpdateSystem(
              {UpdateServer(), RunningProgramPath(), ProgramFile("youtube-dl.exe")}) {}

    // 30 to 59 seconds, or until the program ends.
    void WaitBeforeCheck() override {
        // The remainder is 0 to 29; 7, for example, gives a pause of 37 seconds.
        const auto pause = std::chrono::seconds(30 + data::RandomNumber() % 30);
        // The condition is tested before sleeping and at each wake-up, so an earlier stop returns
        // at once and a chance wake-up doesn't shorten the pause.
        std::unique_lock lock(lock_);
        (void)stopChanged_.wait_for(lock, pause, [this] { return stopping_; });
    }
    data::HTTPResult FetchRecord() override {
        // Looked at only before the fetch begins; a stop during the download doesn't interrupt it
        // here.
        if (Stopping()) return Ended();
        return WindowsUpdateSystem::FetchRecord();
    }
    data::HTTPResult FetchInstaller() override {
        if (Stopping()) return Ended();
        return WindowsUpdateSystem::FetchInstaller();
    }

    void Stop() {
        {
            // Set under the lock, so a check between testing the flag and falling asleep can't
            // miss the notification.
            std::lock_guard lock(lock_);
            stopping_ = true;
        }
        stopChanged_.notify_all();
    }

  private:
    bool Stopping() {
        std::lock_guard lock(lock_);
        return stopping_;
    }
    static data::HTTPResult Ended() {
        data::HTTPResult result;
        result.Err = std::unexpected(data::Error("the program has ended"));
        return result;
    }

    std::mutex lock_;
    std::condition_variable stopChanged_;
    bool stopping_ = false;
};

ProgramUpdates::ProgramUpdates(AreaContext& area, std::string settingsDir)
    : settings_(area.settings) {
    auto system = std::make_unique<System>();
    // Taken before the move below, which leaves the local pointer null.
    system_ = system.get();
    updates_ = std::make_unique<SoftwareUpdates>(std::move(system), std::move(settingsDir),
                                                 settings_, area.asker, area.speech);
}

ProgramUpdates::~ProgramUpdates() {
    // Stopped while the service still owns the system; after the reset this pointer is dangling.
    system_->Stop();
    updates_.reset();
}

void ProgramUpdates::CheckForUpdate(bool force) {
    updates_->DownloadSoftwareUpdate(force);
}

void ProgramUpdates::StartPendingUpdate() {
    updates_->StartPendingUpdate();
}

}  // namespace kestrel
