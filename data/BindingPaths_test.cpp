/*
 * Runs both functions over one table of texts, so each case checks the paths found and the escaped
 * form together. The cases cover plain names, empty text, and digits, underscores and quotes next
 * to a path.
 */
#include "data/BindingPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace data {
namespace {

TEST(BindingPaths, FindsDottedPathsLeftmostAndWhole) {
    struct Case {
        const char* text;
        std::vector<std::string> paths;
        // In C++ source each expected backslash is written twice.
        const char* escaped;
    };
    const Case cases[] = {
        {"cb1.Checked && cb2.Checked",
         {"cb1.Checked", "cb2.Checked"},
         "cb1\\.Checked && cb2\\.Checked"},
        {"Title.Font.Family", {"Title.Font.Family"}, "Title\\.Font\\.Family"},
        {"Name", {}, "Name"},
        {"", {}, ""},
        // A part starts with a letter: the digits in front and a dot before a digit end it.
        {"9ab.c + x.1", {"ab.c"}, "9ab\\.c + x.1"},
        {"a.b.", {"a.b"}, "a\\.b."},
        {"x_y.z", {"y.z"}, "x_y\\.z"},
        {"\"in.text\" == n.v", {"in.text", "n.v"}, "\"in\\.text\" == n\\.v"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        const std::string text = c.text;
        // Offsets are turned back into text, which checks position and length at once and makes a
        // failure readable.
        for (const DottedPath& p : FindDottedPaths(text))
            found.push_back(text.substr(p.offset, p.length));
        EXPECT_EQ(found, c.paths) << c.text;
        EXPECT_EQ(EscapeDottedPaths(text), c.escaped) << c.text;
    }
}

}  // namespace
}  // namespace data
