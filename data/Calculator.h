#pragma once
// The line calculator: a text of several lines, one expression a line, gives one output line per
// input line. It knows numbers (digits may be grouped by blanks: 1 000 000), variables that
// outlive the line that set them, mathematical constants, the operators + - * / % ^ \ and
// comparisons, compound assignments, bracketed groups and the named functions of its function
// library. A line that holds a single "=" sums the lines above it. All numbers are 64-bit floating
// point.
//
// Binding is unusual and deliberate: a sign written in front of a number binds tightest (-2^2 is
// 4); then "+" binds loosest, then "-", then "*", then "/"; every other operator binds tighter
// than these four and groups to the right (2^3^2 is 512, 1 + 2 < 3 is 2).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace data {

using Tokens = std::vector<std::string>;
using CalculatorMemory = std::map<std::string, double>;

// The value of an evaluation and its error, if any. A failing evaluation still has the value it
// had reached.
struct Calculation {
    double value = 0;
    std::optional<Error> error;

    bool Ok() const { return !error.has_value(); }
};

class Calculator {
  public:
    std::string Title;
    std::vector<std::string> Input;
    // For each input line its result, the error text of the line that failed, or empty (a blank
    // line, or a line below the one that failed).
    std::vector<std::string> Output;
    // The value of the line evaluated last.
    double Result = 0;
    // The variables; kept from run to run. After every successful line "_" holds its value.
    CalculatorMemory Memory;

    // Evaluates the lines in order and returns the error of the first line that fails.
    Status Run(const std::vector<std::string>& input);
};

// A calculator with the given title that has run `formula` (split into lines) when it is not
// empty; a failing line shows in its Output.
Calculator NewCalculator(std::string title, std::string_view formula);

// Evaluates one token list against the variables, which assignments change.
Calculation Calculate(const Tokens& tokens, CalculatorMemory& values);

// The tokenizer: bytes of code 32 or below separate, a run of digits, '.', ASCII letters and '_'
// is one token, every other byte is a token by itself.
Tokens SplitTokens(std::string_view text);

// The three joining passes that run before a token list is evaluated, in this order: a sign in
// front of a number (at the start or after an operator) joins the number; adjacent numbers join
// (digit groups); a number with a suffix that is no exponent becomes an implicit product.
Tokens JoinTokensSignWithNumber(const Tokens& tokens);
Tokens JoinTokensNumberWithNumber(const Tokens& tokens);
Tokens JoinTokensNumberMultiples(const Tokens& tokens);

// Reads one argument of a bracketed group: the tokens up to the first "," or `endToken` outside
// nested brackets. Tokens that run out before either is an error (`? missing ")"`).
struct ArgumentScan {
    Tokens argument;
    Tokens remainder;
    bool end = false;  // the argument ended with `endToken`
};
Result<ArgumentScan> argumentFromTokens(const Tokens& tokens, std::string_view endToken);

// A non-empty token whose first byte is no control byte, '.', digit, ASCII letter or '_', and
// that is no signed number.
bool isOperatorToken(std::string_view token);

// The function library: the named function applied to already evaluated arguments. Unknown
// names and wrong argument counts are errors; numeric oddities are values (infinity, NaN).
Calculation CalculateFunction(std::string_view name, const std::vector<double>& values);

}  // namespace data
