#pragma once
// The expression evaluator behind the conditions and bindings of declarative window descriptions:
// a text such as `cb1\.Checked && (n > 3 || Name == "x")` is parsed once, with a table of named
// functions, and then evaluated as often as needed against a lookup that gives each variable's
// current value.
//
// Syntax, from the loosest binding to the tightest:
//
//   c ? a : b                 choice; groups to the right; c must be a flag
//   ||                        logical or, short-circuit; both sides flags
//   &&                        logical and, short-circuit; both sides flags
//   ==  !=                    equality
//   <  <=  >  >=              order
//   +  -                      sum, difference; + joins texts
//   *  /  %                   product, quotient, remainder
//   !  -                      not (of a flag), negation (of a number); prefix, group to the right
//
// Operands: numbers (`12`, `1.5`, `2e-3`), texts in single or double quotes (a backslash takes the
// next character as it is; \n, \t and \r are the control characters), `true`, `false`, `null`,
// variables, function calls `f(a, b)` of the functions given to the parser, and parentheses.
// A variable name starts with an ASCII letter, '_' or a non-ASCII character and goes on with
// those, digits and dots (`Title.Font.Family` is one name); a backslash makes the next character
// part of the name (`a\.b` is the name "a.b", `\true` the variable "true"); any text in square
// brackets is a name too (`[Net amount]`, with the same backslash rule).
//
// Values and types:
// - A number without '.' or exponent is an int64 (a float64 when it is too large), any other a
//   float64. Integers of every width, floating-point numbers and rationals all count as numbers.
// - + - * % of two integers give an int64 and fail on overflow; / always divides exactly: two
//   integers give a float64. A float operand makes the result a float64; a rational with integers
//   or rationals gives a rational (% on a rational fails). Division or remainder by zero fails.
// - + with a text on either side joins: the other side may be a text, number, flag, time or
//   rational, written as AnyString (data/Convert.h) writes it; null and errors can't be joined.
// - == and != never fail: numbers compare by value across widths and kinds, values of one other
//   kind as Compare (data/Value.h) orders them, values of different kinds are unequal.
//   Not-a-number equals itself and sorts before every other number, as in Compare.
// - < <= > >= order two numbers by value, two texts byte-wise, two times by instant; any other
//   pair fails.
// - && || ! and the condition of ?: take flags only; null is no flag.
//
// Parse errors and evaluation errors name the 1-based character position of the offending token.
// Errors from the lookup and from functions are passed through unchanged, and so is an error
// value that a variable or a function yields. Neither parsing nor evaluation recurses: depth of
// nesting costs heap memory only, and both take time linear in the text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Value.h"

namespace data {

// A function that expressions may call: the evaluated arguments in order give a value or fail.
using ExpressionFunction = std::function<Result<Value>(std::span<const Value> arguments)>;
using ExpressionFunctions = std::map<std::string, ExpressionFunction, std::less<>>;
// The values of the variables: a name (backslashes removed) gives its value or fails.
using ExpressionLookup = std::function<Result<Value>(std::string_view name)>;

enum class ExpressionTokenKind : std::uint8_t {
    Number,    // value: int64 or float64
    Text,      // value: the text without quotes and escapes
    Flag,      // true or false
    Null,      // null
    Variable,  // value: the variable's name as text, backslashes removed
    Function,  // value: the function's name as text
    Prefix,    // value: "!" or "-"
    Operator,  // value: the operator as written ("&&", "<=", "?", ":", ...)
    Open,      // "("
    Close,     // ")"
    Comma,     // ","
};

std::string_view ExpressionTokenKindName(ExpressionTokenKind kind);

struct ExpressionToken {
    ExpressionTokenKind kind = ExpressionTokenKind::Null;
    Value value;
    std::size_t offset = 0;  // byte offset of the token in the text
};

class ParsedExpression {
  public:
    // The text's tokens in order.
    const std::vector<ExpressionToken>& Tokens() const { return tokens_; }
    const std::string& Text() const { return text_; }

    // Evaluates the expression with the current values of its variables. A variable is looked
    // up each time it is reached; the right side of && and || and the branch of ?: not taken are
    // not evaluated.
    Result<Value> Evaluate(const ExpressionLookup& lookup) const;

    // One step of the postfix program the parser makes (the expression's tree in postfix order).
    struct Step {
        std::uint8_t code = 0;
        std::uint32_t operand = 0;    // constant, name or function index, or jump target
        std::uint32_t offset = 0;     // byte offset of the token it comes from
        std::uint32_t arguments = 0;  // of a function call
    };

  private:
    friend Result<ParsedExpression> ParseExpression(std::string_view, const ExpressionFunctions&);

    std::string text_;
    std::vector<ExpressionToken> tokens_;
    std::vector<Step> steps_;
    std::vector<Value> constants_;
    std::vector<std::string> names_;
    std::vector<ExpressionFunction> functions_;
};

// Parses `text`; function calls may name the entries of `functions` only (they are copied into
// the parsed expression). A syntax error fails with its position, e.g.
// `unexpected ")" at position 4`.
Result<ParsedExpression> ParseExpression(std::string_view text,
                                         const ExpressionFunctions& functions = {});

}  // namespace data
