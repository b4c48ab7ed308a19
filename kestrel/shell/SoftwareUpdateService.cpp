/*
 * Does the network, file and process work that SoftwareUpdater asks for through the UpdateSystem
 * interface. Fetching, verifying and starting are separate steps that report their result and
 * leave the order to the updater. SoftwareUpdates owns both halves and waits for running checks
 * before either is destroyed.
 */
#include "kestrel/shell/SoftwareUpdateService.h"

#include <windows.h>

#include <chrono>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/ToolBox.h"
#include "kestrel/common/Process.h"
#include "kestrel/shell/InstallerSignature.h"

#ifndef KESTREL_UPDATE_SERVER
#define KESTREL_UPDATE_SERVER "https://download.qvn.be"
#endif

namespace kestrel {

namespace {

// The download may take long; the shared client's time limit stays as it is for everyone else.
constexpr auto kDownloadTimeout = std::chrono::seconds(185);

}  // namespace

std::string UpdateServer() {
    return KESTREL_UPDATE_SERVER;
}

WindowsUpdateSystem::WindowsUpdateSystem(UpdateSystemPaths paths) : paths_(std::move(paths)) {}

WindowsUpdateSystem::~WindowsUpdateSystem() = default;

data::HTTPResult WindowsUpdateSystem::FetchRecord() {
    return data::HTTP_post(paths_.Server + "/KestrelSetup.version", "text", "");
}

data::HTTPResult WindowsUpdateSystem::FetchInstaller() {
    const data::HTTPClient client(kDownloadTimeout);
    return client.Exchange("GET", paths_.Server + "/KestrelSetup.exe", "", "");
}

data::Status WindowsUpdateSystem::VerifyInstaller(std::string_view path) {
    return VerifyPublisherSignature(path, paths_.PublisherFile);
}

data::Status WindowsUpdateSystem::StartInstaller(std::string_view path,
                                                 const std::vector<std::string>& arguments) {
    // A success tells that the program was started, not that it has finished; its handle or other
    // result is dropped here.
    auto started = StartProgram(path, arguments);
    if (!started) return std::unexpected(started.error());
    return {};
}

bool WindowsUpdateSystem::DownloaderInstalled() {
    return data::FileExists(paths_.DownloaderPath);
}

void WindowsUpdateSystem::StartDownloaderSelfUpdate() {
    // The lock guards the growth of tasks_. A finished thread stays in the list until destruction,
    // where jthread joins it; the task has its own copy of the path.
    std::lock_guard lock(tasksLock_);
    tasks_.emplace_back([program = paths_.DownloaderPath] {
        for (const std::string& line : CaptureCommand({}, program, {"-U"})) {
            data::Log("youtube-dl -U", line);
        }
    });
}

void WindowsUpdateSystem::WaitBeforeCheck() {
    // Spreads the checks over 30 to 59 seconds for non-negative random numbers: 100 % 30 is 10, so
    // the wait is 40 seconds.
    std::this_thread::sleep_for(std::chrono::seconds(30 + data::RandomNumber() % 30));
}

// updater_ keeps to *system_, so system_ must stay declared before it: members are built in that
// order and destroyed in reverse.
SoftwareUpdates::SoftwareUpdates(std::unique_ptr<UpdateSystem> system, std::string settingsDir,
                                 UpdateSettings& settings, Asker& asker, Assist& speech)
    : system_(std::move(system)),
      updater_(*system_, AppRelease(), std::move(settingsDir), settings, asker, speech) {}

SoftwareUpdates::~SoftwareUpdates() {
    Wait();
}

}  // namespace kestrel
