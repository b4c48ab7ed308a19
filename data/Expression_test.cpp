/*
 * Checks parsing, evaluation, token listing and error messages of the expression library, largely
 * through tables of texts and expected outcomes. Shared fixtures supply variables and functions:
 * Evaluate parses with the function table, then evaluates with the variable lookup, and folds a
 * failure of either step into one Result. The error tables run the two steps themselves, which
 * ties each message to the step that must produce it. Separate tests cover when variables are
 * asked for, what a parsed expression keeps after its function table is gone, and very deep or
 * long texts.
 */
#include "data/Expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "data/Convert.h"

namespace data {
namespace {

// The variables the tables below read.
const std::map<std::string, Value, std::less<>>& Variables() {
    // Some names exist to test the ways of writing a name: "true" is hidden by the literal and
    // reached as \true, "a b" needs a backslash, "x]y" an escaped bracket. The map is never
    // deleted, so references to it hold until the process ends.
    static const auto* variables = new std::map<std::string, Value, std::less<>>{
        {"a", true},
        {"b", false},
        {"c", true},
        {"n", 5},
        {"x", 2.5},
        {"i8", std::int8_t{-3}},
        {"u64max", std::numeric_limits<std::uint64_t>::max()},
        {"nan", std::nan("")},
        {"r", Rational(1, 3)},
        {"name", "Kestrel"},
        {"nul", Value()},
        {"a.b", "dotted"},
        {"Title.Font.Family", "Arial"},
        {"Net amount", 7},
        {"true", 42},
        {"a b", "blank"},
        {"x]y", "bracket"},
        {"bad", Error("bad value")},
        {"t1", Time::Unix(1000, 0)},
        {"t2", Time::Unix(2000, 0)},
    };
    return *variables;
}

Result<Value> Lookup(std::string_view name) {
    const auto& variables = Variables();
    auto it = variables.find(name);
    // The message carries no position. The evaluation error table expects it back word for word,
    // which shows that Evaluate adds nothing to a lookup's error.
    if (it == variables.end()) return Fail("unknown variable \"", name, "\"");
    return it->second;
}

ExpressionFunctions Functions() {
    ExpressionFunctions functions;
    functions["sum"] = [](std::span<const Value> arguments) -> Result<Value> {
        // Starting at 0 makes sum() without arguments give 0.
        std::int64_t total = 0;
        for (const Value& v : arguments)
            total += AnyInt(v);
        return Value(total);
    };
    // The bar after every argument, the last included, makes their number and order visible in the
    // result, even for an empty text.
    functions["join"] = [](std::span<const Value> arguments) -> Result<Value> {
        std::string text;
        for (const Value& v : arguments)
            text += AnyString(v) + "|";
        return Value(text);
    };
    // Two ways to go wrong: fail returns a failed Result, while broken returns a successful Result
    // whose value is an error. Evaluation has to fail for both, with the function's own message.
    functions["fail"] = [](std::span<const Value>) -> Result<Value> { return Fail("fail failed"); };
    functions["broken"] = [](std::span<const Value>) -> Result<Value> {
        return Value(Error("broken value"));
    };
    return functions;
}

// The caller can't tell from the Result which step failed, so this suits tests that expect
// success.
Result<Value> Evaluate(std::string_view text) {
    auto parsed = ParseExpression(text, Functions());
    if (!parsed) return Fail(parsed.error());
    return parsed->Evaluate(Lookup);
}

struct ValueCase {
    std::string text;
    Value want;
};

TEST(Expression, Evaluates) {
    const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
    // Several rows pin down grouping. 2 - 3 - 4 is (2 - 3) - 4 = -5, where grouping from the right
    // would give 3, and a || b ? 1 : 2 tests the whole a || b. In b && 1 the right side isn't
    // reached, so its not being a flag does no harm. 9223372036854775808 is one above the int64
    // maximum and therefore reads as a floating-point number.
    const ValueCase cases[] = {
        // arithmetic, precedence and grouping
        {"1 + 2 * 3", std::int64_t{7}},
        {"(1 + 2) * 3", std::int64_t{9}},
        {"2 - 3 - 4", std::int64_t{-5}},
        {"7 / 2", 3.5},
        {"8 / 2", 4.0},
        {"7 % 3", std::int64_t{1}},
        {"-7 % 3", std::int64_t{-1}},
        {"7.5 % 2", 1.5},
        {"x * 2", 5.0},
        {"-n", std::int64_t{-5}},
        {"--n", std::int64_t{5}},
        {"-2 * 3", std::int64_t{-6}},
        {"2 * -3", std::int64_t{-6}},
        {"i8 * i8", std::int64_t{9}},
        {"1e3", 1000.0},
        {"2.5e-1", 0.25},
        {"9223372036854775807 + 0", maxInt},
        {"9223372036854775808", 9223372036854775808.0},
        {"u64max - u64max", std::int64_t{0}},
        // rationals stay exact with integers, become floating point with floats
        {"r + 1", Rational(4, 3)},
        {"r * 3 == 1", true},
        {"r / 2", Rational(1, 6)},
        {"-r", Rational(-1, 3)},
        {"r + 0.5", 1.0 / 3 + 0.5},
        // comparisons across number kinds, texts and times
        {"n > 3", true},
        {"n >= 5", true},
        {"n < 5", false},
        {"x <= 2.5", true},
        {"n == 5.0", true},
        {"n != 5", false},
        {"i8 == -3", true},
        {"u64max > 9223372036854775807", true},
        {"u64max == 18446744073709551615.0", false},  // the float is 2^64
        {"u64max < 18446744073709551615.0", true},
        {"9007199254740993 > 9007199254740992.0", true},  // exact beyond 2^53
        {"r < 0.34", true},
        {"r > 0.33", true},
        {"r == 1 / 3", false},   // the quotient is a rounded float
        {"nan == nan", true},    // as Compare: not-a-number equals itself...
        {"nan < -1e300", true},  // ...and sorts before every number
        {"r > nan", true},
        {"'abc' < 'abd'", true},
        {"\"b\" > 'a'", true},
        {"'B' < 'a'", true},  // byte-wise
        {"t1 < t2", true},
        {"t1 == t1", true},
        // equality of different kinds is false, never an error
        {"null == nul", true},
        {"nul == 0", false},
        {"'1' == 1", false},
        {"true == 1", false},
        {"a != 'true'", true},
        // texts
        {"name + ' ' + n", "Kestrel 5"},
        {"1 + 'a'", "1a"},
        {"x + 'a'", "2.5a"},
        {"a + '!'", "true!"},
        {"'a\\'b'", "a'b"},
        {"\"say \\\"hi\\\"\"", "say \"hi\""},
        {"'tab\\there\\n'", "tab\there\n"},
        {"'\\\\'", "\\"},
        {"'é' + \"ü\"", "éü"},
        // logic, short-circuit and choice
        {"!a", false},
        {"!!a", true},
        {"a && b", false},
        {"a || b", true},
        {"a && (b || c) && n > 3", true},
        {"b || b || c", true},
        {"!b && a == true", true},
        {"b && undefined", false},
        {"a || undefined", true},
        {"b && 1", false},
        {"a ? 'yes' : 'no'", "yes"},
        {"b ? 1 : c ? 2 : 3", std::int64_t{2}},
        {"a ? b ? 1 : 2 : 3", std::int64_t{2}},
        {"b ? undefined : 4", std::int64_t{4}},
        {"a || b ? 1 : 2", std::int64_t{1}},
        {"(a ? 1 : 2) + 1", std::int64_t{2}},
        // names
        {"a\\.b", "dotted"},
        {"a.b", "dotted"},
        {"Title.Font.Family", "Arial"},
        {"[Net amount] * 2", std::int64_t{14}},
        {"[x\\]y]", "bracket"},
        {"a\\ b", "blank"},
        {"\\true", 42},
        {"true", true},
        {"null", Value()},
        {"nul", Value()},
        // functions
        {"sum(1, 2, 3)", std::int64_t{6}},
        {"sum()", std::int64_t{0}},
        {"sum (n, sum(1, 2)) * 2", std::int64_t{16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = Evaluate(c.text);
        // Has to be an ASSERT, because the next line dereferences the result. It ends the whole
        // test at the first text that fails, while a wrong value below lets the remaining rows
        // run.
        ASSERT_TRUE(got) << got.error().Text();
        EXPECT_EQ(*got, c.want) << got->TypeName() << " " << AnyString(*got);
    }
}

TEST(Expression, FunctionsGetTheirArgumentsInOrder) {
    // The inner join() gives an empty text, which still gets its own bar: "x|", "5|", "-1|" and
    // "|" make "x|5|-1||".
    EXPECT_EQ(*Evaluate("join(a ? 'x' : 'y', n, -1, join())"), Value("x|5|-1||"));
    // The inner call gives "1|2|" and the outer one appends its bar to that, hence the two bars in
    // the middle.
    EXPECT_EQ(*Evaluate("join(join(1, 2), 3)"), Value("1|2||3|"));
}

struct ErrorCase {
    std::string text;
    std::string message;
};

TEST(Expression, SyntaxErrorsNameThePosition) {
    // Positions count from 1, and a value missing at the end is placed one past the text: "1 +"
    // has 3 characters and reports 4. An unclosed call is reported where the function's name
    // starts, so "sum(1" gives 1 and not 4. A bare name before a parenthesis is taken for a
    // function even across a blank, while a bracketed name stays a variable. In the last row é and
    // € take 5 bytes but count as 2 characters, so the parenthesis is at 8.
    const ErrorCase cases[] = {
        {"", "empty expression"},
        {"   ", "empty expression"},
        {"1 +", "missing value at position 4"},
        {"(1", "\"(\" without its \")\" at position 1"},
        {"sum(1", "\"(\" without its \")\" at position 1"},
        {"1)", "unexpected \")\" at position 2"},
        {"(1))", "unexpected \")\" at position 4"},
        {"1 2", "expected an operator, found \"2\" at position 3"},
        {"n (1)", "unknown function \"n\" at position 1"},
        {"[n] (1)", "expected an operator, found \"(\" at position 5"},
        {"a b", "expected an operator, found \"b\" at position 3"},
        {"2x", "expected an operator, found \"x\" at position 2"},
        {"* 2", "expected a value, found \"*\" at position 1"},
        {"+2", "expected a value, found \"+\" at position 1"},
        {"1 + )", "expected a value, found \")\" at position 5"},
        {"a !b", "expected an operator, found \"!\" at position 3"},
        {"a ? b", "\"?\" without its \":\" at position 3"},
        {"(a ? b) : c", "\"?\" without its \":\" at position 4"},
        {"a : b", "\":\" without its \"?\" at position 3"},
        {"a ? b : c : d", "\":\" without its \"?\" at position 11"},
        {"'abc", "unterminated text at position 1"},
        {"'abc\\'", "unterminated text at position 1"},
        {"n + \"x", "unterminated text at position 5"},
        {"[abc", "unterminated name in brackets at position 1"},
        {"[]", "empty name in brackets at position 1"},
        {"a\\", "a name ends in a backslash at position 2"},
        {"f(1)", "unknown function \"f\" at position 1"},
        {"n + f ()", "unknown function \"f\" at position 5"},
        {"1 = 2", "unexpected \"=\" at position 3"},
        {"a & b", "unexpected \"&\" at position 3"},
        {"a # b", "unexpected \"#\" at position 3"},
        {"a.", "unexpected \".\" at position 2"},
        {".5", "unexpected \".\" at position 1"},
        {"1e999", "number out of range at position 1"},
        {"sum(1,)", "expected a value, found \")\" at position 7"},
        {"sum(,1)", "expected a value, found \",\" at position 5"},
        {"(1, 2)", "unexpected \",\" at position 3"},
        {"1, 2", "unexpected \",\" at position 2"},
        {"\x01", "unexpected control character 0x01 at position 1"},
        // positions count characters, not bytes
        {"'é€' + )", "expected a value, found \")\" at position 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseExpression(c.text, Functions());
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().Message(), c.message);
    }
}

TEST(Expression, EvaluationErrorsNameThePosition) {
    // Positions are those of the operator, not of an operand. Integer results must fit int64:
    // u64max + 0 overflows although the operand itself is valid, whereas u64max - u64max passes in
    // the table of values. In the row with two minus signs the parentheses reach the int64
    // minimum, -9223372036854775808, and the outer minus at position 1 fails because its positive
    // counterpart doesn't fit.
    const ErrorCase cases[] = {
        {"a + 1", "can't apply \"+\" to bool and int64 at position 3"},
        {"'a' + nul", "can't apply \"+\" to string and null at position 5"},
        {"n - 'a'", "can't apply \"-\" to int32 and string at position 3"},
        {"r % 2", "can't apply \"%\" to rational and int64 at position 3"},
        {"-name", "can't apply \"-\" to string at position 1"},
        {"!n", "\"!\" needs a flag, not int32 at position 1"},
        {"n && a", "\"&&\" needs a flag, not int32 at position 3"},
        {"a && n", "\"&&\" needs a flag, not int32 at position 3"},
        {"b || nul", "\"||\" needs a flag, not null at position 3"},
        {"n ? 1 : 2", "\"?\" needs a flag, not int32 at position 3"},
        {"1 / 0", "division by zero at position 3"},
        {"n % 0", "division by zero at position 3"},
        {"1.5 % 0.0", "division by zero at position 5"},
        {"r / 0", "division by zero at position 3"},
        {"9223372036854775807 + 1", "integer overflow at position 21"},
        {"-(-9223372036854775807 - 1)", "integer overflow at position 1"},
        {"u64max * 2", "integer overflow at position 8"},
        {"u64max + 0", "integer overflow at position 8"},
        {"n < 'a'", "can't compare int32 and string with \"<\" at position 3"},
        {"a >= b", "can't compare bool and bool with \">=\" at position 3"},
        {"nul < 1", "can't compare null and int64 with \"<\" at position 5"},
        // errors of the lookup and of functions pass through unchanged
        {"a && missing", "unknown variable \"missing\""},
        {"fail()", "fail failed"},
        {"sum(1, fail())", "fail failed"},
        // a value that is an error fails the evaluation
        {"bad == 1", "bad value"},
        {"broken()", "broken value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseExpression(c.text, Functions());
        // Parsing has to succeed, which proves that the error checked below comes from evaluation,
        // even for mismatched kinds and a constant division by zero.
        ASSERT_TRUE(parsed) << parsed.error().Text();
        auto got = parsed->Evaluate(Lookup);
        ASSERT_FALSE(got) << AnyString(*got);
        EXPECT_EQ(got.error().Message(), c.message);
    }
}

// The tokens as "kind value" lines.
std::vector<std::string> TokenLines(std::string_view text) {
    auto parsed = ParseExpression(text, Functions());
    // A rejected text becomes a single line, so the token table can hold expected errors beside
    // expected tokens.
    if (!parsed) return {"error: " + parsed.error().Message()};
    std::vector<std::string> lines;
    for (const auto& token : parsed->Tokens()) {
        lines.push_back(std::string(ExpressionTokenKindName(token.kind)) + " " +
                        AnyString(token.value));
    }
    return lines;
}

TEST(Expression, ListsItsTokens) {
    using Lines = std::vector<std::string>;
    // Tokens come in the order of the text, not of evaluation. A minus is an operator after a
    // value and a prefix where a value is expected, and it stays apart from the number: -1.5 lists
    // as "prefix -" and "number 1.5". Names appear with their escapes and brackets removed. In the
    // last row the doubled quote isn't an escape: the first text ends there and a second one
    // starts at position 5.
    const struct {
        std::string text;
        Lines want;
    } cases[] = {
        {"cb1\\.Checked && !sum(x, 'a') || n >= -1.5",
         {"variable cb1.Checked", "operator &&", "prefix !", "function sum", "open (", "variable x",
          "comma ,", "text a", "close )", "operator ||", "variable n", "operator >=", "prefix -",
          "number 1.5"}},
        {"1-2 - -3", {"number 1", "operator -", "number 2", "operator -", "prefix -", "number 3"}},
        {"a ? null : false",
         {"variable a", "operator ?", "null <nil>", "operator :", "flag false"}},
        {"(n) % 2 != 0",
         {"open (", "variable n", "close )", "operator %", "number 2", "operator !=", "number 0"}},
        // a backslash makes the next character part of the name, whatever it is
        {"a\\.b", {"variable a.b"}},
        {"a\\ b", {"variable a b"}},
        {"a\\\\b", {"variable a\\b"}},
        {"a\\(b\\)", {"variable a(b)"}},
        {"\\true", {"variable true"}},
        {"\\1x", {"variable 1x"}},
        {"Title.Font.Family", {"variable Title.Font.Family"}},
        {"[x\\]y] + [a.b]", {"variable x]y", "operator +", "variable a.b"}},
        {"_x1 + ü", {"variable _x1", "operator +", "variable ü"}},
        {"'it''s'", {"error: expected an operator, found \"'s'\" at position 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TokenLines(c.text), c.want);
    }
}

TEST(Expression, TokensKeepTheirOffsetsAndValues) {
    // The two blanks after n tell real offsets from guessed ones: n is at 0, >= at 3 and 10 at 6.
    // Offsets count from 0, while positions in error messages count from 1.
    auto parsed = ParseExpression("n  >= 10", {});
    ASSERT_TRUE(parsed);
    const auto& tokens = parsed->Tokens();
    // An ASSERT, since the lines below index the three tokens.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].offset, 0u);
    EXPECT_EQ(tokens[1].offset, 3u);
    EXPECT_EQ(tokens[2].offset, 6u);
    EXPECT_EQ(tokens[2].value, Value(std::int64_t{10}));
    EXPECT_EQ(parsed->Text(), "n  >= 10");
}

TEST(Expression, LooksUpVariablesWhenReachedAndEveryTime) {
    // The same variable stands in two comparisons, so the list of asked names shows both
    // short-circuiting and whether an answer is reused.
    auto parsed = ParseExpression("a\\.b == 'x' || a\\.b == 'y' || c", {});
    ASSERT_TRUE(parsed);
    std::vector<std::string> asked;
    Value current = "x";
    // Captures by reference: changing current between evaluations changes the next answer, and
    // asked keeps growing across them.
    const ExpressionLookup lookup = [&](std::string_view name) -> Result<Value> {
        asked.emplace_back(name);
        return name == "c" ? Value(false) : current;
    };
    EXPECT_EQ(*parsed->Evaluate(lookup), Value(true));
    // With "x" the first comparison is already true, so neither the second a.b nor c is asked for.
    EXPECT_EQ(asked, std::vector<std::string>{"a.b"});
    current = "z";
    EXPECT_EQ(*parsed->Evaluate(lookup), Value(false));
    // With "z" both comparisons fail. The second evaluation asks for a.b twice and then for c,
    // which it adds to the one name from the first.
    EXPECT_EQ(asked, (std::vector<std::string>{"a.b", "a.b", "a.b", "c"}));

    // A null lookup is accepted and fails at the first variable reached, with a position, unlike
    // errors that come from a lookup itself.
    auto noLookup = parsed->Evaluate(nullptr);
    ASSERT_FALSE(noLookup);
    EXPECT_EQ(noLookup.error().Message(), "no value for \"a.b\" at position 1");
}

TEST(Expression, KeepsItsFunctionsAfterTheTableIsGone) {
    // Declared outside the block so that it outlives the function table, which is destroyed at the
    // closing brace before anything is evaluated.
    Result<ParsedExpression> parsed = Fail("not parsed");
    {
        ExpressionFunctions functions;
        functions["twice"] = [](std::span<const Value> arguments) -> Result<Value> {
            // The number of arguments is the function's own concern: twice(1, 2) parses and fails
            // when called.
            if (arguments.size() != 1) return Fail("twice takes one argument");
            return Value(AnyInt(arguments[0]) * 2);
        };
        parsed = ParseExpression("twice(twice(n)) + twice(1, 2)", functions);
    }
    ASSERT_TRUE(parsed);
    // With n as 3 the left operand gives 6 and then 12, so the expected error can come only from
    // the call with two arguments. Reaching it means the kept function still runs.
    auto got = parsed->Evaluate([](std::string_view) -> Result<Value> { return Value(3); });
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Message(), "twice takes one argument");

    // Without the table the name is already rejected by the parser, so functions are resolved
    // there and not during evaluation.
    auto once = ParseExpression("twice(n)", {});
    ASSERT_FALSE(once);
    EXPECT_EQ(once.error().Message(), "unknown function \"twice\" at position 1");
}

// Depth costs heap memory only: these would overflow the stack of a recursive parser.
TEST(Expression, DeepNestingAndLongChains) {
    const std::size_t depth = 100'000;
    auto nested = Evaluate(std::string(depth, '(') + "n" + std::string(depth, ')'));
    ASSERT_TRUE(nested) << nested.error().Text();
    EXPECT_EQ(*nested, Value(5));

    std::string rightNested;
    for (std::size_t i = 0; i < depth; ++i)
        rightNested += "1 + (";
    rightNested += "0" + std::string(depth, ')');
    // Each level adds 1 to what its parenthesis gives, down to the innermost 0, so the result
    // equals the depth.
    EXPECT_EQ(*Evaluate(rightNested), Value(std::int64_t{depth}));

    std::string choices;
    for (std::size_t i = 0; i < depth; ++i)
        choices += "b ? 0 : ";
    // b is false, so each choice passes on to the next one and the final 7 is reached after
    // 100,000 of them.
    EXPECT_EQ(*Evaluate(choices + "7"), Value(std::int64_t{7}));

    std::string calls;
    for (std::size_t i = 0; i < depth; ++i)
        calls += "sum(1, ";
    // Each call adds its 1 to the result of the call inside it, so the total again equals the
    // depth.
    EXPECT_EQ(*Evaluate(calls + "0" + std::string(depth, ')')), Value(std::int64_t{depth}));

    const std::size_t chain = 1'000'000;
    std::string sum = "0";
    for (std::size_t i = 0; i < chain; ++i)
        sum += "+1";
    // No parentheses here: this chain tests length rather than nesting, and a lost or repeated
    // link would change the sum.
    EXPECT_EQ(*Evaluate(sum), Value(std::int64_t{chain}));

    // A million negations cancel out in pairs and give back a, which is true.
    EXPECT_EQ(*Evaluate(std::string(chain, '!') + "a"), Value(true));
    // One more than the even depth makes the number of minus signs odd, so the sign must flip; an
    // even number would give 1.
    EXPECT_EQ(*Evaluate(std::string(depth + 1, '-') + "1"), Value(std::int64_t{-1}));

    std::string ands = "a";
    for (std::size_t i = 0; i < depth; ++i)
        ands += "&&a";
    // a is true, so no link can cut the chain short and the evaluation has to go through to the
    // end.
    EXPECT_EQ(*Evaluate(ands), Value(true));

    std::string joined = "''";
    for (std::size_t i = 0; i < chain; ++i)
        joined += "+'x'";
    auto text = Evaluate(joined);
    ASSERT_TRUE(text);
    // Each of the million links appends one character to the empty text, so the size counts the
    // links.
    EXPECT_EQ(text->If<std::string>()->size(), chain);

    auto open = ParseExpression(std::string(depth, '(') + "1");
    ASSERT_FALSE(open);
    // Of the 100,000 open parentheses the error names the last one, the innermost, and not the
    // first.
    EXPECT_EQ(open.error().Message(), "\"(\" without its \")\" at position 100000");
}

}  // namespace
}  // namespace data
