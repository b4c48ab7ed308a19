/*
 * Checks how icon, resource, sound and help paths are built from the program folder, and how
 * IconCache remembers its lookups. The program folder is shared by the whole process, so each test
 * that sets it puts it back to empty at its end. The fixture makes real files because the choice
 * of an icon depends on which files exist; the other path checks compare text only.
 */
#include "kestrel/common/core/Resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/ToolBox.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A program folder of its own with a few icons, for one test.
class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps test runs at the same time out of each other's folder.
        root_ = fs::temp_directory_path() /
                ("kestrel-resource-" + std::to_string(data::RandomNumber()));
        fs::create_directories(root_ / "Resource" / "icon" / "folder.png");  // a folder, not a file
        for (const char* name : {"x.png", "x.gif", "y.jpg", "euro.png", "dollar.bmp", "z.gif"}) {
            // The temporary stream closes at the end of the statement, so each file is complete
            // before a test looks for it.
            std::ofstream(root_ / "Resource" / "icon" / name) << "icon";
        }
        // Kestrel.exe is never created: only the folder part of this path matters.
        SetProgramDir((root_ / "Kestrel.exe").string());
    }
    void TearDown() override {
        // Reset first, so that the program folder never names a deleted one.
        SetProgramDir("");
        fs::remove_all(root_);
    }
    std::string Icon(const char* name) { return (root_ / "Resource" / "icon" / name).string(); }

    fs::path root_;
};

TEST_F(ResourceTest, IconFiles) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"x", "x.png"},              // .png before .gif
        {"y", "y.jpg"},              // only a .jpg
        {"z", "z.gif"},              // only a .gif
        {"missing", "missing.gif"},  // none: the .gif path
        {"folder", "folder.gif"},    // a folder named like an icon file is no icon
        {"euro", "euro.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceIconFile(c.name), Icon(c.file)) << c.name;
}

TEST_F(ResourceTest, MoneyIsTheIconOfTheSettingsUnit) {
    KestrelSettings settings;
    // Going back to false shows that the icon follows the setting at each call: euro, dollar,
    // euro.
    for (const bool dollar : {false, true, false}) {
        settings.Units.Dollar = dollar;
        EXPECT_EQ(ResourceIconFile(MoneyIcon(settings)), Icon(dollar ? "dollar.bmp" : "euro.png"))
            << dollar;
    }
}

TEST_F(ResourceTest, Paths) {
    const std::string root = root_.string();
    EXPECT_EQ(ProgramDir(), root);
    EXPECT_EQ(ProgramFile("ffmpeg.exe"), (root_ / "ffmpeg.exe").string());
    // An empty name gives the folder itself, without a trailing separator.
    EXPECT_EQ(ResourceFile(""), (root_ / "Resource").string());
    EXPECT_EQ(ResourceFile("voxtalk.dll"), (root_ / "Resource" / "voxtalk.dll").string());
    EXPECT_EQ(SoundFile("*.wav"), (root_ / "Resource" / "sound" / "*.wav").string());
    EXPECT_EQ(HelpFile(""), (root_ / "Resource" / "help").string());
    EXPECT_EQ(HelpFile("Markdown.md"), (root_ / "Resource" / "help" / "Markdown.md").string());
}

TEST(Resource, AProgramNamedWithoutAFolderGivesRelativePaths) {
    SetProgramDir("Kestrel.exe");
    EXPECT_EQ(ProgramDir(), "");
    // Without a folder the path is joined with "/"; the program path with backslashes below gets a
    // backslash.
    EXPECT_EQ(ResourceFile("NoPage.jpg"), "Resource/NoPage.jpg");
    SetProgramDir(R"(C:\QVN\Kestrel.exe)");
    EXPECT_EQ(ResourceFile("NoPage.jpg"), R"(C:\QVN\Resource\NoPage.jpg)");
    SetProgramDir("");
}

TEST(IconCache, EachNameIsLookedUpOnceAlsoWhenNothingWasFound) {
    int lookups = 0;
    IconCache<std::string> cache([&lookups](std::string_view name) -> std::shared_ptr<std::string> {
        ++lookups;
        if (name == "missing") {
            return nullptr;
        }
        return std::make_shared<std::string>(name);
    });
    auto info = cache.Icon("info");
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, "info");
    // Compares pointers, not texts: the second call must return the very same object.
    EXPECT_EQ(cache.Icon("info"), info);
    EXPECT_FALSE(cache.Icon("missing"));
    EXPECT_FALSE(cache.Icon("missing"));
    // Four calls with two names make two lookups, so the null result for "missing" was remembered
    // too.
    EXPECT_EQ(lookups, 2);
}

// Regression: a test that looked an icon up in a folder without it left every later test, in
// another folder that has it, without that icon.
TEST(IconCache, ANameMissingInOneProgramFolderIsLookedUpAgainInTheNext) {
    int lookups = 0;
    IconCache<std::string> cache([&lookups](std::string_view name) -> std::shared_ptr<std::string> {
        ++lookups;
        if (ProgramDir() == "C:\\First") return nullptr;
        return std::make_shared<std::string>(name);
    });
    SetProgramDir("C:\\First\\Kestrel.exe");
    EXPECT_FALSE(cache.Icon("eye"));
    SetProgramDir("C:\\Second\\Kestrel.exe");
    ASSERT_TRUE(cache.Icon("eye"));
    EXPECT_EQ(*cache.Icon("eye"), "eye");
    // One lookup per folder: null in First, found in Second. The last Icon call is answered from
    // the cache.
    EXPECT_EQ(lookups, 2);
    SetProgramDir("");
}

}  // namespace
}  // namespace kestrel
