#include "data/Calculator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

#include "data/Format.h"
#include "data/Strings.h"

namespace data {

namespace {

// Evaluation works on views of one token list; a list is copied only where resolving a group
// changes it, so the cost of a line does not grow with its depth times its length.
using TokenSpan = std::span<const std::string>;

// What is known of a token list before it is evaluated. All of it holds for every part that the
// evaluation cuts from the list, so a deep line is not searched again at every level.
struct Known {
    bool prepared = false;  // needs no joining
    bool noAssignment = false;
    bool noGroup = false;
    unsigned noSplit = 0;  // bit i: no token of the i-th splitting operator
};

Calculation Evaluate(TokenSpan tokens, CalculatorMemory& values, Known known);

bool IsCalcDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsCalcLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigitOrDot(char c) {
    return IsCalcDigit(c) || c == '.';
}
bool IsWordByte(char c) {
    return IsDigitOrDot(c) || IsCalcLetter(c) || c == '_';
}
bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool IsClosingBracket(std::string_view t) {
    return t == ")" || t == "]" || t == "}";
}

bool IsName(std::string_view t) {
    return !t.empty() && (IsCalcLetter(t[0]) || t[0] == '_');
}

bool IsSignedNumber(std::string_view t) {
    return t.size() >= 2 && (t[0] == '+' || t[0] == '-') && IsDigitOrDot(t[1]);
}

bool IsNumber(std::string_view t) {
    return !t.empty() && (IsDigitOrDot(t[0]) || IsSignedNumber(t));
}

Error Unknown(std::string_view text) {
    return Error("? \"" + std::string(text) + "\"");
}

Calculation Failed(Error error, double value = 0) {
    return {value, std::move(error)};
}

struct Constant {
    const char* name;
    double value;
};
constexpr Constant kConstants[] = {
    {"E", 2.718281828459045},       {"Pi", 3.141592653589793},      {"Phi", 1.618033988749895},
    {"Ln2", 0.6931471805599453},    {"Ln10", 2.302585092994046},    {"Log2E", 1.4426950408889634},
    {"Log10E", 0.4342944819032518}, {"Sqrt2", 1.4142135623730951},  {"SqrtE", 1.6487212707001282},
    {"SqrtPi", 1.772453850905516},  {"SqrtPhi", 1.272019649514069},
};

// A resolved group goes back into the token list as a number token. Its text must read back as
// exactly the same value: a finite value is written as its shortest exact fixed-point text (so a
// small value does not become 0), an infinity as a number beyond the range, and not-a-number as a
// marker that no typed text can produce (the tokenizer drops control bytes).
constexpr char kNaNMarker = '\x01';

std::string GroupToken(double value) {
    if (std::isnan(value)) return std::string("0e0") + kNaNMarker;
    if (std::isinf(value)) return value > 0 ? "1e999" : "-1e999";
    return ShortestFloatText(value);
}

// A number token read as a decimal 64-bit number; no number gives 0, a number beyond the range
// an infinity.
double ParseCalcNumber(std::string_view text) {
    if (!text.empty() && text.back() == kNaNMarker) return std::nan("");
    std::string_view digits = text;
    if (digits.size() >= 2 && digits[0] == '+' && IsDigitOrDot(digits[1])) digits.remove_prefix(1);
    if (digits.empty() || !(IsDigitOrDot(digits[0]) || digits[0] == '-')) return 0;
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end != digits.data() + digits.size()) return 0;
    if (ec == std::errc::result_out_of_range) {
        const std::string copy(digits);
        return std::strtod(copy.c_str(), nullptr);  // an infinity, or 0 on underflow
    }
    return ec == std::errc() ? value : 0;
}

Calculation Leaf(const std::string& token, const CalculatorMemory& values) {
    if (IsName(token)) {
        if (auto it = values.find(token); it != values.end()) return {it->second, {}};
        for (const auto& c : kConstants) {
            if (token == c.name) return {c.value, {}};
        }
        return Failed(Unknown(token));
    }
    if (isOperatorToken(token)) return {0, {}};
    return {ParseCalcNumber(token), {}};
}

bool IsOperatorPair(const std::string& first, const std::string& second) {
    static constexpr std::string_view kPairs[] = {
        "+=", "-=", "*=", "/=", "%=", "==", "!=", "<=", ">="};
    if (first.size() != 1 || second.size() != 1) return false;
    const char pair[2] = {first[0], second[0]};
    for (auto p : kPairs) {
        if (std::string_view(pair, 2) == p) return true;
    }
    return false;
}

Tokens MergeTwoByteOperators(const Tokens& tokens) {
    Tokens out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i + 1 < tokens.size() && IsOperatorPair(tokens[i], tokens[i + 1])) {
            out.push_back(tokens[i] + tokens[i + 1]);
            ++i;
            continue;
        }
        out.push_back(tokens[i]);
    }
    return out;
}

// The four splitting operators, loosest first.
std::optional<Calculation> SplitAndCombine(TokenSpan tokens, CalculatorMemory& values,
                                           Known& known) {
    static constexpr const char* kSplitting[] = {"+", "-", "*", "/"};
    for (unsigned index = 0; index < std::size(kSplitting); ++index) {
        const char* op = kSplitting[index];
        const unsigned bit = 1u << index;
        if (known.noSplit & bit) continue;
        if (std::find(tokens.begin(), tokens.end(), op) == tokens.end()) {
            known.noSplit |= bit;
            continue;
        }
        std::vector<TokenSpan> parts;
        size_t start = 0;
        for (size_t i = 0; i <= tokens.size(); ++i) {
            if (i == tokens.size() || tokens[i] == op) {
                parts.push_back(tokens.subspan(start, i - start));
                start = i + 1;
            }
        }
        if (parts.back().empty()) parts.pop_back();  // nothing after the last occurrence
        if (parts.size() < 2) continue;
        double result = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            Known partKnown = known;
            partKnown.noSplit |= bit;
            Calculation part = Evaluate(parts[i], values, partKnown);
            if (!part.Ok()) return part;
            const double v = part.value;
            if (i == 0) {
                result = v;
            } else if (*op == '+') {
                result += v;
            } else if (*op == '-') {
                result -= v;
            } else if (*op == '*') {
                result *= v;
            } else {
                result /= v;
            }
        }
        return Calculation{result, {}};
    }
    return std::nullopt;
}

Calculation ApplyOperator(TokenSpan tokens, size_t at, CalculatorMemory& values,
                          const Known& known) {
    const TokenSpan leftTokens = tokens.first(at);
    const TokenSpan rightTokens = tokens.subspan(at + 1);
    Calculation left = Evaluate(leftTokens, values, known);
    if (!left.Ok()) return left;
    Calculation right = Evaluate(rightTokens, values, known);
    if (!right.Ok()) return right;
    const double l = left.value, r = right.value;
    const std::string& op = tokens[at];
    const bool targeted = at == 1 && IsName(tokens[0]);

    auto store = [&](double v) {
        if (targeted) values[tokens[0]] = v;
        return Calculation{v, {}};
    };
    if (op == "+") return {l + r, {}};
    if (op == "-") return {l - r, {}};
    if (op == "*") return {l * r, {}};
    if (op == "/") return {l / r, {}};
    if (op == "%") return {std::fmod(l, r), {}};
    // A missing exponent squares; an exponent of 0 gives 1, as it should.
    if (op == "^") return {std::pow(l, rightTokens.empty() ? 2.0 : r), {}};
    if (op == "\\") return {std::pow(l, 1.0 / (rightTokens.empty() || r == 0 ? 2.0 : r)), {}};
    if (op == "<") return {l < r ? 1.0 : 0.0, {}};
    if (op == ">") return {l > r ? 1.0 : 0.0, {}};
    if (op == "<=") return {l <= r ? 1.0 : 0.0, {}};
    if (op == ">=") return {l >= r ? 1.0 : 0.0, {}};
    if (op == "==") return {l == r ? 1.0 : 0.0, {}};
    if (op == "!=") return {l == r ? 0.0 : 1.0, {}};
    if (op == "+=") return store(l + r);
    if (op == "-=") return store(l - r);
    if (op == "*=") return store(l * r);
    if (op == "/=") return store(l / r);
    if (op == "%=") return store(std::fmod(l, r));
    return Failed(Unknown(op));
}

// The nesting depth of evaluations on this thread.
thread_local int evaluationDepth = 0;
constexpr int kMaxCalcDepth = 256;

class DepthGuard {
  public:
    DepthGuard() { ++evaluationDepth; }
    ~DepthGuard() { --evaluationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool TooDeep() const { return evaluationDepth > kMaxCalcDepth; }
};

bool IsBlankLine(std::string_view line) {
    for (char c : line) {
        if (!IsBlankByte(c)) return false;
    }
    return true;
}

}  // namespace

bool isOperatorToken(std::string_view token) {
    if (token.empty()) return false;
    const char c = token[0];
    if (static_cast<unsigned char>(c) < 32 || IsDigitOrDot(c) || IsCalcLetter(c) || c == '_') {
        return false;
    }
    return !IsSignedNumber(token);
}

Tokens SplitTokens(std::string_view text) {
    Tokens tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsBlankByte(c)) {
            ++i;
        } else if (IsWordByte(c)) {
            size_t j = i;
            while (j < text.size() && IsWordByte(text[j]))
                ++j;
            tokens.emplace_back(text.substr(i, j - i));
            i = j;
        } else {
            tokens.emplace_back(1, c);
            ++i;
        }
    }
    return tokens;
}

namespace {

// Whether a sign joins the number after it: at the start, or after an operator that is no closing
// bracket (a closing bracket ends an operand, so a sign after it is an operator: (1+2) - 3).
bool SignJoinsAt(TokenSpan tokens, size_t i) {
    const std::string& t = tokens[i];
    if ((t != "+" && t != "-") || i + 1 >= tokens.size()) return false;
    if (i > 0 && (!isOperatorToken(tokens[i - 1]) || IsClosingBracket(tokens[i - 1]))) return false;
    const std::string& next = tokens[i + 1];
    return !next.empty() && (IsDigitOrDot(next[0]) || IsSignedNumber(next));
}

}  // namespace

Tokens JoinTokensSignWithNumber(const Tokens& tokens) {
    Tokens out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (SignJoinsAt(tokens, i)) {
            out.push_back(tokens[i] + tokens[i + 1]);
            ++i;
            continue;
        }
        out.push_back(tokens[i]);
    }
    return out;
}

Tokens JoinTokensNumberWithNumber(const Tokens& tokens) {
    Tokens out;
    bool lastWasNumber = false;
    for (const auto& t : tokens) {
        const bool number = IsNumber(t);
        if (number && lastWasNumber) {
            out.back() += t;
        } else {
            out.push_back(t);
        }
        lastWasNumber = number;
    }
    return out;
}

namespace {

// The length of the number part of a number token that ends in a multiplier ("2x" gives 1), or 0
// when the token is no such number.
size_t MultipleAt(const std::string& t) {
    if (!IsNumber(t)) return 0;
    size_t n = 0;
    while (n < t.size() && (IsDigitOrDot(t[n]) || t[n] == '+' || t[n] == '-'))
        ++n;
    const std::string_view suffix = std::string_view(t).substr(n);
    const bool exponent =
        suffix.size() >= 2 && (suffix[0] == 'e' || suffix[0] == 'E') &&
        (IsDigitOrDot(suffix[1]) ||
         ((suffix[1] == '+' || suffix[1] == '-') && suffix.size() >= 3 && IsDigitOrDot(suffix[2])));
    return suffix.empty() || exponent ? 0 : n;
}

}  // namespace

Tokens JoinTokensNumberMultiples(const Tokens& tokens) {
    Tokens out;
    for (const auto& t : tokens) {
        const size_t n = MultipleAt(t);
        if (n == 0) {
            out.push_back(t);
            continue;
        }
        out.insert(out.end(), {"(", t.substr(0, n), "*", t.substr(n), ")"});
    }
    return out;
}

namespace {

// Where the argument that begins the tokens ends: the index of the first "," or `endToken`
// outside nested brackets, and whether it is `endToken`.
struct ArgumentEnd {
    size_t at;
    bool end;
};

// One step of a walk through nested brackets: an opening bracket is remembered, a closing one
// must close the last one open. False for a closing bracket that doesn't; `expected` then stays.
bool StepBrackets(std::vector<char>& expected, const std::string& t) {
    if (t == "(") {
        expected.push_back(')');
    } else if (t == "[") {
        expected.push_back(']');
    } else if (t == "{") {
        expected.push_back('}');
    } else if (IsClosingBracket(t)) {
        if (expected.empty() || t[0] != expected.back()) return false;
        expected.pop_back();
    }
    return true;
}

Result<ArgumentEnd> ScanArgument(TokenSpan tokens, std::string_view endToken) {
    std::vector<char> expected;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (expected.empty() && (t == "," || t == endToken)) return ArgumentEnd{i, t == endToken};
        if (!StepBrackets(expected, t)) {
            const std::string want =
                expected.empty() ? std::string() : std::string(1, expected.back());
            return Fail("? found \"", t, "\", expected \"", want, "\"");
        }
    }
    // The tokens ran out before the group was closed.
    return Fail("? missing \"", endToken, "\"");
}

// Whether any of the joining passes or the merging of two-byte operators would change the tokens.
bool NeedsJoining(TokenSpan tokens) {
    bool lastWasNumber = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (SignJoinsAt(tokens, i)) return true;
        const bool number = IsNumber(t);
        if (number && lastWasNumber) return true;
        lastWasNumber = number;
        if (MultipleAt(t) != 0) return true;
        if (i + 1 < tokens.size() && IsOperatorPair(t, tokens[i + 1])) return true;
    }
    return false;
}

// The deepest nesting of brackets that close as they should, up to the first that doesn't.
size_t BracketDepth(TokenSpan tokens) {
    std::vector<char> expected;
    size_t deepest = 0;
    for (const std::string& t : tokens) {
        const size_t open = expected.size();
        if (!StepBrackets(expected, t)) break;
        if (expected.size() < open) deepest = std::max(deepest, open);
    }
    return deepest;
}

Calculation Evaluate(TokenSpan input, CalculatorMemory& values, Known known) {
    if (input.empty()) return {0, {}};
    // Every group and every operator to the right nests one evaluation deeper; a limit keeps an
    // absurdly long line from exhausting the stack.
    const DepthGuard guard;
    if (guard.TooDeep()) return Failed(Error("? expression too deep"));
    Tokens work;
    TokenSpan tokens = input;
    if (!known.prepared && NeedsJoining(input)) {
        work = JoinTokensNumberMultiples(JoinTokensNumberWithNumber(
            JoinTokensSignWithNumber(Tokens(input.begin(), input.end()))));
        if (work.size() == 1) return Leaf(work[0], values);
        work = MergeTwoByteOperators(work);
        tokens = work;
        known = Known{};  // joining makes new tokens, brackets and operators among them
        known.prepared = !NeedsJoining(tokens);
    } else {
        known.prepared = true;
        if (tokens.size() == 1) return Leaf(tokens[0], values);
    }

    // Assignment.
    for (size_t j = 0; j < tokens.size() && !known.noAssignment; ++j) {
        if (tokens[j] != "=") continue;
        if (j == 1 && IsName(tokens[0])) {
            Calculation value = Evaluate(tokens.subspan(2), values, known);
            if (value.Ok()) values[tokens[0]] = value.value;
            return value;
        }
        return Failed(
            Unknown(j == 1 ? tokens[0] : JoinWords(Tokens(tokens.begin(), tokens.begin() + j))));
    }

    // Bracketed groups, the first "(" first, each replaced by its value.
    std::optional<double> lastGroup;
    Tokens resolved;  // the tokens up to the last group resolved, groups replaced
    size_t copied = 0;
    known.noAssignment = true;
    for (; !known.noGroup;) {
        size_t k = copied;
        while (k < tokens.size() && tokens[k] != "(")
            ++k;
        if (k == tokens.size()) break;
        const bool named = k >= 1 && IsName(tokens[k - 1]);
        const size_t start = named ? k - 1 : k;
        std::vector<double> arguments;
        TokenSpan rest = tokens.subspan(k + 1);
        for (;;) {
            auto scan = ScanArgument(rest, ")");
            if (!scan) return Failed(scan.error());
            Calculation argument = Evaluate(rest.first(scan->at), values, known);
            if (!argument.Ok()) return argument;
            arguments.push_back(argument.value);
            rest = rest.subspan(scan->at + 1);
            if (scan->end) break;
            if (rest.empty()) return Failed(Error("? missing \")\""));
        }
        double value = 0;
        if (named) {
            Calculation call = CalculateFunction(tokens[k - 1], arguments);
            if (!call.Ok()) return call;
            value = call.value;
        } else {
            for (double a : arguments)
                value += a;
        }
        if (!lastGroup && start == 0 && rest.empty()) return {value, {}};
        resolved.insert(resolved.end(), tokens.begin() + copied, tokens.begin() + start);
        resolved.push_back(GroupToken(value));
        copied = tokens.size() - rest.size();  // one past the ")"
        lastGroup = value;
    }
    if (lastGroup) {
        resolved.insert(resolved.end(), tokens.begin() + copied, tokens.end());
        work = std::move(resolved);
        tokens = work;
        known.prepared = false;  // a group's value may join its neighbours
    }
    known.noGroup = true;

    if (auto combined = SplitAndCombine(tokens, values, known)) return *combined;

    for (size_t j = 0; j < tokens.size(); ++j) {
        if (isOperatorToken(tokens[j])) return ApplyOperator(tokens, j, values, known);
    }
    return {lastGroup.value_or(0), {}};
}

}  // namespace

Result<ArgumentScan> argumentFromTokens(const Tokens& tokens, std::string_view endToken) {
    auto end = ScanArgument(tokens, endToken);
    if (!end) return Fail(end.error());
    ArgumentScan scan;
    scan.argument.assign(tokens.begin(), tokens.begin() + end->at);
    scan.remainder.assign(tokens.begin() + end->at + 1, tokens.end());
    scan.end = end->end;
    return scan;
}

Calculation Calculate(const Tokens& input, CalculatorMemory& values) {
    // A line nested deeper than evaluation may go fails at once, before the work of descending.
    if (evaluationDepth == 0 && BracketDepth(input) >= kMaxCalcDepth) {
        return Failed(Error("? expression too deep"));
    }
    return Evaluate(input, values, Known{});
}

Status Calculator::Run(const std::vector<std::string>& input) {
    Input = input;
    Output.assign(input.size(), std::string());
    std::vector<double> results(input.size(), 0);
    for (size_t i = 0; i < input.size(); ++i) {
        const std::string& line = input[i];
        if (IsBlankLine(line)) continue;
        if (line == "=") {
            Result = 0;
            for (size_t j = i; j-- > 0;) {
                if (IsBlankLine(input[j]) || input[j] == "=") break;
                Result += results[j];
            }
        } else {
            Calculation c = Calculate(SplitTokens(line), Memory);
            Result = c.value;
            if (!c.Ok()) {
                Output[i] = c.error->Message();
                return Fail(*c.error);
            }
        }
        Memory["_"] = Result;
        results[i] = Result;
        Output[i] = FloatAsString(Result, -1);
    }
    return {};
}

Calculator NewCalculator(std::string title, std::string_view formula) {
    Calculator calculator;
    calculator.Title = std::move(title);
    if (!formula.empty()) {
        // A failing line shows its error in the output.
        (void)calculator.Run(SplitLines(formula));
    }
    return calculator;
}

}  // namespace data
