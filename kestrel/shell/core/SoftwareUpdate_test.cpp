/*
 * Tests the software update check, from version comparison and the decoding of the release record
 * to the stored installer and its start at shutdown. The updater runs against a fake system with
 * canned replies, a clock the test sets, a temporary folder and scripted answers. A typical
 * updater test sets the served record and queues the answers, runs a check to its end, and then
 * reads what the fakes recorded and the time stamped in the settings record. Answers must be
 * queued in the order of the questions: the downloader's self-update first, then the installation.
 */
#include "kestrel/shell/core/SoftwareUpdate.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Version.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/shell/core/RecordUpdateSettings.h"

namespace kestrel {
namespace {

using data::Time;

// The hour defaults to midnight, so Utc(2024, 3, 21) equals the "2024-03-21T00:00:00Z" that the
// served records carry.
Time Utc(int year, int month, int day, int hour = 0) {
    return Time::Date(year, month, day, hour, 0, 0, 0, Time::Zone::UTC);
}

SoftwareRelease Release(std::string version, Time released) {
    return SoftwareRelease{"QVN Kestrel", std::move(version), released, ""};
}

TEST(CompareVersionTest, OrdersVersionTexts) {
    struct Case {
        const char* first;
        const char* second;
        int expected;
    };
    // Number groups compare by value: "0.4.10" comes after "0.4.9", though plain text order would
    // put it first. Where one text runs on, the shorter is lower ("1.2" before "1.2.0"), yet an
    // empty text ranks above "1". Leading zeros still count ("A1" before "A01"), while the kind of
    // separator does not ("1.2" equals "1-2").
    const Case cases[] = {
        {"0.4.5.0321", "0.4.5.0405", -1},
        {"0.4.10", "0.4.9", 1},
        {"1.2", "1.2.0", -1},
        {"1.2a", "1.2A", 1},
        {"", "1", 1},
        {"1", "", -1},
        {"A1", "A01", -1},
        {"1.2", "1-2", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data::CompareVersion(c.first, c.second), c.expected)
            << c.first << " vs " << c.second;
    }
}

TEST(IsNewerReleaseTest, DecidesByDateAndVersion) {
    const SoftwareRelease own = AppRelease();
    struct Case {
        const char* name;
        SoftwareRelease fetched;
        bool newer;
    };
    // The expected results rest on the program's own release being 0.4.5.0321 of 21 March 2024, so
    // these rows must move along when that release changes. A higher version wins even with an
    // earlier date, and a later date decides only when the versions are equal. A record without a
    // date is refused, however high its version: 9.9.9.9999 is not newer.
    const Case cases[] = {
        {"later date, same version", Release("0.4.5.0321", Utc(2024, 4, 1)), true},
        {"same date, higher version", Release("0.4.5.0400", Utc(2024, 3, 21)), true},
        {"earlier date, higher version", Release("0.4.6.0101", Utc(2024, 1, 1)), true},
        {"same date, same version", Release("0.4.5.0321", Utc(2024, 3, 21)), false},
        // A later date never makes an older version newer.
        {"later date, older version", Release("0.4.4.0101", Utc(2025, 1, 1)), false},
        {"empty record", SoftwareRelease{}, false},
        {"no date", Release("9.9.9.9999", Time()), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewerRelease(own, c.fetched), c.newer) << c.name;
    }
}

TEST(DecodeSoftwareReleaseTest, KeepsWhatDecodes) {
    const FetchedRelease good = DecodeSoftwareRelease(
        {200,
         R"({"Product":"QVN Kestrel","Version":"0.4.5.0400","Released":"2024-03-21T00:00:00Z","ID":"x"})",
         {}});
    // Problem is a status that tests true on success, so EXPECT_TRUE here means that nothing went
    // wrong. The extra "ID" member does no harm to the decoding.
    EXPECT_TRUE(good.Problem);
    EXPECT_EQ(good.Record.Version, "0.4.5.0400");
    EXPECT_TRUE(good.Record.Released.Equal(Utc(2024, 3, 21)));

    // A member of the wrong type sets the problem but does not discard the rest: the numeric
    // Version stays empty while the Product after it is still decoded.
    const FetchedRelease wrongType =
        DecodeSoftwareRelease({200, R"({"Version":5,"Product":"P"})", {}});
    EXPECT_FALSE(wrongType.Problem);
    EXPECT_EQ(wrongType.Record.Product, "P");
    EXPECT_EQ(wrongType.Record.Version, "");

    const FetchedRelease noJson = DecodeSoftwareRelease({200, "<html>", {}});
    EXPECT_FALSE(noJson.Problem);
    EXPECT_TRUE(noJson.Record.Released.IsZero());

    // A failed request carries its error in the third member of the result; decoding must report
    // it as a problem and leave the record empty rather than parse the empty body.
    const FetchedRelease noAnswer =
        DecodeSoftwareRelease({0, "", std::unexpected(data::Error("connection refused"))});
    EXPECT_FALSE(noAnswer.Problem);
    EXPECT_TRUE(noAnswer.Record.Version.empty());
}

// The system as the checks see it: canned replies and a signature check by file content.
class FakeUpdateSystem : public UpdateSystem {
  public:
    // Tests overwrite these replies before a check; the counters and lists below grow over the
    // whole test and are not reset between checks.
    data::HTTPResult record{200, "", {}};
    data::HTTPResult installer{200, "signed installer", {}};
    std::string goodInstaller = "signed installer";
    bool downloaderInstalled = true;
    int recordFetches = 0, installerFetches = 0, waits = 0, selfUpdates = 0;
    std::vector<std::string> verified;
    std::vector<std::string> started;

    data::HTTPResult FetchRecord() override {
        ++recordFetches;
        return record;
    }
    data::HTTPResult FetchInstaller() override {
        ++installerFetches;
        return installer;
    }
    data::Status VerifyInstaller(std::string_view path) override {
        // The path is noted before the content is judged, so refused installers appear in the list
        // too. This lets a test see under which name a file was verified.
        verified.emplace_back(path);
        auto content = data::ReadWholeFile(path, 1 << 20);
        // The whole content must match, so a truncated download such as "signed insta" fails just
        // as a foreign file does. A file that cannot be read within the limit of 1 << 20 bytes
        // (1,048,576) fails as well.
        if (!content || *content != goodInstaller) return data::Fail("not signed by us");
        return {};
    }
    data::Status StartInstaller(std::string_view path,
                                const std::vector<std::string>& arguments) override {
        // Path and arguments go into one flat list, so a single start with four switches leaves
        // five entries, in the order given.
        started.emplace_back(path);
        started.insert(started.end(), arguments.begin(), arguments.end());
        return {};
    }
    bool DownloaderInstalled() override { return downloaderInstalled; }
    void StartDownloaderSelfUpdate() override { ++selfUpdates; }
    void WaitBeforeCheck() override { ++waits; }
};

class SoftwareUpdaterTest : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration, so the updater exists before asker_ and
    // assist_ do. It is therefore given installedAsker_ and installedSpeech_, and the body puts
    // the recording services in place with SetAsker and SetAssist. That has to happen before the
    // first check.
    SoftwareUpdaterTest()
        : folder_("kestrel-update"),
          clock_([this] { return now_; }),
          updater_(system_, AppRelease(), folder_.Path().string(), settings_, installedAsker_,
                   installedSpeech_) {
        previousAsker_ = SetAsker(asker_);
        previousAssist_ = SetAssist(assist_);
        record_.Sound.Announcement = "note";
        record_.Sound.Done = "blib";
        record_.Speech.Assist = false;
    }
    ~SoftwareUpdaterTest() override {
        // The installed asker and assist outlive a single test, so the ones found at construction
        // are put back; otherwise later tests would talk to this fixture's fakes.
        SetAsker(previousAsker_);
        SetAssist(previousAssist_);
    }

    void Answer(bool yes) { asker_->Push(yes); }
    void ServeRecord(std::string version, std::string released) {
        // The texts are pasted into the JSON without escaping, so a version or date given here
        // must not contain quotes or backslashes.
        system_.record.Body = R"({"Product":"QVN Kestrel","Version":")" + version +
                              R"(","Released":")" + released + R"("})";
    }
    // A check as the program runs one: started on the GUI thread, on a task of its own.
    void Check(bool force) {
        // Waiting for the task makes the check's results readable: the fakes' counters and lists
        // have no lock of their own, so a test must not look at them while a check runs.
        updater_.Start(force);
        updater_.Wait();
    }
    bool InstallerExists() { return data::FileExists(updater_.InstallerPath()); }
    size_t FilesInFolder() {
        auto entries = data::ListDirectory(folder_.Path().string());
        return entries ? entries->size() : 0;
    }

    TemporaryFolder folder_;
    // Declared ahead of clock_, whose function reads it at each call. A test moves time by
    // assigning to it between checks.
    Time now_ = Utc(2024, 6, 1, 12);
    data::ScopedClock clock_;
    KestrelSettings record_;
    // An alias into record_, which settings_ also refers to, so a test can plant the time of the
    // last check and read the stamp directly. record_ must stay declared above both.
    Time& lastCheck_ = record_.LastSoftwareUpdateCheck;
    RecordUpdateSettings settings_{record_};
    FakeUpdateSystem system_;
    InstalledAsker installedAsker_;
    InstalledAssist installedSpeech_;
    // Declared after the system, settings and services it is given, so it is destroyed before
    // them.
    SoftwareUpdater updater_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    std::shared_ptr<Asker> previousAsker_;
    std::shared_ptr<Assist> previousAssist_;
};

TEST_F(SoftwareUpdaterTest, ForcedCheckAnsweredYesDownloadsAndMakesPending) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    Answer(false);  // the web video downloader's self-update
    Answer(true);   // install now
    Check(true);

    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Confirm: Update the web video downloader too",
                                        "Confirm: Newer version found. Install now"}));
    // The first answer was no, so the self-update was offered but not run; the refusal does not
    // end the check for the program itself.
    EXPECT_EQ(system_.selfUpdates, 0);
    EXPECT_TRUE(updater_.Pending());
    EXPECT_TRUE(InstallerExists());
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left
    // Verified under its temporary name, before it got the installer's name.
    ASSERT_EQ(system_.verified.size(), 1u);
    EXPECT_NE(system_.verified[0], updater_.InstallerPath());
    EXPECT_TRUE(lastCheck_.Equal(now_));
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{
                  "SoundAssist: note",
                  "SpeakAssist: _Downloading version update QVN Kestrel , upgrade version "
                  "0.4.5.0321 to version 0.4.5.0400",
                  "SoundAssist: blib", "SpeakAssist: Download version update complete.",
                  "SoundAssist: note",
                  "SpeakAssist: Pending version update will start at program exit"}));

    // At shutdown: verified again, then started with the four switches in order.
    updater_.StartPending();
    // The second verification uses the final name, because the file may have changed on disk
    // between the download and the program's end.
    EXPECT_EQ(system_.verified.back(), updater_.InstallerPath());
    EXPECT_EQ(system_.started,
              (std::vector<std::string>{updater_.InstallerPath(), "/closeapplications", "/silent",
                                        "/nocancel", "/norestart"}));
    EXPECT_EQ(asker_->Asked().back(), "Note: Starting version update");
}

TEST_F(SoftwareUpdaterTest, ForcedCheckMayRunTheDownloadersSelfUpdateWhenAsked) {
    // The served version and date equal the program's own, so only the downloader's question comes
    // up and one answer is enough. Being up to date still counts as a completed check and is
    // stamped.
    ServeRecord("0.4.5.0321", "2024-03-21T00:00:00Z");
    Answer(true);
    Check(true);
    EXPECT_EQ(system_.selfUpdates, 1);
    EXPECT_EQ(asker_->Asked().back(), "Note: Latest version already installed.");
    EXPECT_TRUE(lastCheck_.Equal(now_));
}

TEST_F(SoftwareUpdaterTest, BadInstallerIsDeletedAndNothingIsPending) {
    // One body is without the signature, one is cut short and one is signed by somebody else. All
    // three rounds share one updater: since a refused installer leaves neither a file nor a
    // pending state, each round starts as the first did. The time stays unstamped, so the next
    // unforced check is not held back by the 12-hour limit.
    const char* bodies[] = {"unsigned", "signed insta", "signed by the other certificate"};
    for (const char* body : bodies) {
        ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
        system_.installer.Body = body;
        Answer(false);
        Answer(true);
        Check(true);
        EXPECT_FALSE(updater_.Pending()) << body;
        EXPECT_EQ(FilesInFolder(), 0u) << body;
        EXPECT_TRUE(lastCheck_.IsZero()) << body;
    }
}

TEST_F(SoftwareUpdaterTest, FailedDownloadLeavesNothingPending) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    // The error, not only the 404 status, marks the download as failed; the body "not found" must
    // not end up as a file in the folder.
    system_.installer = {404, "not found", std::unexpected(data::Error("status 404"))};
    Answer(false);
    Answer(true);
    Check(true);
    EXPECT_FALSE(updater_.Pending());
    EXPECT_EQ(FilesInFolder(), 0u);
    EXPECT_TRUE(lastCheck_.IsZero());
}

TEST_F(SoftwareUpdaterTest, LaterDateWithOlderVersionIsNotNewer) {
    ServeRecord("0.4.4.0101", "2025-01-01T00:00:00Z");
    // Only the downloader's question is answered, since an older version must not lead to the
    // install question even though its date is later.
    Answer(false);
    Check(true);
    EXPECT_EQ(system_.installerFetches, 0);
    EXPECT_FALSE(updater_.Pending());
    EXPECT_EQ(asker_->Asked().back(), "Note: Latest version already installed.");
}

TEST_F(SoftwareUpdaterTest, ForcedCheckThatCannotFetchWarnsAndDoesNotStamp) {
    system_.record = {0, "", std::unexpected(data::Error("connection refused"))};
    Answer(false);
    Check(true);
    // The text of the fetch error is passed on to the user after the fixed words. Without a stamp
    // the failed attempt does not count as a check.
    EXPECT_EQ(asker_->Asked().back(),
              "Note: Could not check for a newer version: connection refused");
    EXPECT_TRUE(lastCheck_.IsZero());
}

TEST_F(SoftwareUpdaterTest, DeclinedCheckLeavesTheTimeAndNothingPending) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    // The first no refuses the downloader's self-update, the second the installation. Declining
    // leaves the time unstamped, unlike the check that finds nothing newer.
    Answer(false);
    Answer(false);
    Check(true);
    EXPECT_EQ(system_.installerFetches, 0);
    EXPECT_FALSE(updater_.Pending());
    EXPECT_TRUE(lastCheck_.IsZero());
}

TEST_F(SoftwareUpdaterTest, UnforcedCheckRunsOnceIn12HoursAndNeverUpdatesTheDownloader) {
    ServeRecord("0.4.5.0321", "2024-03-21T00:00:00Z");
    // The clock stands at 12:00 on 1 June, so the last check was at 01:00 the same day. Eleven
    // hours are too few, and the check ends before both the wait and the fetch.
    lastCheck_ = now_.Add(-std::chrono::hours(11));
    Check(false);
    EXPECT_EQ(system_.recordFetches, 0);
    EXPECT_EQ(system_.waits, 0);

    // Thirteen hours back is 23:00 on 31 May, past the limit, so the same call now waits, fetches
    // and stamps the current time.
    lastCheck_ = now_.Add(-std::chrono::hours(13));
    Check(false);
    EXPECT_EQ(system_.recordFetches, 1);
    EXPECT_EQ(system_.waits, 1);
    EXPECT_EQ(system_.selfUpdates, 0);
    EXPECT_TRUE(asker_->Asked().empty());
    EXPECT_TRUE(lastCheck_.Equal(now_));
}

TEST_F(SoftwareUpdaterTest, UnforcedCheckInstallsWithoutAsking) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    // The last check is still the zero time here, so the unforced check is due at once. No answers
    // are queued because none may be asked for.
    Check(false);
    EXPECT_TRUE(updater_.Pending());
    EXPECT_TRUE(asker_->Asked().empty());
}

TEST_F(SoftwareUpdaterTest, SecondCheckOnlyAnnouncesThePendingUpdate) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    Check(false);
    assist_->Clear();
    const Time stamped = lastCheck_;
    // The clock moves on by an hour so that a second stamp would differ from the first. The check
    // is forced, so it is the pending update and not the 12-hour limit that keeps the record from
    // being fetched again.
    now_ = now_.Add(std::chrono::hours(1));
    Check(true);
    EXPECT_EQ(system_.recordFetches, 1);
    EXPECT_TRUE(lastCheck_.Equal(stamped));
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{
                  "SoundAssist: note",
                  "SpeakAssist: Pending version update will start at program exit"}));
}

TEST_F(SoftwareUpdaterTest, InstallerHeldAlreadyIsNotFetchedAgain) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    // The file is put under the installer's final name before any check, with the content the fake
    // verification accepts, as if an earlier run had downloaded it.
    ASSERT_TRUE(data::SetFileContent(updater_.InstallerPath(), "signed installer"));
    Check(false);
    EXPECT_EQ(system_.installerFetches, 0);
    EXPECT_TRUE(updater_.Pending());
}

TEST_F(SoftwareUpdaterTest, PendingInstallerWhoseSignatureFailsIsDeletedNotStarted) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    Check(false);
    ASSERT_TRUE(updater_.Pending());
    // The file is altered after it was verified and made pending, so only the verification inside
    // StartPending can catch it.
    ASSERT_TRUE(data::SetFileContent(updater_.InstallerPath(), "altered"));
    updater_.StartPending();
    EXPECT_TRUE(system_.started.empty());
    EXPECT_FALSE(InstallerExists());
}

TEST_F(SoftwareUpdaterTest, NothingPendingStartsNothing) {
    updater_.StartPending();
    EXPECT_TRUE(system_.verified.empty());
    EXPECT_TRUE(system_.started.empty());
}

}  // namespace
}  // namespace kestrel
