#pragma once
// The program's update checks on Windows: the release record and the installer from the download
// server, the installer's signature checked against the running program's publisher, the web
// video downloader's self-update, and the checks on background tasks of their own.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/shell/core/SoftwareUpdate.h"

namespace kestrel {

// The download server (a value of the build: -DKESTREL_UPDATE_SERVER="https://...").
std::string UpdateServer();

struct UpdateSystemPaths {
    std::string Server;          // the address the two files' paths are appended to
    std::string PublisherFile;   // the signed file whose signer an installer must share
    std::string DownloaderPath;  // "youtube-dl.exe" in the program folder
};

class WindowsUpdateSystem : public UpdateSystem {
  public:
    explicit WindowsUpdateSystem(UpdateSystemPaths paths);
    ~WindowsUpdateSystem() override;  // waits for a running self-update of the downloader

    data::HTTPResult FetchRecord() override;
    data::HTTPResult FetchInstaller() override;
    data::Status VerifyInstaller(std::string_view path) override;
    data::Status StartInstaller(std::string_view path,
                                const std::vector<std::string>& arguments) override;
    bool DownloaderInstalled() override;
    void StartDownloaderSelfUpdate() override;
    void WaitBeforeCheck() override;

  private:
    UpdateSystemPaths paths_;
    std::mutex tasksLock_;
    std::vector<std::jthread> tasks_;
};

// The checks of one run: DownloadSoftwareUpdate (GUI thread) starts one on a task of its own and
// returns at once; StartPendingUpdate runs at shutdown.
class SoftwareUpdates {
  public:
    SoftwareUpdates(std::unique_ptr<UpdateSystem> system, std::string settingsDir,
                    UpdateSettings& settings, Asker& asker, Assist& speech);
    ~SoftwareUpdates();  // waits for running checks

    void DownloadSoftwareUpdate(bool force) { updater_.Start(force); }
    void DownloadSoftwareUpdateNow() { DownloadSoftwareUpdate(true); }
    void StartPendingUpdate() { updater_.StartPending(); }
    bool Pending() const { return updater_.Pending(); }
    // Waits until every check started so far has ended.
    void Wait() { updater_.Wait(); }

  private:
    std::unique_ptr<UpdateSystem> system_;
    SoftwareUpdater updater_;
};

}  // namespace kestrel
