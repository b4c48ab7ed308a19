/*
 * Finds out whether a newer release exists, gets its installer and leaves it pending until the
 * program ends. Start runs Check on a thread of its own; Check decodes the fetched record,
 * compares it with the own release, downloads unless a recent installer is already there, and sets
 * the pending flag that StartPending reads. StartPending does not wait for running checks, so call
 * Wait first, or a check may set the flag too late. One mutex makes whole checks take turns, the
 * other guards only the list of threads. A data::Status tests true on success, so a negated one is
 * the failure branch.
 */
#include "kestrel/shell/core/SoftwareUpdate.h"

#include <chrono>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Json.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/Version.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"

namespace kestrel {

namespace {

constexpr auto kCheckInterval = std::chrono::hours(12);

}  // namespace

const SoftwareRelease& AppRelease() {
    static const SoftwareRelease release{
        "QVN Kestrel", "0.4.5.0321",
        data::Time::Date(2024, 3, 21, 0, 0, 0, 0, data::Time::Zone::UTC), ""};
    return release;
}

std::string ReleaseText(const SoftwareRelease& release) {
    return "{" +
           data::JoinWords(
               {release.Product, release.Version,
                release.Released.IsZero() ? std::string("0") : release.Released.RFC3339(),
                release.ID}) +
           "}";
}

bool IsNewerRelease(const SoftwareRelease& own, const SoftwareRelease& fetched) {
    if (fetched.Released.IsZero()) return false;
    const int versions = data::CompareVersion(own.Version, fetched.Version);
    if (versions > 0) return false;
    return own.Released < fetched.Released || versions < 0;
}

FetchedRelease DecodeSoftwareRelease(const data::HTTPResult& reply) {
    FetchedRelease fetched{{}, reply.Err};
    // Only a missing answer skips the decoding; a reply with a failing status is still decoded,
    // and its error stays in Problem.
    if (reply.StatusCode == 0 && !reply.Err) {
        data::Log("GetSoftwareRelease", "ERR =", reply.Err.error());
        return fetched;
    }
    if (auto decoded = data::FromJson(reply.Body, fetched.Record); !decoded) {
        data::Log("GetSoftwareRelease", "ERR =", decoded.error());
        // The first error wins: a decoding error is stored only while Problem still holds success,
        // so it can't hide a failing status.
        if (fetched.Problem) fetched.Problem = std::unexpected(decoded.error());
    }
    return fetched;
}

const std::vector<std::string>& InstallerArguments() {
    static const std::vector<std::string> arguments{"/closeapplications", "/silent", "/nocancel",
                                                    "/norestart"};
    return arguments;
}

SoftwareUpdater::SoftwareUpdater(UpdateSystem& system, SoftwareRelease own,
                                 std::string settingsFolder, UpdateSettings& settings, Asker& asker,
                                 Assist& speech)
    : system_(system),
      own_(std::move(own)),
      settingsFolder_(std::move(settingsFolder)),
      settings_(settings),
      asker_(asker),
      speech_(speech) {}

SoftwareUpdater::~SoftwareUpdater() {
    // The tasks hold a pointer to this object, so they must end before its members go.
    Wait();
}

void SoftwareUpdater::Start(bool force) {
    std::lock_guard lock(checksLock_);
    // The sounds are read here, on the caller's thread, when the lambda is built. Ended threads
    // stay in the list until Wait.
    checks_.emplace_back([this, force, sounds = settings_.Sounds()] { Check(force, sounds); });
}

void SoftwareUpdater::Wait() {
    std::vector<std::jthread> running;
    {
        // The list is taken out under the lock and joined without it, so Start is not blocked by a
        // slow check. A check started after the swap is not waited for.
        std::lock_guard lock(checksLock_);
        running.swap(checks_);
    }
    running.clear();  // joins
}

std::string SoftwareUpdater::InstallerPath() const {
    return data::JoinPath(settingsFolder_, kInstallerName);
}

std::string SoftwareUpdater::Announcement(std::string_view lead,
                                          const SoftwareRelease& fetched) const {
    return data::JoinWords({std::string(lead), own_.Product, ", upgrade version", own_.Version,
                            "to version", fetched.Version});
}

void SoftwareUpdater::Check(bool force, const UpdateSounds& sounds) {
    // Held through the network calls and questions too, so a second check starts only after the
    // first and then sees the flag it set.
    std::lock_guard checking(checking_);
    const std::string& announce = sounds.announcement;
    if (pending_) {
        speech_.SoundAssist(announce);
        speech_.SpeakAssist(kPendingAtExit);
        return;
    }
    // Taken before the pause and the download, so the 12 hours count from the start of the check.
    const data::Time checkTime = data::Now();
    if (!force) {
        // After a check at 08:00, one at exactly 20:00 still returns; the first moment after it
        // goes on.
        if (checkTime <= settings_.LastCheck().Add(kCheckInterval)) return;
        system_.WaitBeforeCheck();
    } else if (system_.DownloaderInstalled() && asker_.Confirm(kUpdateDownloaderQuestion)) {
        // Code fetched by another program runs only when the user asked for it.
        system_.StartDownloaderSelfUpdate();
    }

    const FetchedRelease answer = DecodeSoftwareRelease(system_.FetchRecord());
    const SoftwareRelease& fetched = answer.Record;
    data::Log("VERSION/UPDATE =", ReleaseText(own_), ReleaseText(fetched));
    if (force && !answer.Problem) {
        // Not knowing is no reason to say that the latest version is installed.
        asker_.Note("Could not check for a newer version: " + answer.Problem.error().Text());
        return;
    }

    if (IsNewerRelease(own_, fetched)) {
        if (force && !asker_.Confirm(kNewerFound)) return;
        const std::string installer = InstallerPath();
        // An installer changed after the release date is taken as this release's and not
        // downloaded again. Its signature is checked in StartPending.
        if (data::FileExists(installer) && data::PathModified(installer) > fetched.Released) {
            speech_.SoundAssist(announce);
            speech_.SpeakAssist(Announcement("_Pending version update", fetched));
        } else {
            speech_.SoundAssist(announce);
            speech_.SpeakAssist(Announcement("_Downloading version update", fetched));
            // Returning before the stamp leaves the time of the last check as it was, so the next
            // unforced check is not held back by this one. Declining the question above has the
            // same effect.
            if (!DownloadInstaller()) return;
            data::Log("DownloadSoftwareUpdate", "CREATED", installer);
            speech_.SoundAssist(sounds.done);
            speech_.SpeakAssist(kDownloadComplete);
        }
        if (force) {
            speech_.SoundAssist(announce);
            speech_.SpeakAssist(kPendingAtExit);
        }
        pending_ = true;
    } else if (force) {
        asker_.Note(kLatestInstalled);
    }
    settings_.StampCheck(checkTime);
}

bool SoftwareUpdater::DownloadInstaller() {
    const data::HTTPResult reply = system_.FetchInstaller();
    if (!reply.Err) {
        data::Log("DownloadSoftwareUpdate", "ERR =", reply.Err.error());
        return false;
    }
    // Under a name of its own until verified, so a file named like the installer was always
    // checked.
    const std::string installer = InstallerPath();
    const std::string temporary = data::TemporaryPathFor(installer);
    if (auto written = data::SetFileContent(temporary, reply.Body); !written) {
        data::Log("DownloadSoftwareUpdate", "ERR =", written.error());
        (void)data::RemovePath(temporary);
        return false;
    }
    if (auto verified = system_.VerifyInstaller(temporary); !verified) {
        data::Log("DownloadSoftwareUpdate", "VERIFY", installer, "ERR =", verified.error());
        (void)data::RemovePath(temporary);
        return false;
    }
    // An earlier installer stays untouched until this step, so a failed download or verification
    // does not cost it.
    if (auto renamed = data::RenameReplacing(temporary, installer); !renamed) {
        data::Log("DownloadSoftwareUpdate", "ERR =", renamed.error());
        (void)data::RemovePath(temporary);
        return false;
    }
    return true;
}

void SoftwareUpdater::StartPending() {
    if (!pending_) return;
    const std::string installer = InstallerPath();
    // Verified again because the file may have been reused without a download or changed since.
    // Deleting a failing one makes the next check that finds a newer release download it afresh.
    if (auto verified = system_.VerifyInstaller(installer); !verified) {
        data::Log("StartPendingUpdate", "VERIFY", installer, "ERR =", verified.error());
        (void)data::RemovePath(installer);
        return;
    }
    if (settings_.SpeechAssist()) {
        speech_.Speak(kStartingUpdate);
    } else {
        asker_.Note(kStartingUpdate);
    }
    // A failed start is only logged and the installer stays, so a check in a later run can find it
    // and mark it pending again.
    if (auto started = system_.StartInstaller(installer, InstallerArguments()); !started) {
        data::Log("StartPendingUpdate", "ERR =", started.error());
    }
}

}  // namespace kestrel
