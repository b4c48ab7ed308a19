// Cell texts by value kind, and texts fitted into a view's item buffer.

#include "gui/itemviews/core/celltext.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/Rational.h"

namespace gui {
namespace {

// Left at its defaults, so the tests pass separators explicitly and don't depend on the user's
// regional settings.
const data::NumberSeparators kPointComma;  // "." and ","

// Each separator is held twice, as a string and as a UTF-16 unit. Both forms are set here so that
// they agree whichever of them the formatting reads.
data::NumberSeparators CommaPoint() {
    data::NumberSeparators s;
    s.decimal = ",";
    s.group = ".";
    s.decimalUnit = u',';
    s.groupUnit = u'.';
    return s;
}

CellFormat Precision(int precision) {
    CellFormat format;
    format.precision = precision;
    return format;
}

// The two dates around New Year 1602 pin the boundary: 1601-12-31 23:00 still gives an empty cell,
// while midnight on 1602-01-01 is shown. An empty value gives an empty cell even under a pattern,
// so no bare brackets appear.
TEST(CellText, ByKindOfValue) {
    struct Case {
        data::Value value;
        CellFormat format;
        std::string want;
    };
    CellFormat dateLayout;
    dateLayout.format = "02.01.2006 15:04";
    // The verb stands only for the place where the value's text goes: its width of 5 isn't
    // applied, so 42 becomes "[42]" without padding.
    CellFormat pattern;
    pattern.format = "[%5d]";
    const std::vector<Case> cases = {
        {data::Value("as is"), {}, "as is"},
        {data::Value(1234.5), Precision(0), "1,234.50"},
        {data::Value(1234.5), Precision(3), "1,234.500"},
        {data::Value(1234.5f), Precision(1), "1,234.5"},
        {data::Value(-1234567.126), Precision(2), "-1,234,567.13"},
        {data::Value(data::Rational(2, 3)), {}, "0.67"},
        {data::Value(data::Rational(-12345, 10)), Precision(1), "-1,234.5"},
        {data::Value(true), {}, "\u2714"},
        {data::Value(false), {}, ""},
        {data::Value(data::Time::Date(1601, 12, 31, 23, 0)), dateLayout, ""},
        {data::Value(data::Time()), dateLayout, ""},  // the zero time
        {data::Value(data::Time::Date(1602, 1, 1)), dateLayout, "01.01.1602 00:00"},
        {data::Value(data::Time::Date(2026, 12, 14, 9, 5)), dateLayout, "14.12.2026 09:05"},
        {data::Value(42), {}, "42"},
        {data::Value(42), pattern, "[42]"},
        {data::Value(), {}, ""},
        {data::Value(), pattern, ""},
        {data::Value(data::Error("no such row")), {}, "no such row"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellText(c.value, c.format, kPointComma), c.want) << c.value.TypeName();
}

// Floating-point and rational numbers both have to follow the separators passed in, hence one case
// of each.
TEST(CellText, UsersSeparators) {
    EXPECT_EQ(CellText(data::Value(1234.5), Precision(0), CommaPoint()), "1.234,50");
    EXPECT_EQ(CellText(data::Value(data::Rational(2, 3)), {}, CommaPoint()), "0,67");
}

// The values are ones whose own rules would give a check mark, an empty cell for the year 1500 and
// a formatted number. Seeing the type names instead shows that the function is asked before any of
// those rules.
TEST(CellText, FormatFunctionMakesEveryText) {
    CellFormat format;
    format.formatFunc = [](const data::Value& v) { return "<" + std::string(v.TypeName()) + ">"; };
    EXPECT_EQ(CellText(data::Value(true), format, kPointComma), "<bool>");
    EXPECT_EQ(CellText(data::Value(data::Time::Date(1500, 1, 1)), format, kPointComma), "<time>");
    EXPECT_EQ(CellText(data::Value(1.5), format, kPointComma), "<float64>");
}

// The smaller of the two limits wins. 264 units are where they meet: 263 for text and one for the
// terminating zero.
TEST(ItemBufferText, CutToTheBufferAndTheViewsLimit) {
    const std::string long300(300, 'x');
    EXPECT_EQ(ItemBufferText(long300, 1024).size(), 263u);
    EXPECT_EQ(ItemBufferText(long300, 264).size(), 263u);
    EXPECT_EQ(ItemBufferText(long300, 100).size(), 99u);
    // One unit holds just the terminating zero. A size of 0 must also give an empty text, not a
    // length of -1.
    EXPECT_EQ(ItemBufferText(long300, 1).size(), 0u);
    EXPECT_EQ(ItemBufferText(long300, 0).size(), 0u);
    EXPECT_EQ(ItemBufferText("short", 260), u"short");
}

TEST(ItemBufferText, CutAtNulAndNeverInsideASurrogatePair) {
    // A text holding a NUL ends there, as the view would read it, instead of failing.
    EXPECT_EQ(ItemBufferText(std::string("before\0after", 12), 260), u"before");
    // "a" then U+1F600 (two units): a buffer for two units keeps only "a".
    EXPECT_EQ(ItemBufferText("a\U0001F600", 3), u"a");
    // With one more unit the three text units fit, so the pair is kept whole.
    EXPECT_EQ(ItemBufferText("a\U0001F600", 4), u"a\U0001F600");
}

}  // namespace
}  // namespace gui
