/*
 * Pins down what the calculator writes for a line, which variables it keeps, how it cuts a line
 * into tokens and what its functions return. Most cases send one line through a fresh calculator
 * and compare the text, since a failing line leaves its error there too. The variable test keeps
 * one calculator over several runs, because it checks the state that survives between them. The
 * token test and the random-range test call the helpers directly, without a calculator.
 */
#include "data/Calculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace data {
namespace {

// Runs the lines through a fresh calculator and returns the outputs.
std::vector<std::string> Outputs(const std::vector<std::string>& lines) {
    // The status can be dropped because a failing line leaves its error text in Output, where the
    // cases look for it.
    Calculator c;
    (void)c.Run(lines);
    return c.Output;
}

// The output of one line in a fresh calculator, or its error text.
std::string OutputOfLine(const std::string& line) {
    // front() needs at least one entry; a run fills one output for each input line, even for a
    // failing one.
    return Outputs({line}).front();
}

// A line with just "=" adds up the results above it, back to the nearest blank line or earlier
// sum.
TEST(Calculator, SumLines) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Outputs({"10", "20", "="}), (V{"10", "20", "30"}));
    EXPECT_EQ(Outputs({"10", "", "20", "="}), (V{"10", "", "20", "20"}));
    // With nothing to add the sum is zero, and zero is written "0.000000", although other whole
    // results carry no decimals.
    EXPECT_EQ(Outputs({"="}), (V{"0.000000"}));
    // The second sum is 4, not 7 or 10: the first "=" closes its block, and neither its terms nor
    // its total count again.
    EXPECT_EQ(Outputs({"1", "2", "=", "4", "="}), (V{"1", "2", "3", "4", "4"}));
    EXPECT_EQ(Outputs({"5", " ="}), (V{"5", "0.000000"}));  // a lone operator, no sum line
}

// The values show how tightly things bind. A sign joins its number before the operators apply, so
// -2^2 is (-2)^2 = 4; powers group to the right, so 2^3^2 is 2^9 = 512; a comparison binds tighter
// than a sum, so 1 + 2 < 3 is 1 + 1 = 2.
TEST(Calculator, Lines) {
    // A missing right operand depends on the operator: "5^" and "9\" take 2, giving 25 and 3,
    // while "5 +" adds nothing. Values side by side without an operator yield the last one, so
    // "2(3)" is 3, but a number written directly against a name multiplies, as in "3Pi".
    struct Case {
        const char* line;
        const char* want;
    } cases[] = {
        {"1 000 000 + 1", "1000001"},
        {"1,5", "? \",\""},
        {"-3 * 5", "-15"},
        {"3 * -5 + 2", "-13"},
        {"5 - -3", "8"},
        {"1e5", "100000"},
        {"1e-5", "? \"e\""},
        {"(1+2)*(3+4)", "21"},
        {"(1, 2, 3)", "6"},
        {"max(1, 2, 3)", "3"},
        {"9\\", "3"},
        {"5^", "25"},
        {"0", "0.000000"},
        {"1/3", "0.3333333333333333"},
        {"1/0", "+Inf"},
        {"-1/0", "-Inf"},
        {"0/0", "NaN"},
        {"2 ^ foo", "? \"foo\""},
        {"-2^2", "4"},
        {"2^3^2", "512"},
        {"1 + 2 < 3", "2"},
        {"5 +", "5"},
        {"2 x", "0.000000"},
        {"2 Pi", "0.000000"},
        {"2(3)", "3"},
        {"3Pi", "9.42477796076938"},
        {"7 % 3", "1"},
        {"-7 % 3", "-1"},
        {"5 % 0", "NaN"},
        {"1 < 2", "1"},
        {"2 <= 1", "0.000000"},
        {"2 == 2", "1"},
        {"2 != 2", "0.000000"},
        {"0.1 + 0.2", "0.30000000000000004"},
        {"1e7", "10000000"},
        {"Pi", "3.141592653589793"},
        {"sin(rad(90))", "1"},
        {"max(1, 2,", "? missing \")\""},
        {"max(1, 2", "? missing \")\""},
        {"max(1, [2)", "? found \")\", expected \"]\""},
        {"max(1, 2))", "? \")\""},
        {"&", "0.000000"},
        {"1 & 2", "? \"&\""},
        {"1 \xc3\xa9 2", "? \"\xa9\""},  // the right operand fails first
        {"SQRT(4)", "SQRT() unknown function"},
        {"= 5", "? \"\""},
        {"1 2 = 5", "? \"12\""},
        {"3 = 5", "? \"3\""},
        {"a b = 5", "? \"a b\""},
        {"- 4", "-4"},
        {"()", "0.000000"},
        {"rand()", "0.000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputOfLine(c.line), c.want) << c.line;
}

// The faults mended in the engine: an exponent of 0, exclusive or, the factorial and group
// values too small for six decimals.
TEST(Calculator, MathematicallyRight) {
    // xor is 1 for an odd number of non-zero arguments, so xor(1, 1, 1) is 1 and nxor(0, 2) is 0.
    // fac wants a whole number from 0 up and otherwise gives NaN; 171! exceeds the largest double,
    // hence +Inf. A group value cut to six decimals would turn (1/1000000000) * 1000000000 into 0
    // instead of 1.
    struct Case {
        const char* line;
        const char* want;
    } cases[] = {
        {"5^0", "1"},
        {"0^0", "1"},
        {"xor(1, 1)", "0.000000"},
        {"xor(1, 0)", "1"},
        {"xor(1, 1, 1)", "1"},
        {"nxor(1, 1)", "1"},
        {"nxor(0, 2)", "0.000000"},
        {"fac(3)", "6"},
        {"fac(0)", "1"},
        {"fac(10)", "3628800"},
        {"fac(-1)", "NaN"},
        {"fac(2.5)", "NaN"},
        {"fac(171)", "+Inf"},
        {"(1/1000000000) * 1000000000", "1"},
        {"(0.000000001) * 1000000000", "1"},
        {"sqrt(0.000000000000000001) * 1000000000", "1"},
        {"(1/0) + 1", "+Inf"},
        {"(0/0) + 1", "NaN"},
        {"2 * (0 - 1/0)", "-Inf"},
        {"1 + 2 * - (3)", "-5"},
        // A sign after a closing bracket is an operator.
        {"(1+2) - 3", "0.000000"},
        {"(1+2) + 3", "6"},
        {"sqrt(16) + 1", "5"},
        {"max(1, 2) -1", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputOfLine(c.line), c.want) << c.line;
}

TEST(Calculator, VariablesAndAssignments) {
    // Each Run below builds on the Memory left by the ones before it, so moving a block changes
    // the values expected after it.
    Calculator c;
    using V = std::vector<std::string>;
    // "_" stands for the previous result: after x becomes 6, "_ * 2" is 12. Then "2x" is 2 * 6 =
    // 12 and "- x" is -6, which is what "_" holds at the end.
    ASSERT_TRUE(c.Run({"x = 5", "x += 1", "_ * 2", "2x", "- x"}).has_value());
    EXPECT_EQ(c.Output, (V{"5", "6", "12", "12", "-6"}));
    EXPECT_EQ(c.Memory["x"], 6);
    EXPECT_EQ(c.Memory["_"], -6);

    // Variables outlive the run.
    ASSERT_TRUE(c.Run({"x += 1 + 2"}).has_value());
    EXPECT_EQ(c.Output, V{"9"});  // (x += 1) + 2
    // The assignment stores 6 + 1 = 7 before the rest of the line is added, so the variable and
    // the shown 9 differ.
    EXPECT_EQ(c.Memory["x"], 7);

    // A variable hides a constant of the same name.
    ASSERT_TRUE(c.Run({"Pi = 3", "Pi * 2"}).has_value());
    EXPECT_EQ(c.Output[1], "6");

    // The second line fails because z has no value yet, and the run stops there: y keeps the 1
    // already stored, and the third line is left with an empty output.
    auto failed = c.Run({"y = 1", "z += 1", "y + 1"});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().Message(), "? \"z\"");
    EXPECT_EQ(c.Output, (V{"1", "? \"z\"", ""}));
    EXPECT_EQ(c.Memory["y"], 1);
    // count leaves Memory as it is, whereas the [] of a standard map would insert the missing
    // name.
    EXPECT_EQ(c.Memory.count("z"), 0u);

    // Compound assignments of every kind; a left side that is no single name stores nothing.
    ASSERT_TRUE(c.Run({"a = 10", "a -= 4", "a *= 3", "a /= 2", "a %= 5", "(a) += 1"}).has_value());
    // 10 - 4 = 6, 6 * 3 = 18, 18 / 2 = 9 and 9 % 5 = 4; the last line shows 4 + 1 = 5 while a
    // stays 4.
    EXPECT_EQ(c.Output, (V{"10", "6", "18", "9", "4", "5"}));
    EXPECT_EQ(c.Memory["a"], 4);
}

// A line nested far too deep fails instead of exhausting the stack; ordinary depths work.
TEST(Calculator, DeepNesting) {
    // Each "^" nests its right side one level deeper, so 300 of them count as deep without a
    // single bracket.
    std::string chain, groups, closing;
    for (int i = 0; i < 300; ++i)
        chain += "1^";
    EXPECT_EQ(OutputOfLine(chain + "1"), "? expression too deep");
    for (int i = 0; i < 64; ++i) {
        groups += "(";
        closing += ")";
    }
    EXPECT_EQ(OutputOfLine(groups + "2" + closing + " * 3"), "6");
    // Five times 64 gives 320 open brackets, which is past the limit, while the 64 above are
    // within it.
    const std::string deep = groups + groups + groups + groups + groups;
    const std::string deepClosing = closing + closing + closing + closing + closing;
    EXPECT_EQ(OutputOfLine(deep + "2" + deepClosing), "? expression too deep");
    std::string sum = "1";
    for (int i = 0; i < 2000; ++i)
        sum += " + 1";
    EXPECT_EQ(OutputOfLine(sum), "2001");  // a long flat line is no deep one
}

// Depth costs no copies of the line: a pasted line of many brackets answers at once.
TEST(Calculator, ManyNestedBrackets) {
    EXPECT_EQ(OutputOfLine(std::string(100000, '(') + "1" + std::string(100000, ')')),
              "? expression too deep");
    // 255 levels still evaluate, and the trailing "+ 1" shows that reading goes on correctly
    // behind the outermost bracket.
    EXPECT_EQ(OutputOfLine(std::string(255, '(') + "1" + std::string(255, ')') + " + 1"), "2");
    // This line is also too deep, but the missing bracket is the error reported.
    EXPECT_EQ(OutputOfLine(std::string(100000, '(') + "1"), "? missing \")\"");
    std::string groups;
    for (int i = 0; i < 20000; ++i)
        groups += "(1) + ";
    // The digits after the last group join its value, so "(1 000) 000" is 1000000; the 20000
    // groups of 1 bring the total to 1020000.
    EXPECT_EQ(OutputOfLine(groups + "(1 000) 000"), "1020000");
}

TEST(Calculator, NewCalculatorRunsTheFormula) {
    // Both "\r\n" and "\n" end a line, and the formula is already run when the call returns;
    // Result holds the value of the last line.
    Calculator c = NewCalculator("Calculator", "10\r\n20\n=");
    EXPECT_EQ(c.Title, "Calculator");
    EXPECT_EQ(c.Output, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(c.Result, 30);
    EXPECT_TRUE(NewCalculator("x", "").Input.empty());
}

TEST(Calculator, Tokens) {
    using T = Tokens;
    // Letters, digits, points and underscores stay together, so "2x" and "12.5e3" are single
    // tokens here and are told apart in a later step.
    EXPECT_EQ(SplitTokens("2x+rate_2*12.5e3 (a,b)"),
              (T{"2x", "+", "rate_2", "*", "12.5e3", "(", "a", ",", "b", ")"}));
    EXPECT_EQ(SplitTokens("a\t<=\x01 b"), (T{"a", "<", "=", "b"}));
    // A minus joins the number after it at the start or behind an operator. Behind a value it
    // stays an operator, as in "5 - 3" below.
    EXPECT_EQ(JoinTokensSignWithNumber({"-", "3", "*", "-", "5", "-", "x"}),
              (T{"-3", "*", "-5", "-", "x"}));
    EXPECT_EQ(JoinTokensSignWithNumber({"5", "-", "3"}), (T{"5", "-", "3"}));
    EXPECT_EQ(JoinTokensSignWithNumber({"-"}), (T{"-"}));
    EXPECT_EQ(JoinTokensNumberWithNumber({"1", "000", "000", "+", "1"}), (T{"1000000", "+", "1"}));
    // The added brackets keep the product together inside a larger expression. A number with a
    // complete exponent stays whole, but "1e" has no exponent digits, so its "e" is taken as a
    // name.
    EXPECT_EQ(JoinTokensNumberMultiples({"2x", "2.5e3", "1e-5", "3Pi", "7"}),
              (T{"(", "2", "*", "x", ")", "2.5e3", "1e-5", "(", "3", "*", "Pi", ")", "7"}));
    EXPECT_EQ(JoinTokensNumberMultiples({"1e"}), (T{"(", "1", "*", "e", ")"}));
    EXPECT_TRUE(isOperatorToken("+"));
    EXPECT_TRUE(isOperatorToken("\xc3"));
    EXPECT_FALSE(isOperatorToken("-5"));
    EXPECT_FALSE(isOperatorToken("x"));
    EXPECT_FALSE(isOperatorToken(""));
    EXPECT_FALSE(isOperatorToken("\x01"));

    // Each call takes one argument, up to a comma or the closing bracket, and end tells which of
    // the two stopped it. The remainder is the input of the next call.
    auto scan = argumentFromTokens({"1", ",", "(", "2", ",", "3", ")", ")", "x"}, ")");
    ASSERT_TRUE(scan.has_value());
    EXPECT_EQ(scan->argument, T{"1"});
    EXPECT_FALSE(scan->end);
    scan = argumentFromTokens(scan->remainder, ")");
    ASSERT_TRUE(scan.has_value());
    // The comma inside the inner brackets does not split the argument, and those brackets stay
    // part of it.
    EXPECT_EQ(scan->argument, (T{"(", "2", ",", "3", ")"}));
    EXPECT_TRUE(scan->end);
    EXPECT_EQ(scan->remainder, T{"x"});
    EXPECT_EQ(argumentFromTokens({"]"}, ")").error().Message(), "? found \"]\", expected \"\"");
}

TEST(CalculatorFunctions, Library) {
    // A second argument of round, ceil and floor is the step: floor(-7, 5) is -10, the next
    // multiple of 5 downwards. select and index count from 1 and give 0 when nothing fits. len is
    // the distance divided by an optional step, (10 - 0) / 2 = 5, and never negative here.
    struct Case {
        const char* line;
        const char* want;
    } cases[] = {
        {"max(3)", "max() min 2 arguments"},
        {"pow(2)", "pow() needs 2 arguments"},
        {"len(1, 2, 3, 4)", "len() max 3 arguments"},
        {"rand(1, 2, 3, 4)", "rand() max 3 arguments"},
        {"round(2.5)", "3"},
        {"round(-2.5)", "-3"},
        {"round(7, 5)", "5"},
        {"ceil(7, 5)", "10"},
        {"floor(-7, 5)", "-10"},
        {"floor(1, 2, 3)", "floor() needs 1 arguments"},
        {"select(2, 10, 20, 30)", "20"},
        {"select(0, 10)", "0.000000"},
        {"select(2, 10)", "0.000000"},
        {"index(20, 10, 20, 30)", "2"},
        {"index(5, 1)", "0.000000"},
        {"and(1, 0)", "0.000000"},
        {"or(0, 0, 2)", "1"},
        {"nand(0, 0)", "1"},
        {"nand(1, 0)", "0.000000"},
        {"nor(1, 0)", "1"},
        {"not(0)", "1"},
        {"if(0, 1, 2)", "2"},
        {"in(5, 1, 5)", "1"},
        {"nin(5, 1, 5)", "0.000000"},
        {"len(2, 10)", "8"},
        {"len(0, 10, 2)", "5"},
        {"len(10, 2)", "0.000000"},
        {"sin(rad(90))", "1"},
        {"deg(Pi)", "180"},
        {"rot(Pi)", "0.5"},
        {"arot(0.5)", "3.141592653589793"},
        {"Sqrt(4)", "Sqrt() unknown function"},
        {"sqr(4)", "sqr() unknown function"},
        {"sqrt(-4)", "NaN"},
        {"eq(1, 1)", "1"},
        {"ne(0/0, 0/0)", "1"},
        {"lt(1, 0/0)", "0.000000"},
        {"nan(1/0)", "1"},
        {"count(0, 1, 2)", "2"},
        {"add(1, 2, 3)", "6"},
        {"sub(10, 1, 2)", "7"},
        {"mul(2, 3, 4)", "24"},
        {"div(24, 2, 3)", "4"},
        {"avg(1, 2, 3, 4)", "2.5"},
        {"min(4, 2, 8)", "2"},
        {"hypot(3, 4)", "5"},
        {"hypot(1, 2, 2)", "3"},
        {"abs(-2)", "2"},
        {"int(-2.9)", "-2"},
        {"square(3)", "9"},
        {"pow(2, 10)", "1024"},
        {"root(27, 3)", "3"},
        {"mod(-7, 3)", "-1"},
        {"exp2(3)", "8"},
        {"log10(1000)", "3"},
        {"log2(8)", "3"},
        {"acos(1)", "0.000000"},
        {"atan2(1, 1) * 4", "3.141592653589793"},
        {"rand(0)", "0.000000"},
        {"rand(1, 1.5, 1)", "NaN"},
        {"rand(5, 6, 1)", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputOfLine(c.line), c.want) << c.line;
}

TEST(CalculatorFunctions, RandomRanges) {
    // The draws are random, so the loop checks bounds on many of them instead of fixed values.
    for (int i = 0; i < 200; ++i) {
        const double r = CalculateFunction("rand", {10}).value;
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 10);
        // Start 1, step 3 and an excluded end of 10 leave (10 - 1) / 3 = 3 possible values.
        const double s = CalculateFunction("rand", {1, 10, 3}).value;  // 1, 4 or 7
        EXPECT_TRUE(s == 1 || s == 4 || s == 7) << s;
    }
    EXPECT_EQ(CalculateFunction("nope", {1}).value, 0);
    EXPECT_EQ(CalculateFunction("nand", {}).error->Message(), "nand() min 1 arguments");
}

}  // namespace
}  // namespace data
