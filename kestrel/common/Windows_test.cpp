/*
 * Runs the markdown, templates, screen, folder and volume checks through the Windows.h header,
 * against the real system. The markdown test works in a temporary folder, while the templates test
 * uses the current user's Documents folder. No test depends on another's results.
 */
#include "kestrel/common/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/ToolBox.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "win/win.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// A missing file yields a value with all bits set, which the first comparison keeps from passing
// as hidden.
bool IsHidden(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST(WebMarkdownURL, TheRenderedSiblingIsHiddenAndRewrittenOnlyWhenItChanges) {
    TemporaryFolder folder("kestrel-md");
    fs::create_directories(folder.Path() / "templates");
    const std::string notes = folder / "notes.md";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // rendered.
    std::ofstream(notes) << "# Notes\n";
    const std::string sibling = folder / ".notes.HTML";
    EXPECT_EQ(WebMarkdownURL(notes, false, folder / "templates"), sibling);
    EXPECT_TRUE(IsHidden(sibling));
    // With the time an hour back, an unchanged stamp proves that the second call wrote nothing,
    // and a new one below proves that the third did.
    const auto stamp = fs::last_write_time(sibling) - std::chrono::hours(1);
    fs::last_write_time(sibling, stamp);
    EXPECT_EQ(WebMarkdownURL(notes, false, folder / "templates"), sibling);
    EXPECT_EQ(fs::last_write_time(sibling), stamp);
    // A changed source is rendered again, through the hidden file.
    std::ofstream(notes) << "# Other notes\n";
    EXPECT_EQ(WebMarkdownURL(notes, false, folder / "templates"), sibling);
    EXPECT_NE(fs::last_write_time(sibling), stamp);
    EXPECT_TRUE(IsHidden(sibling));
}

TEST(TemplatesFolder, LiesInTheDocumentsFolder) {
    const std::string folder = TemplatesFolder();
    EXPECT_EQ(folder, SystemFolder(FOLDERID_Documents) + "\\Kestrel\\Templates");
    EXPECT_TRUE(fs::is_directory(fs::path(win::Wide(folder))));
}

TEST(Screensize, FractionsOfThePrimaryScreen) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(Screensize(0, 1, 1), (ScreenExtent{width, height}));
    // Twice the border comes off each extent, and a height fraction of 0 means full height: 1920 x
    // 1080 gives 940 x 1060.
    EXPECT_EQ(Screensize(10, 0.5, 0), (ScreenExtent{width / 2 - 20, height - 20}));
}

TEST(SystemFolders, TheSystemReportsThem) {
    EXPECT_FALSE(SystemFolder(FOLDERID_Documents).empty());
    const std::string system = SystemDirectory();
    EXPECT_TRUE(fs::exists(fs::path(win::Wide(system)) / "cmd.exe")) << system;
}

// The name holds four characters, the last of them zero. The volume label is then empty and the
// disk space has no value, unlike a failed query, which gives zeros.
TEST(GetVolumeName, ADriveWithoutMediumGivesNothing) {
    EXPECT_EQ(GetVolumeName(std::string("C:\\\0", 4)), "");
    EXPECT_FALSE(DirDiskTotal(std::string("C:\\\0", 4)).has_value());
    const auto disk = DirDiskTotal("C:\\");
    ASSERT_TRUE(disk.has_value());
    EXPECT_GT(disk->Total, 0);
}

}  // namespace
}  // namespace kestrel
