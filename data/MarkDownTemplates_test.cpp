// Templates read from a folder on disk: indexed, included by their directives, and a folder that
// is missing, unusable or links back to itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/MarkDown.h"
#include "data/ToolBox.h"
#include "data/folder_link_test.h"
#include "data/markdown_page_test.h"

namespace data {
namespace {

using markdown_test::kEnd;
using markdown_test::kHead;
using markdown_test::Page;

// A template folder on disk, removed at the end.
class MarkDownTemplates : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps test runs that share the temporary folder apart.
        root_ = std::filesystem::temp_directory_path() /
                ("kestrel-md-" + std::to_string(RandomNumber()));
        folder_ = root_ / "Templates";
        std::filesystem::create_directories(folder_ / "Invoice");
        Write(folder_ / "Banner.html", "<div class=\"banner\">@@</div>");
        Write(folder_ / "Logo.png", "png");
        // The blank in the file name becomes an underscore in the key, and the empty line in the
        // text ends a paragraph.
        Write(folder_ / "Letter head.txt", "Dear @@,\n\n*Regards*");
        Write(folder_ / "Style.css", "p {color: @@;}");
        Write(folder_ / "Loop.txt", "again\n@Loop");
        Write(folder_ / "Notes.md", "# notes");
        Write(folder_ / "Invoice" / "Total.txt", "Total: @@");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it. Binary mode keeps "\n" as one byte on every platform.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root_, folder_;
};

TEST_F(MarkDownTemplates, IndexesFolderAndSubfolders) {
    MarkDown md = NewMarkDown(folder_.string());
    ASSERT_NE(md.TemplateDir(), nullptr);
    std::vector<std::string> keys;
    for (const auto& [key, file] : md.Templates())
        keys.push_back(key);
    // The order is checked as well as the names. Total.txt lies in Invoice, yet its key begins
    // with "Templates".
    EXPECT_EQ(keys, (std::vector<std::string>{"Banner", "Letter_head", "Logo", "Loop", "Notes",
                                              "Style", "Templates_Total"}));
}

// A link back to the templates' own folder made the indexing walk until the system's link limit.
TEST_F(MarkDownTemplates, ALinkInTheFolderIsNotEntered) {
    const std::filesystem::path loop = folder_ / "loop";
    if (!testing_support::MakeFolderLink(loop, folder_)) GTEST_SKIP() << "no link to a folder";
    MarkDown md = NewMarkDown(folder_.string());
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // link for TearDown to meet.
    testing_support::RemoveFolderLink(loop);
    ASSERT_NE(md.TemplateDir(), nullptr);
    // SetUp writes seven files; entering the link would meet them again.
    EXPECT_EQ(md.Templates().size(), 7u);
}

TEST_F(MarkDownTemplates, MissingFolderIsNeverMade) {
    MarkDown md = NewMarkDown((root_ / "New" / "Folder").string());
    EXPECT_EQ(md.TemplateDir(), nullptr);
    // Checks the upper of the two missing levels, so a half-made path would be noticed too.
    EXPECT_FALSE(std::filesystem::exists(root_ / "New"));
    EXPECT_TRUE(md.Templates().empty());
}

TEST_F(MarkDownTemplates, UnusableFolderRendersWithoutTemplates) {
    // Logo.png is a file, so no folder can exist beneath it.
    MarkDown md = NewMarkDown((folder_ / "Logo.png" / "Sub").string());
    EXPECT_EQ(md.TemplateDir(), nullptr);
    // With no template of that name, "@Banner hi" assigns a value, which "@Banner@" then reads.
    EXPECT_EQ(md.ToHTML("@Banner hi\n@Banner@"), Page({"hi"}));
}

TEST_F(MarkDownTemplates, IncludesTemplates) {
    MarkDown md = NewMarkDown(folder_.string());
    EXPECT_EQ(md.ToHTML("@Banner Welcome"), Page({"<div class=\"banner\">Welcome</div>"}));
    // An image is not inserted as text: its key serves as both alt and src.
    EXPECT_EQ(md.ToHTML("@Logo\n@"), Page({"<img alt=\"Logo\" src=\"Logo\" />"}));
    // The argument uses a value that is assigned only on the following line, and still resolves to
    // "Ann".
    EXPECT_EQ(md.ToHTML("@Letter_head @who@\n@who Ann"),
              Page({"Dear Ann,", "</p>", "<em>Regards</em>"}));
    EXPECT_EQ(md.ToHTML("@Style red"), Page({"<style>", "p {color: red;}", "</style>"}));
    EXPECT_EQ(md.ToHTML("@Templates_Total 12"), Page({"Total: 12"}));
}

TEST_F(MarkDownTemplates, OtherKindsOfFileAssignValues) {
    MarkDown md = NewMarkDown(folder_.string());
    // Notes.md is in the index, but its text "# notes" must not appear: the directive sets a value
    // instead.
    EXPECT_EQ(md.ToHTML("@Notes hello\n@Notes@"), Page({"hello"}));
}

TEST_F(MarkDownTemplates, TemplateIncludingItselfEnds) {
    MarkDown md = NewMarkDown(folder_.string());
    const std::string page = md.ToHTML("@Loop x");
    // Asks for two rounds at least and a complete page, leaving the exact depth limit open.
    EXPECT_TRUE(page.starts_with(kHead + "again\r\nagain\r\n"));
    EXPECT_TRUE(page.ends_with(kEnd));
}

}  // namespace
}  // namespace data
