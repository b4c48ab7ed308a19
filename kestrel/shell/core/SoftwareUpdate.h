#pragma once
// The program's own update: a check fetches the release record of the newest version from the
// download server, and when it names a newer version downloads the installer, verifies its
// signature and marks it to be started when the program ends. The system's part (HTTP, signature,
// processes, the random wait) stands behind UpdateSystem, so the rules run anywhere.

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/Error.h"
#include "data/HTTP.h"
#include "data/Time.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

class Asker;
class Assist;

// This program's release record.
const SoftwareRelease& AppRelease();
// The record as logged: its four fields between braces.
std::string ReleaseText(const SoftwareRelease& release);

// Whether `fetched` is newer than `own`: it must have a release date and a version that is not
// older than the own one; then a later date or a newer version makes it newer. (An older version
// is never newer, so a signed older build can't be pushed by dating it later.)
bool IsNewerRelease(const SoftwareRelease& own, const SoftwareRelease& fetched);

// The record in a reply: an empty record when no answer came or the body is no JSON; a field of
// the wrong type stays empty and the others are kept. `Problem` tells what went wrong (a failing
// status too); failures are logged.
struct FetchedRelease {
    SoftwareRelease Record;
    data::Status Problem;
};
FetchedRelease DecodeSoftwareRelease(const data::HTTPResult& reply);

// The switches the pending installer is started with.
const std::vector<std::string>& InstallerArguments();

// Texts of the check, spoken or shown.
inline constexpr std::string_view kPendingAtExit =
    "Pending version update will start at program exit";
inline constexpr std::string_view kNewerFound = "Newer version found. Install now";
inline constexpr std::string_view kLatestInstalled = "Latest version already installed.";
inline constexpr std::string_view kDownloadComplete = "Download version update complete.";
inline constexpr std::string_view kStartingUpdate = "Starting version update";
inline constexpr std::string_view kUpdateDownloaderQuestion = "Update the web video downloader too";
// The installer's name in the settings folder.
inline constexpr std::string_view kInstallerName = "KestrelSetup.exe";

// What a check needs from the system.
class UpdateSystem {
  public:
    virtual ~UpdateSystem() = default;
    // POST with content type "text" and an empty body to the release record's address.
    virtual data::HTTPResult FetchRecord() = 0;
    // GET of the installer, through a client with the longer time limit of a download.
    virtual data::HTTPResult FetchInstaller() = 0;
    // The file's Authenticode signature holds and its signer is the same publisher as ours.
    virtual data::Status VerifyInstaller(std::string_view path) = 0;
    // Starts the installer without waiting for it.
    virtual data::Status StartInstaller(std::string_view path,
                                        const std::vector<std::string>& arguments) = 0;
    // The web video downloader: whether it is installed, and its self-update started on a task
    // of its own.
    virtual bool DownloaderInstalled() = 0;
    virtual void StartDownloaderSelfUpdate() = 0;
    // The pause of an unforced check before it reaches the network (30 to 59 seconds).
    virtual void WaitBeforeCheck() = 0;
};

// The sound cues a check plays, as the settings held them when it started.
struct UpdateSounds {
    std::string announcement;
    std::string done;
};

// What the checks use of the settings record. The Settings tab writes the record on the GUI
// thread, so a check never reads it from its own: it takes its sounds as it starts, and reads
// and stamps the time of the last check and reads the speech switch under the record's lock.
class UpdateSettings {
  public:
    virtual ~UpdateSettings() = default;
    // GUI thread.
    virtual UpdateSounds Sounds() const = 0;
    // Any thread.
    virtual data::Time LastCheck() const = 0;
    virtual void StampCheck(data::Time checked) = 0;
    virtual bool SpeechAssist() const = 0;
};

// The update checks of one run. Checks run one at a time, on background tasks; the pending flag
// is read at shutdown.
class SoftwareUpdater {
  public:
    // `settingsFolder` holds the installer; a completed check stamps the settings' time of the
    // last check. The checks ask and speak through `asker` and `speech` from their tasks.
    SoftwareUpdater(UpdateSystem& system, SoftwareRelease own, std::string settingsFolder,
                    UpdateSettings& settings, Asker& asker, Assist& speech);
    ~SoftwareUpdater();  // waits for the checks started
    SoftwareUpdater(const SoftwareUpdater&) = delete;
    SoftwareUpdater& operator=(const SoftwareUpdater&) = delete;

    // GUI thread: takes the sounds now and runs Check on a task of its own; returns at once.
    void Start(bool force);
    // Waits until every check started so far has ended.
    void Wait();

    // One check, on the calling thread. A forced one asks before it downloads, tells what it
    // found and asks before it lets the web video downloader update itself; an unforced one runs
    // at most once in 12 hours and never starts the downloader's self-update.
    void Check(bool force, const UpdateSounds& sounds);

    bool Pending() const { return pending_; }
    std::string InstallerPath() const;

    // At shutdown: starts a pending installer whose signature still holds, else deletes it.
    void StartPending();

  private:
    // Downloads to a temporary name, verifies and renames; false (logged, nothing left) on
    // failure.
    bool DownloadInstaller();
    std::string Announcement(std::string_view lead, const SoftwareRelease& fetched) const;

    UpdateSystem& system_;
    SoftwareRelease own_;
    std::string settingsFolder_;
    UpdateSettings& settings_;
    Asker& asker_;
    Assist& speech_;
    std::mutex checking_;
    std::atomic<bool> pending_{false};
    std::mutex checksLock_;
    std::vector<std::jthread> checks_;
};

}  // namespace kestrel
