/*
 * Tests the sibling's name, the rendering beside a file, the seeding of templates and the window
 * sizes. The name and size tests run through tables of cases, while the other two work on real
 * files in a temporary folder and judge by what is left on disk and, for the rendering, by the
 * paths passed to the hiding callback.
 */
#include "kestrel/common/core/MarkdownPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

TEST(MarkdownSiblingPath, MarkdownFilesAndTextFilesWhenAsked) {
    const struct {
        std::string url;
        bool textIsMD;
        std::optional<std::string> sibling;
    } cases[] = {
        {R"(C:\Notes\plan.md)", false, R"(C:\Notes\.plan.HTML)"},
        {R"(C:\Notes\plan.MD)", false, R"(C:\Notes\.plan.HTML)"},
        {R"(C:\x\a.txt)", true, R"(C:\x\.a.HTML)"},
        {R"(C:\x\a.txt)", false, std::nullopt},
        {R"(C:\x\MIME.txt)", true, std::nullopt},
        {R"(C:\x\page.html)", true, std::nullopt},
        {"https://example.com/a.md", false, "https://example.com/.a.HTML"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownSiblingPath(c.url, c.textIsMD), c.sibling) << c.url;
}

TEST(WebMarkdownURL, RendersBesideTheFileOnlyWhenTheRenderingChanges) {
    TemporaryFolder temporary("kestrel-md");
    const fs::path folder = temporary.Path();
    fs::create_directories(folder / "templates");
    const std::string notes = (folder / "notes.md").string();
    std::ofstream(notes) << "# Title\n\nSome *text*.\n";
    std::vector<std::string> hidden;
    const auto setHidden = [&](const std::string& path) { hidden.push_back(path); };
    const std::string templates = (folder / "templates").string();

    const std::string sibling = (folder / ".notes.HTML").string();
    EXPECT_EQ(WebMarkdownURL(notes, false, templates, setHidden), sibling);
    ASSERT_TRUE(fs::exists(sibling));
    EXPECT_EQ(hidden, std::vector<std::string>{sibling});
    const auto written = fs::last_write_time(sibling);
    // Set back by an hour so that a second write would show even where file times are too coarse
    // to tell two quick writes apart.
    fs::last_write_time(sibling, written - std::chrono::hours(1));

    EXPECT_EQ(WebMarkdownURL(notes, false, templates, setHidden), sibling);
    EXPECT_EQ(fs::last_write_time(sibling), written - std::chrono::hours(1));
    EXPECT_EQ(hidden.size(), 1u);

    const std::string mime = (folder / "MIME.txt").string();
    const std::string text = (folder / "a.txt").string();
    // Paths that aren't markdown come back as they are: a mail's raw message even with text files
    // asked for, and a text file when they aren't. Neither file was created here, as the choice
    // rests on the path alone.
    EXPECT_EQ(WebMarkdownURL(mime, true, templates, setHidden), mime);
    EXPECT_EQ(WebMarkdownURL(text, false, templates, setHidden), text);
    EXPECT_FALSE(fs::exists(folder / ".MIME.HTML"));
}

TEST(SeedTemplatesFolder, CopiesTheSeedOnlyIntoAFolderWithoutFiles) {
    TemporaryFolder temporary("kestrel-seed");
    const fs::path seed = temporary.Path() / "seed";
    const fs::path templates = temporary.Path() / "Templates";
    fs::create_directories(seed / "mail");
    std::ofstream(seed / "page.html") << "seed page";
    std::ofstream(seed / "mail" / "reply.html") << "seed reply";
    // Only a sub-folder, with an old copy of a seed file: still counts as empty.
    fs::create_directories(templates / "mail");
    std::ofstream(templates / "mail" / "reply.html") << "old reply";

    SeedTemplatesFolder(templates.string(), seed.string());
    EXPECT_TRUE(fs::exists(templates / "page.html"));
    {
        std::ifstream reply(templates / "mail" / "reply.html");
        const std::string text((std::istreambuf_iterator<char>(reply)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "seed reply");
    }

    // A folder with a file of its own is never touched.
    fs::remove(templates / "mail" / "reply.html");
    // page.html from the first call now lies directly in the folder, so this call returns before
    // copying; the deleted reply would come back if it didn't.
    SeedTemplatesFolder(templates.string(), seed.string());
    EXPECT_FALSE(fs::exists(templates / "mail" / "reply.html"));
}

// 0.999 of 1080 is 1078.92 and must drop to 1078, not round up to 1079; 0, 1, -0.5 and 2 lie
// outside the open range and take the whole side.
TEST(Screensize, FractionsOfTheScreenLessTheBorders) {
    const struct {
        int border;
        double width, height;
        ScreenExtent size;
    } cases[] = {
        {10, 0.5, 0, {940, 1060}},      {0, 1, 1, {1920, 1080}},    {50, 1, 1, {1820, 980}},
        {0, 0.333, 0.999, {639, 1078}}, {0, -0.5, 2, {1920, 1080}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Screensize(1920, 1080, c.border, c.width, c.height), c.size) << c.width;
}

}  // namespace
}  // namespace kestrel
