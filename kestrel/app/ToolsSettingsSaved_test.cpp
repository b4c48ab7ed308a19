// Kestrel.exe reads the file tools' saved searches, renames and backups as it starts and writes
// them back at its close: a settings file of the earlier build comes back with the same records,
// under the same names and in the same shapes.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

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

TEST(KestrelToolsSettings, TheEarlierBuildsRecordsComeBackAfterARealClose) {
    testing::RegisteredRecordingVoice voice;
    PrivateSettingsFolder settings;
    settings.WriteSettings([](KestrelSettings& record) {
        ASSERT_TRUE(data::FromJson(kEarlierManage, record.Manage));
    });
    // Dated back, so that a write at the close shows in the file's time.
    const std::filesystem::path file(data::Wide(settings.File()));
    const auto seeded =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    std::error_code dated;
    std::filesystem::last_write_time(file, seeded, dated);
    ASSERT_FALSE(dated) << dated.message();

    const DWORD process = RunKestrelAndClose();
    ASSERT_NE(process, 0u);
    voice.Forget(process);
    std::error_code unread;
    EXPECT_GT(std::filesystem::last_write_time(file, unread), seeded + std::chrono::hours(24))
        << "the close wrote no settings file";

    auto text = data::LoadJSONText(settings.File(), true);
    ASSERT_TRUE(text) << text.error().Text();
    JsonNode root;
    ASSERT_TRUE(data::FromJson(*text, root));
    const JsonNode* manage = root.Find("Manage");
    ASSERT_NE(manage, nullptr) << *text;
    auto manageText = data::ToCompactJson(*manage);
    ASSERT_TRUE(manageText);
    EXPECT_EQ(*manageText, kEarlierManage);
}

}  // namespace
}  // namespace kestrel
