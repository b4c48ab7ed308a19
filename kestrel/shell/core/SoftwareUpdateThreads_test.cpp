// The update check's threads. Besides the core's test program, this file is built alone under
// ThreadSanitizer (kestrel_shell_core_tsan_tests), which fails on any data race it sees.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "data/FileOps.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "kestrel/shell/core/SoftwareUpdate.h"

namespace kestrel {
namespace {

// Settings kept as the program keeps its record: the test's thread, standing for the GUI
// thread, writes the sounds without a lock as the Settings tab's binder does, and the stamp
// lives under the lock.
class GuiThreadSettings final : public UpdateSettings {
  public:
    std::string announcement = "chime", done = "bell";

    UpdateSounds Sounds() const override { return {announcement, done}; }
    data::Time LastCheck() const override {
        std::lock_guard lock(lock_);
        return lastCheck_;
    }
    void StampCheck(data::Time checked) override {
        std::lock_guard lock(lock_);
        lastCheck_ = checked;
    }
    bool SpeechAssist() const override {
        std::lock_guard lock(lock_);
        return false;
    }

  private:
    mutable std::mutex lock_;
    data::Time lastCheck_;
};

// A server with a newer release and an installer that verifies.
class NewerReleaseSystem final : public UpdateSystem {
  public:
    data::HTTPResult FetchRecord() override {
        return {200,
                R"({"Product":"QVN Kestrel","Version":"9.0","Released":"2030-01-01T00:00:00Z"})",
                {}};
    }
    data::HTTPResult FetchInstaller() override { return {200, "installer", {}}; }
    data::Status VerifyInstaller(std::string_view) override { return {}; }
    data::Status StartInstaller(std::string_view, const std::vector<std::string>&) override {
        return {};
    }
    bool DownloaderInstalled() override { return false; }
    void StartDownloaderSelfUpdate() override {}
    void WaitBeforeCheck() override {}
};

// Regression: a check read the announcement and "done" sounds from the settings record on its own
// thread, and stamped the time of the last check there, outside the record's lock, while the
// Settings tab's Sound group wrote the same record on the GUI thread.
TEST(SoftwareUpdateThreadsTest, ACheckPlaysTheSoundsOfItsStartBesideTheSoundGroupsWrites) {
    TemporaryFolder folder("kestrel-update-threads");
    auto assist = std::make_shared<RecordingAssist>();
    const ScopedAssist installed(assist);
    GuiThreadSettings settings;
    NewerReleaseSystem system;
    InstalledAsker asker;
    InstalledAssist speech;
    SoftwareUpdater updater(system, AppRelease(), folder.Path().string(), settings, asker, speech);

    updater.Start(false);
    // The user picks other sounds while the check runs, and the settings are saved.
    settings.announcement = "gong";
    settings.done = "whistle";
    const data::Time stamped = settings.LastCheck();
    updater.Wait();

    EXPECT_TRUE(updater.Pending());
    EXPECT_TRUE(data::FileExists(updater.InstallerPath()));
    EXPECT_FALSE(settings.LastCheck().IsZero());
    EXPECT_TRUE(stamped.IsZero() || stamped.Equal(settings.LastCheck()));
    const std::vector<std::string> recorded = assist->Recorded();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0], "SoundAssist: chime");
    EXPECT_EQ(recorded[2], "SoundAssist: bell");

    // The next check takes the sounds chosen by then.
    assist->Clear();
    updater.Start(true);
    updater.Wait();
    EXPECT_EQ(assist->Recorded(),
              (std::vector<std::string>{
                  "SoundAssist: gong",
                  "SpeakAssist: Pending version update will start at program exit"}));
}

}  // namespace
}  // namespace kestrel
