#include "data/Calculator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "data/Format.h"
#include "data/Strings.h"

namespace data {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigitOrDot(char c) {
    return IsDigit(c) || c == '.';
}
bool IsWordByte(char c) {
    return IsDigitOrDot(c) || IsLetter(c) || c == '_';
}
bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool IsClosingBracket(std::string_view t) {
    return t == ")" || t == "]" || t == "}";
}

bool IsName(std::string_view t) {
    return !t.empty() && (IsLetter(t[0]) || t[0] == '_');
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
double ParseNumber(std::string_view text) {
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
    return {ParseNumber(token), {}};
}

Tokens MergeTwoByteOperators(const Tokens& tokens) {
    static constexpr std::string_view kPairs[] = {
        "+=", "-=", "*=", "/=", "%=", "==", "!=", "<=", ">="};
    Tokens out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i + 1 < tokens.size() && tokens[i].size() == 1 && tokens[i + 1].size() == 1) {
            const std::string pair = tokens[i] + tokens[i + 1];
            bool merged = false;
            for (auto p : kPairs)
                merged = merged || pair == p;
            if (merged) {
                out.push_back(pair);
                ++i;
                continue;
            }
        }
        out.push_back(tokens[i]);
    }
    return out;
}

// The four splitting operators, loosest first.
std::optional<Calculation> SplitAndCombine(const Tokens& tokens, CalculatorMemory& values) {
    for (const char* op : {"+", "-", "*", "/"}) {
        if (std::find(tokens.begin(), tokens.end(), op) == tokens.end()) continue;
        std::vector<Tokens> parts(1);
        for (const auto& t : tokens) {
            if (t == op) {
                parts.emplace_back();
            } else {
                parts.back().push_back(t);
            }
        }
        if (parts.back().empty()) parts.pop_back();  // nothing after the last occurrence
        if (parts.size() < 2) continue;
        double result = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            Calculation part = Calculate(parts[i], values);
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

Calculation ApplyOperator(const Tokens& tokens, size_t at, CalculatorMemory& values) {
    const Tokens leftTokens(tokens.begin(), tokens.begin() + at);
    const Tokens rightTokens(tokens.begin() + at + 1, tokens.end());
    Calculation left = Calculate(leftTokens, values);
    if (!left.Ok()) return left;
    Calculation right = Calculate(rightTokens, values);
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
constexpr int kMaxDepth = 256;

class DepthGuard {
  public:
    DepthGuard() { ++evaluationDepth; }
    ~DepthGuard() { --evaluationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool TooDeep() const { return evaluationDepth > kMaxDepth; }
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
    if (static_cast<unsigned char>(c) < 32 || IsDigitOrDot(c) || IsLetter(c) || c == '_') {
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

Tokens JoinTokensSignWithNumber(const Tokens& tokens) {
    Tokens out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // A closing bracket ends an operand, so a sign after it is an operator: (1+2) - 3.
        if ((t == "+" || t == "-") && i + 1 < tokens.size() &&
            (i == 0 || (isOperatorToken(tokens[i - 1]) && !IsClosingBracket(tokens[i - 1])))) {
            const std::string& next = tokens[i + 1];
            if (!next.empty() && (IsDigitOrDot(next[0]) || IsSignedNumber(next))) {
                out.push_back(t + next);
                ++i;
                continue;
            }
        }
        out.push_back(t);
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

Tokens JoinTokensNumberMultiples(const Tokens& tokens) {
    Tokens out;
    for (const auto& t : tokens) {
        if (!IsNumber(t)) {
            out.push_back(t);
            continue;
        }
        size_t n = 0;
        while (n < t.size() && (IsDigitOrDot(t[n]) || t[n] == '+' || t[n] == '-'))
            ++n;
        const std::string_view suffix = std::string_view(t).substr(n);
        const bool exponent =
            suffix.size() >= 2 && (suffix[0] == 'e' || suffix[0] == 'E') &&
            (IsDigitOrDot(suffix[1]) || ((suffix[1] == '+' || suffix[1] == '-') &&
                                         suffix.size() >= 3 && IsDigitOrDot(suffix[2])));
        if (suffix.empty() || exponent) {
            out.push_back(t);
            continue;
        }
        out.insert(out.end(), {"(", t.substr(0, n), "*", std::string(suffix), ")"});
    }
    return out;
}

Result<ArgumentScan> argumentFromTokens(const Tokens& tokens, std::string_view endToken) {
    std::vector<std::string> expected;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (expected.empty() && (t == "," || t == endToken)) {
            ArgumentScan scan;
            scan.argument.assign(tokens.begin(), tokens.begin() + i);
            scan.remainder.assign(tokens.begin() + i + 1, tokens.end());
            scan.end = t == endToken;
            return scan;
        }
        if (t == "(") {
            expected.push_back(")");
        } else if (t == "[") {
            expected.push_back("]");
        } else if (t == "{") {
            expected.push_back("}");
        } else if (t == ")" || t == "]" || t == "}") {
            const std::string want = expected.empty() ? std::string() : expected.back();
            if (t != want) return Fail("? found \"", t, "\", expected \"", want, "\"");
            expected.pop_back();
        }
    }
    // The tokens ran out before the group was closed.
    return Fail("? missing \"", endToken, "\"");
}

Calculation Calculate(const Tokens& input, CalculatorMemory& values) {
    if (input.empty()) return {0, {}};
    // Every group and every operator to the right nests one evaluation deeper; a limit keeps an
    // absurdly long line from exhausting the stack.
    const DepthGuard guard;
    if (guard.TooDeep()) return Failed(Error("? expression too deep"));
    Tokens tokens =
        JoinTokensNumberMultiples(JoinTokensNumberWithNumber(JoinTokensSignWithNumber(input)));
    if (tokens.size() == 1) return Leaf(tokens[0], values);
    tokens = MergeTwoByteOperators(tokens);

    // Assignment.
    for (size_t j = 0; j < tokens.size(); ++j) {
        if (tokens[j] != "=") continue;
        if (j == 1 && IsName(tokens[0])) {
            Calculation value = Calculate(Tokens(tokens.begin() + 2, tokens.end()), values);
            if (value.Ok()) values[tokens[0]] = value.value;
            return value;
        }
        return Failed(
            Unknown(j == 1 ? tokens[0] : JoinWords(Tokens(tokens.begin(), tokens.begin() + j))));
    }

    // Bracketed groups, the first "(" first.
    std::optional<double> lastGroup;
    for (;;) {
        size_t k = 0;
        while (k < tokens.size() && tokens[k] != "(")
            ++k;
        if (k == tokens.size()) break;
        const bool named = k >= 1 && IsName(tokens[k - 1]);
        const size_t start = named ? k - 1 : k;
        std::vector<double> arguments;
        Tokens rest(tokens.begin() + k + 1, tokens.end());
        for (;;) {
            auto scan = argumentFromTokens(rest, ")");
            if (!scan) return Failed(scan.error());
            Calculation argument = Calculate(scan->argument, values);
            if (!argument.Ok()) return argument;
            arguments.push_back(argument.value);
            rest = std::move(scan->remainder);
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
        if (start == 0 && rest.empty()) return {value, {}};
        const size_t end = tokens.size() - rest.size();  // one past the ")"
        tokens.erase(tokens.begin() + start + 1, tokens.begin() + end);
        tokens[start] = GroupToken(value);
        lastGroup = value;
    }

    if (auto combined = SplitAndCombine(tokens, values)) return *combined;

    for (size_t j = 0; j < tokens.size(); ++j) {
        if (isOperatorToken(tokens[j])) return ApplyOperator(tokens, j, values);
    }
    return {lastGroup.value_or(0), {}};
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
