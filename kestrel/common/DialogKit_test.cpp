#include "kestrel/common/DialogKit.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(EditText, LinesEndInCarriageReturnAndLineFeedInTheEditOnly) {
    const struct {
        const char *stored, *shown, *back;
    } cases[] = {
        {"", "", ""},
        {"one", "one", "one"},
        {"a\nb\n", "a\r\nb\r\n", "a\nb\n"},
        {"a\r\nb", "a\r\nb", "a\nb"},
        {"\n\n", "\r\n\r\n", "\n\n"},
        {"lone\rreturn", "lone\rreturn", "lone\rreturn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToEditText(c.stored), c.shown) << c.stored;
        EXPECT_EQ(FromEditText(c.shown), c.back) << c.stored;
    }
}

}  // namespace
}  // namespace kestrel
