/*
 * Runs update checks through the real fetch, signature and start code against the local server.
 * The fixture signs a reference file with certificate A and names it as the publisher to match. A
 * test then serves a record and an installer, lets Check start a check and wait for its end, and
 * looks at what is pending, the settings folder, the time of the last check and the server's log.
 * Without a server port the tests are skipped.
 */
#include "kestrel/shell/SoftwareUpdateService.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/RecordUpdateSettings.h"
#include "kestrel/shell/helper_program_test.h"

// These tests talk to the local test server (scripts/test-http-server.py), whose port scripts/test
// names in KESTREL_TEST_HTTP_PORT. The server signs the test files with its two test
// certificates; Wine's trust provider accepts any signature, so the publisher check decides.

namespace kestrel {
namespace {

using namespace std::chrono_literals;

using testing::ShellTestHelperPath;

// An update test's files on the test server, in a slot of its own.
class UpdateServerSlot {
  public:
    // Without the port variable base_ stays empty, which Available reports as false; nothing can
    // be exchanged then, as the address would name no host.
    explicit UpdateServerSlot(std::string slot) {
        const char* port = std::getenv("KESTREL_TEST_HTTP_PORT");
        if (port) base_ = std::string("http://127.0.0.1:") + port + "/update/" + slot;
    }
    bool Available() const { return !base_.empty(); }
    const std::string& Base() const { return base_; }

    void Put(std::string_view name, std::string_view bytes) {
        // Err is true when the exchange succeeded. EXPECT lets the test go on after a failed
        // upload, so later failures may stem from this one.
        EXPECT_TRUE(Exchange("PUT", name, bytes).Err) << name;
    }
    // The certificate travels in the query: "reference.exe" with "A" posts to
    // "reference.exe?sign=A". The server signs its own copy, so the signed bytes have to be
    // fetched with Get.
    void Sign(std::string_view name, std::string_view certificate) {
        EXPECT_TRUE(
            Exchange("POST", std::string(name) + "?sign=" + std::string(certificate), "").Err)
            << name;
    }
    std::string Get(std::string_view name) { return Exchange("GET", name, "").Body; }
    // The requests for the update's two files so far.
    std::string Log() {
        std::string requests;
        for (const std::string& line : data::SplitLines(Exchange("GET", "log", "").Body)) {
            if (line.find("KestrelSetup.") != std::string::npos) requests += line + "\n";
        }
        return requests;
    }

  private:
    data::HTTPResult Exchange(std::string_view method, std::string_view name,
                              std::string_view body) {
        return data::NetClient()->Exchange(method, base_ + "/" + std::string(name),
                                           body.empty() ? "" : "application/octet-stream", body);
    }
    std::string base_;
};

// The real system without the pause of at least 30 seconds, so that a check in a test does not
// sleep.
class NoWaitUpdateSystem : public WindowsUpdateSystem {
  public:
    using WindowsUpdateSystem::WindowsUpdateSystem;
    void WaitBeforeCheck() override {}
};

class SoftwareUpdateServiceTest : public ::testing::Test {
  protected:
    // The random number beside the test's name keeps a repeated run from finding the files and log
    // of an earlier one on a server that is still up.
    SoftwareUpdateServiceTest()
        : slot_(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                std::to_string(data::RandomNumber())),
          folder_("kestrel-update") {}

    void SetUp() override {
        if (!slot_.Available()) GTEST_SKIP() << "no test server";
        // The updater is given installedAsker_ while the tests script and read asker_, so asker_
        // must be installed before a check can ask anything.
        previousAsker_ = SetAsker(asker_);
        previousAssist_ = SetAssist(std::make_shared<RecordingAssist>());
        // The limit is 64 << 20 bytes, or 64 MiB. The bytes are kept in helper_ because every
        // installer served later is made from them.
        auto helper = data::ReadWholeFile(ShellTestHelperPath(), 64 << 20);
        ASSERT_TRUE(helper) << ShellTestHelperPath();
        helper_ = *helper;
        // The reference: the helper signed with certificate A, as the program itself would be.
        slot_.Put("reference.exe", helper_);
        slot_.Sign("reference.exe", "A");
        reference_ = folder_ / "reference.exe";
        // Signing happens on the server, so the signed copy is brought back to disk; the helper
        // itself stays unsigned.
        ASSERT_TRUE(data::SetFileContent(reference_, slot_.Get("reference.exe")));
        settingsDir_ = (folder_ / "settings");
        ASSERT_TRUE(data::MakeDirs(settingsDir_));
        // The fixture creates no file at the downloader's path.
        system_ = std::make_unique<NoWaitUpdateSystem>(
            UpdateSystemPaths{slot_.Base(), reference_, folder_ / "youtube-dl.exe"});
        updater_ = std::make_unique<SoftwareUpdater>(*system_, AppRelease(), settingsDir_,
                                                     settings_, installedAsker_, installedSpeech_);
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped the test before anything was saved, so a null
        // pointer is not put back.
        if (previousAsker_) SetAsker(previousAsker_);
        if (previousAssist_) SetAssist(previousAssist_);
    }

    void ServeRecord(std::string_view version, std::string_view released) {
        // The values go into the JSON as they are, without escaping, so they must hold no quote or
        // backslash.
        slot_.Put("KestrelSetup.version", R"({"Product":"QVN Kestrel","Version":")" +
                                              std::string(version) + R"(","Released":")" +
                                              std::string(released) + R"("})");
    }
    // The installer as served: the helper signed by A, then changed by `change`.
    template <class Change>
    void ServeInstaller(std::string_view certificate, Change change) {
        // Signing is done under another name, and `change` works on the signed bytes, so an
        // alteration comes after the signature and must be noticed by it. An empty certificate
        // leaves the helper unsigned.
        slot_.Put("signing.exe", helper_);
        if (!certificate.empty()) slot_.Sign("signing.exe", certificate);
        slot_.Put("KestrelSetup.exe", change(slot_.Get("signing.exe")));
    }
    // A check as the program runs one: started on the GUI thread, on a task of its own.
    void Check(bool force) {
        updater_->Start(force);
        // Once Wait returns, the check's task has ended, so the test can read the record, the
        // folder and the asker without racing it.
        updater_->Wait();
    }
    size_t FilesInSettings() {
        auto entries = data::ListDirectory(settingsDir_);
        // A folder that cannot be listed counts as 0, the same as an empty one.
        return entries ? entries->size() : 0;
    }

    UpdateServerSlot slot_;
    TemporaryFolder folder_;
    std::string helper_, reference_, settingsDir_;
    // The order of the members matters: lastCheck_ and settings_ are bound to record_, and
    // updater_ comes after the system, settings, asker and speech it was given, so it is destroyed
    // before them.
    KestrelSettings record_;
    data::Time& lastCheck_ = record_.LastSoftwareUpdateCheck;
    RecordUpdateSettings settings_{record_};
    std::unique_ptr<NoWaitUpdateSystem> system_;
    InstalledAsker installedAsker_;
    InstalledAssist installedSpeech_;
    std::unique_ptr<SoftwareUpdater> updater_;
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    std::shared_ptr<Asker> previousAsker_;
    std::shared_ptr<Assist> previousAssist_;
};

const auto kUnchanged = [](std::string bytes) { return bytes; };

TEST_F(SoftwareUpdateServiceTest, ForcedCheckDownloadsAndShutdownStartsTheInstaller) {
    // The running release is 0.4.5.0321, so this record is newer by its fourth part, 400 against
    // 321.
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    ServeInstaller("A", kUnchanged);
    asker_->Push(true);
    Check(true);
    ASSERT_TRUE(updater_->Pending());
    EXPECT_EQ(updater_->InstallerPath(), data::JoinPath(settingsDir_, "KestrelSetup.exe"));
    // The one file is the installer: the check leaves no partial download or record beside it.
    EXPECT_EQ(FilesInSettings(), 1u);
    EXPECT_FALSE(lastCheck_.IsZero());
    EXPECT_EQ(slot_.Log(), "POST KestrelSetup.version\nGET KestrelSetup.exe\n");

    updater_->StartPending();
    const std::string recorded = updater_->InstallerPath() + ".args";
    // The helper renames its record into place; while the rename still holds the file open a
    // read is refused, so wait for a read that succeeds, not only for the name.
    auto arguments = data::ReadWholeFile(recorded, 4096);
    // Tries for up to 300 times 100 ms, about 30 seconds, since the installer runs as a process of
    // its own and StartPending does not wait for its record.
    for (int i = 0; i < 300 && !arguments; ++i) {
        std::this_thread::sleep_for(100ms);
        arguments = data::ReadWholeFile(recorded, 4096);
    }
    ASSERT_TRUE(arguments) << arguments.error().Text();
    EXPECT_EQ(*arguments, "/closeapplications\n/silent\n/nocancel\n/norestart\n");
}

// The record offers a newer version in each case, so the installer's bytes decide the outcome. The
// cases share one updater, and a refused installer must leave no file, nothing pending and no time
// of a last check behind for the next.
TEST_F(SoftwareUpdateServiceTest, BadInstallersAreDeletedAndNothingIsPending) {
    struct Case {
        const char* name;
        const char* certificate;
        std::string (*change)(std::string);
    };
    const Case cases[] = {
        {"unsigned", "", [](std::string bytes) { return bytes; }},
        {"truncated", "A", [](std::string bytes) { return bytes.substr(0, bytes.size() - 100); }},
        {"altered", "A",
         [](std::string bytes) {
             // XOR with a value other than zero always changes the byte, 0x00 to 0x55 for
             // instance, while the length stays the same.
             bytes[bytes.size() / 2] ^= 0x55;
             return bytes;
         }},
        {"other publisher", "B", [](std::string bytes) { return bytes; }},
    };
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    for (const Case& c : cases) {
        ServeInstaller(c.certificate, c.change);
        asker_->Push(true);
        Check(true);
        EXPECT_FALSE(updater_->Pending()) << c.name;
        EXPECT_EQ(FilesInSettings(), 0u) << c.name;
        EXPECT_TRUE(lastCheck_.IsZero()) << c.name;
    }
}

// The version decides, not the date: 0.4.4.0101 is below 0.4.5.0321 by its third part, although it
// was released later. The log shows that the installer was not requested.
TEST_F(SoftwareUpdateServiceTest, LaterDateWithOlderVersionIsNotNewer) {
    ServeRecord("0.4.4.0101", "2025-01-01T00:00:00Z");
    Check(true);
    EXPECT_FALSE(updater_->Pending());
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{"Note: Latest version already installed."}));
    EXPECT_EQ(slot_.Log(), "POST KestrelSetup.version\n");
}

TEST_F(SoftwareUpdateServiceTest, UnforcedCheckWithin12HoursSendsNoRequest) {
    ServeRecord("0.4.5.0400", "2024-03-21T00:00:00Z");
    // Eleven hours ago is inside the 12-hour limit. The record offers a newer version, so the
    // empty log is due to the time alone.
    lastCheck_ = data::Now().Add(-11h);
    Check(false);
    EXPECT_EQ(slot_.Log(), "");
    EXPECT_FALSE(updater_->Pending());
}

// The same installer is checked twice: it passes against the reference signed with A and fails
// against the unsigned helper, so a program without a signer matches no installer.
TEST_F(SoftwareUpdateServiceTest, UnsignedProgramPassesNothing) {
    ServeInstaller("A", kUnchanged);
    const std::string installer = folder_ / "installer.exe";
    ASSERT_TRUE(data::SetFileContent(installer, slot_.Get("KestrelSetup.exe")));
    EXPECT_TRUE(VerifyPublisherSignature(installer, reference_));
    EXPECT_FALSE(VerifyPublisherSignature(installer, ShellTestHelperPath()));
}

}  // namespace
}  // namespace kestrel
