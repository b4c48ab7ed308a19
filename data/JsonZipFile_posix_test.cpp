/*
 * Checks compressed data files with the unzip program instead of the project's own reader. A small
 * record is saved into a fresh folder, then unzip is run on it to list, print and test the
 * archive, and its output is compared as text. Where unzip isn't installed the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/JsonZipFile.h"

namespace data {
namespace {

struct Note {
    std::string Text;
    static constexpr auto Fields() { return std::tuple{Field("Text", &Note::Text)}; }
};

// Gives what the command wrote to standard output, or an empty string if it couldn't be started,
// which then fails the comparisons.
std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    ::pclose(pipe);
    return output;
}

// Other zip programs see one entry named after the file, and its content.
TEST(JsonZipFile, UnzipListsOneEntry) {
    if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
    const auto folder = std::filesystem::temp_directory_path() / "kestrel-unzip-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "Accounting.Bookings.kst").string();
    ASSERT_TRUE(SaveJSON(target, Note{"<hello>"}, true, false));

    const std::string listing = Output("unzip -Z1 '" + target + "'");
    EXPECT_EQ(listing, "Accounting.json\n");
    EXPECT_NE(Output("unzip -l '" + target + "'").find("1 file"), std::string::npos);
    EXPECT_EQ(Output("unzip -p '" + target + "' Accounting.json"),
              "{\n\t\"Text\": \"\\u003chello\\u003e\"\n}");
    EXPECT_EQ(std::system(("unzip -tq '" + target + "' >/dev/null").c_str()), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace data
