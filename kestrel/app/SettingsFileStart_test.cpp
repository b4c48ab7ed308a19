// Kestrel.exe started over a settings file of the earlier build, speech stopped in it: the program
// starts and closes once for the suite; each test looks at one thing that run left. It says
// nothing once the settings are loaded, and the file tools' saved searches, renames and backups
// come back at its close with the same records, under the same names and in the same shapes.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/Json.h"
#include "data/JsonZipFile.h"
#include "data/Utf.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/earlier_manage_test.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

using testing::kEarlierManage;

// What the one start left, read before its settings folder was put back.
struct SettingsFileSeen {
    DWORD process = 0;
    std::vector<std::string> spoken;
    bool rewritten = false;               // the file's time moved on at the close
    std::optional<std::string> readBack;  // the settings file's text after the close
};

class KestrelSettingsFileStart : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        seen_ = std::make_unique<SettingsFileSeen>();
        testing::RegisteredRecordingVoice voice;
        PrivateSettingsFolder settings;
        settings.WriteSettings([](KestrelSettings& record) {
            record.Speech.Assist = true;
            record.Speech.Stopped = true;
            EXPECT_TRUE(data::FromJson(kEarlierManage, record.Manage));
        });
        // Dated back, so that a write at the close shows in the file's time.
        const std::filesystem::path file(data::Wide(settings.File()));
        const auto seeded =
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        std::error_code dated;
        std::filesystem::last_write_time(file, seeded, dated);
        EXPECT_FALSE(dated) << dated.message();

        seen_->process = RunKestrelAndClose();
        if (seen_->process == 0) return;
        seen_->spoken = voice.Spoken(seen_->process);
        voice.Forget(seen_->process);
        std::error_code unread;
        seen_->rewritten =
            std::filesystem::last_write_time(file, unread) > seeded + std::chrono::hours(24);
        if (auto text = data::LoadJSONText(settings.File(), true)) {
            seen_->readBack = *text;
        } else {
            ADD_FAILURE() << text.error().Text();
        }
    }
    static void TearDownTestSuite() { seen_.reset(); }
    void SetUp() override { ASSERT_NE(seen_->process, 0u) << "the start did not run"; }

    static std::unique_ptr<SettingsFileSeen> seen_;
};
std::unique_ptr<SettingsFileSeen> KestrelSettingsFileStart::seen_;

TEST_F(KestrelSettingsFileStart, SaysNothingAfterTheSettingsLoadWithSpeechStopped) {
    // Before the settings load the greeting reads the defaults: "Starting" may still be heard.
    for (const std::string& text : seen_->spoken) {
        EXPECT_EQ(text, "Starting");
    }
    EXPECT_LE(seen_->spoken.size(), 1u);
}

TEST_F(KestrelSettingsFileStart, TheEarlierBuildsRecordsComeBackAfterARealClose) {
    EXPECT_TRUE(seen_->rewritten) << "the close wrote no settings file";
    ASSERT_TRUE(seen_->readBack);
    JsonNode root;
    ASSERT_TRUE(data::FromJson(*seen_->readBack, root));
    const JsonNode* manage = root.Find("Manage");
    ASSERT_NE(manage, nullptr) << *seen_->readBack;
    auto manageText = data::ToCompactJson(*manage);
    ASSERT_TRUE(manageText);
    EXPECT_EQ(*manageText, kEarlierManage);
}

}  // namespace
}  // namespace kestrel
