/*
 * Turns the text of an expression into a flat list of steps and runs that list on a stack of
 * values. Tokenizer cuts the text into tokens, Parser orders them into steps with operands before
 * their operator, and ParseExpression moves the results into a ParsedExpression. Evaluate then
 * walks the steps, leaving the arithmetic, comparisons and joins to Evaluator. Both nesting and
 * short-circuiting are expressed by the order of steps and by forward jumps, so neither parsing
 * nor evaluation recurses. Byte offsets travel from token to step, so an error during evaluation
 * can still name a position in the text.
 */
#include "data/Expression.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <utility>

#include "data/Convert.h"

namespace data {

namespace {

// ---- Positions and messages ----

// The 1-based character position of a byte offset (UTF-8 continuation bytes don't count).
std::string PositionText(std::string_view text, std::size_t offset) {
    // The result is one more than the number of characters before the offset. In "é+$" the "$" has
    // byte offset 3, but é takes two bytes, so it is at position 3. An offset at the end of the
    // text gives the position just past the last character.
    std::size_t characters = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
    }
    return " at position " + std::to_string(characters);
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// ---- Tokenizer ----

bool IsExprSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsExprDigit(char c) {
    return c >= '0' && c <= '9';
}
// Every byte from 0x80 up counts as part of a name, so UTF-8 names such as "größe" pass whole
// without being decoded. It also means that non-ASCII spaces and symbols become part of a name
// instead of separating tokens.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameCharacter(char c) {
    return IsNameStart(c) || IsExprDigit(c);
}

// What the tokenizer hands the parser besides the public token: where the token ends, so that a
// message can quote it as written.
struct Scanned {
    // The two lists run in parallel: ends[k] is the byte offset just behind tokens[k]. A token's
    // value can't serve for quoting, since it has already lost its quotes, brackets and
    // backslashes.
    std::vector<ExpressionToken> tokens;
    std::vector<std::size_t> ends;
};

// Reads the text once from left to right with i_ as the only cursor. It keeps a view, so the text
// must outlive it, and Run moves the result out, so an object serves for one run.
class Tokenizer {
  public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // Chooses the reader by the first character. Each reader moves i_ past its token and, on
    // success, adds exactly one token, which is what lets the loop complete that token afterwards.
    // For "a + 1.5" the offsets are 0, 2, 4 and the ends 1, 3, 7.
    Result<Scanned> Run() {
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (IsExprSpace(c)) {
                ++i_;
                continue;
            }
            const std::size_t start = i_;
            Status status{};
            if (IsExprDigit(c)) {
                status = Number();
            } else if (c == '"' || c == '\'') {
                status = Text();
            } else if (c == '[') {
                status = BracketedName();
            } else if (IsNameStart(c) || c == '\\') {
                status = Name();
            } else {
                status = Symbol();
            }
            if (!status) return Fail(status.error());
            out_.ends.push_back(i_);
            // Add stores 0 as the offset because the readers have moved on by then; the real start
            // is filled in here.
            out_.tokens.back().offset = start;
        }
        // A member is not moved implicitly on return, so without the move the token lists would be
        // copied.
        return std::move(out_);
    }

  private:
    void Add(ExpressionTokenKind kind, Value value) {
        out_.tokens.push_back(ExpressionToken{kind, std::move(value), 0});
    }
    std::unexpected<Error> Failure(std::string_view what, std::size_t offset) const {
        return Fail(what, PositionText(text_, offset));
    }
    // Whether an operand may stand here, which makes a "-" a prefix.
    bool OperandExpected() const {
        // In "3 - -2" the first "-" follows a number and is an operator; the second follows an
        // operator and is a prefix. After a closing bracket or a name it is an operator too.
        if (out_.tokens.empty()) return true;
        const auto kind = out_.tokens.back().kind;
        return kind == ExpressionTokenKind::Operator || kind == ExpressionTokenKind::Prefix ||
               kind == ExpressionTokenKind::Open || kind == ExpressionTokenKind::Comma;
    }

    // Reads digits, then a fraction and an exponent only when digits really follow them. So "2e"
    // is the number 2 followed by the name e, and in "2.x" the number ends before the dot. A sign
    // in front is never part of the number; it is a token of its own.
    Status Number() {
        const std::size_t start = i_;
        bool integer = true;
        while (i_ < text_.size() && IsExprDigit(text_[i_]))
            ++i_;
        if (i_ + 1 < text_.size() && text_[i_] == '.' && IsExprDigit(text_[i_ + 1])) {
            integer = false;
            i_ += 2;
            while (i_ < text_.size() && IsExprDigit(text_[i_]))
                ++i_;
        }
        if (i_ < text_.size() && (text_[i_] == 'e' || text_[i_] == 'E')) {
            // Looks ahead with j and leaves i_ alone until a digit proves the exponent, so an "e"
            // that starts a name is not swallowed.
            std::size_t j = i_ + 1;
            if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
            if (j < text_.size() && IsExprDigit(text_[j])) {
                integer = false;
                i_ = j;
                while (i_ < text_.size() && IsExprDigit(text_[i_]))
                    ++i_;
            }
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + i_;
        if (integer) {
            std::int64_t value = 0;
            // An integer too large for 64 signed bits falls through and is read as a real instead
            // of failing: 9223372036854775807 stays an integer, 9223372036854775808 becomes a
            // real. As the sign is separate, -9223372036854775808 is therefore a real as well.
            if (std::from_chars(first, last, value).ec == std::errc()) {
                Add(ExpressionTokenKind::Number, value);
                return {};
            }
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // Reached for instance by 1e999, which no double can hold.
        if (ec != std::errc() || end != last) return Failure("number out of range", start);
        Add(ExpressionTokenKind::Number, value);
        return {};
    }

    // The character after a backslash in a quoted text.
    static char Escaped(char c) {
        // A character without a special meaning stands for itself, which covers the escaped quote
        // and the escaped backslash.
        switch (c) {
            case 'n':
                return '\n';
            case 't':
                return '\t';
            case 'r':
                return '\r';
            default:
                return c;
        }
    }

    // Reads up to `close`, taking the character after a backslash as it is (or, in texts, as the
    // control character it names); leaves i_ behind the closing character.
    Result<std::string> Delimited(char close, bool controlEscapes, std::string_view what) {
        // Steps over the opening character but remembers it, so that an unterminated text is
        // reported where it began and not at the end of the input.
        const std::size_t start = i_++;
        std::string s;
        while (true) {
            if (i_ >= text_.size())
                return Failure(std::string("unterminated ") + std::string(what), start);
            const char c = text_[i_];
            if (c == close) break;
            if (c == '\\') {
                if (i_ + 1 >= text_.size()) {
                    return Failure(std::string("unterminated ") + std::string(what), start);
                }
                // In a bracketed name "\n" is just the letter n. Only one byte is taken, yet a
                // multi-byte character stays whole: its remaining bytes are never the closing
                // character or a backslash, so the loop copies them as they are.
                s += controlEscapes ? Escaped(text_[i_ + 1]) : text_[i_ + 1];
                i_ += 2;
            } else {
                s += c;
                ++i_;
            }
        }
        ++i_;
        return s;
    }

    // The opening quote also closes the text, so the other kind can stand inside unescaped, as in
    // "it's". An empty text is allowed.
    Status Text() {
        auto s = Delimited(text_[i_], true, "text");
        if (!s) return Fail(s.error());
        Add(ExpressionTokenKind::Text, std::move(*s));
        return {};
    }

    // Allows names with spaces or operators in them, as in [unit price]. The token is a variable
    // whatever follows, so a function can't be called by a bracketed name.
    Status BracketedName() {
        const std::size_t start = i_;
        auto s = Delimited(']', false, "name in brackets");
        if (!s) return Fail(s.error());
        if (s->empty()) return Failure("empty name in brackets", start);
        Add(ExpressionTokenKind::Variable, std::move(*s));
        return {};
    }

    // Joins name characters, escaped characters and inner dots into one name. A dot belongs to it
    // only when the name goes on behind it: "a.b" is one name, while "a." ends before the dot.
    Status Name() {
        std::string name;
        bool escaped = false;
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '\\') {
                if (i_ + 1 >= text_.size()) return Failure("a name ends in a backslash", i_);
                name += text_[i_ + 1];
                i_ += 2;
                // One backslash anywhere makes the word a plain name, so \true is a variable
                // called "true" and not the flag.
                escaped = true;
            } else if (IsNameCharacter(c)) {
                name += c;
                ++i_;
            } else if (c == '.' && i_ + 1 < text_.size() &&
                       (IsNameCharacter(text_[i_ + 1]) || text_[i_ + 1] == '\\')) {
                name += c;
                ++i_;
            } else {
                break;
            }
        }
        if (!escaped) {
            if (name == "true" || name == "false") {
                Add(ExpressionTokenKind::Flag, name == "true");
                return {};
            }
            if (name == "null") {
                Add(ExpressionTokenKind::Null, Value());
                return {};
            }
        }
        // Peeks past spaces for a "(" without moving i_, so "f (x)" is a call while the token
        // still ends right behind the f. The parser relies on a function token being followed by
        // an opening one.
        std::size_t j = i_;
        while (j < text_.size() && IsExprSpace(text_[j]))
            ++j;
        const bool call = j < text_.size() && text_[j] == '(';
        Add(call ? ExpressionTokenKind::Function : ExpressionTokenKind::Variable, std::move(name));
        return {};
    }

    Status Symbol() {
        // Tried before the single characters; otherwise "<=" would be read as "<" and the "=" left
        // over would be an error. "=", "&" and "|" have no meaning alone and end up in the failure
        // below.
        static constexpr std::string_view kTwoCharacter[] = {"&&", "||", "==", "!=", "<=", ">="};
        const std::string_view rest = text_.substr(i_);
        for (std::string_view op : kTwoCharacter) {
            if (rest.starts_with(op)) {
                i_ += 2;
                Add(ExpressionTokenKind::Operator, op);
                return {};
            }
        }
        const char c = text_[i_];
        const std::string_view one = rest.substr(0, 1);
        switch (c) {
            case '(':
                ++i_;
                Add(ExpressionTokenKind::Open, one);
                return {};
            case ')':
                ++i_;
                Add(ExpressionTokenKind::Close, one);
                return {};
            case ',':
                ++i_;
                Add(ExpressionTokenKind::Comma, one);
                return {};
            case '!':
                ++i_;
                Add(ExpressionTokenKind::Prefix, one);
                return {};
            case '-': {
                // Has to be asked before Add, because the answer depends on the last token in the
                // list.
                const bool prefix = OperandExpected();
                ++i_;
                Add(prefix ? ExpressionTokenKind::Prefix : ExpressionTokenKind::Operator, one);
                return {};
            }
            case '<':
            case '>':
            case '+':
            case '*':
            case '/':
            case '%':
            case '?':
            case ':':
                ++i_;
                Add(ExpressionTokenKind::Operator, one);
                return {};
            default:
                break;
        }
        // Shown by its code because the character itself would be invisible in a message: byte
        // 0x1B becomes "0x1B", from 1 in the upper four bits and 11 in the lower.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const unsigned char u = static_cast<unsigned char>(c);
            const char code[] = {'0', 'x', kHex[u >> 4], kHex[u & 15], 0};
            return Failure(std::string("unexpected control character ") + code, i_);
        }
        // Quoting a single byte can't split a character, since bytes from 0x80 up were already
        // taken as names in Run.
        return Failure("unexpected " + Quoted(one), i_);
    }

    std::string_view text_;
    std::size_t i_ = 0;
    Scanned out_;
};

// ---- Parser: operator precedence with an explicit stack (no recursion) ----

enum Code : std::uint8_t {
    // For Constant, Load and Call the step's operand is an index into the constants, names and
    // functions; for the jumps it is the index of the step to go on with.
    Constant,
    Load,
    Call,
    Not,
    Negate,
    AndJump,    // left side of &&: false stays and jumps past the right side, true is dropped
    OrJump,     // left side of ||: true stays and jumps past the right side, false is dropped
    CheckFlag,  // right side of && (operand 0) or || (operand 1) must be a flag
    Choose,     // condition of ?: is taken off; false jumps to the second branch
    // Ends the first branch of ?: by going past the second one, whatever is on the stack.
    Jump,
    // From here on the codes are plain binary operators: they take the right value off the stack
    // and replace the left one. Evaluate handles them in its default case.
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

// Below every binary operator, so a whole "a || b" can be a condition or a branch.
constexpr int kChoicePrecedence = 1;
// Above every binary operator, so -a * b negates a first and !a == b compares the negated flag.
constexpr int kPrefixPrecedence = 8;

struct BinaryOperator {
    std::string_view symbol;
    Code code;
    int precedence;
};
// Higher numbers bind more tightly, and operators of equal number group from left to right. The
// table drives parsing and also supplies the symbols for error messages, so a new operator needs
// its row here besides its tokenizer and evaluation cases.
constexpr BinaryOperator kBinaryOperators[] = {
    {"||", OrJump, 2},   {"&&", AndJump, 3},   {"==", Equal, 4},   {"!=", NotEqual, 4},
    {"<", Less, 5},      {"<=", LessEqual, 5}, {">", Greater, 5},  {">=", GreaterEqual, 5},
    {"+", Add, 6},       {"-", Subtract, 6},   {"*", Multiply, 7}, {"/", Divide, 7},
    {"%", Remainder, 7},
};

std::string_view SymbolOf(Code code) {
    if (code == Not) return "!";
    if (code == Negate) return "-";
    for (const auto& op : kBinaryOperators) {
        if (op.code == code) return op.symbol;
    }
    return "?";
}

using Step = ParsedExpression::Step;

// Values are emitted as steps at once, while operators and open groups wait in pending_ until
// their operands are complete. For "1 + 2 * 3" the "+" waits while "*" is stacked above it, which
// gives Constant 0, Constant 1, Constant 2, Multiply, Add. The public lists are complete only
// after Run has succeeded.
class Parser {
  public:
    Parser(std::string_view text, const Scanned& scanned, const ExpressionFunctions& functions)
        : text_(text), scanned_(scanned), functions_(functions) {}

    std::vector<Step> steps;
    std::vector<Value> constants;
    std::vector<std::string> names;
    std::vector<ExpressionFunction> functions;

    // Switches between two states: a value is expected, or something that may follow a value. This
    // is what rejects "1 2" and "1 + * 2" without a grammar of its own.
    Status Run() {
        const auto& tokens = scanned_.tokens;
        if (tokens.empty()) return Fail("empty expression");
        bool operand = true;  // an operand is expected next
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            // The flag is taken and cleared for every token, so it holds only for the one right
            // behind a call's "(". That token alone may be a ")" in place of a value, which allows
            // "f()" but neither "()" nor "f(a,)".
            const bool afterCallOpen = callJustOpened_;
            callJustOpened_ = false;
            Status status{};
            if (operand) {
                status = Operand(t, afterCallOpen, operand);
            } else {
                status = Operator(t, operand);
            }
            if (!status) return status;
        }
        // Text such as "1 +" ends while a value is still due; the position named is just past the
        // end.
        if (operand) return ErrorAt("missing value", text_.size());
        // Completes the operators still waiting. A group or "?" never closed is also found here,
        // as PopOne fails on it.
        while (!pending_.empty()) {
            auto status = PopOne();
            if (!status) return status;
        }
        return {};
    }

  private:
    // Logic is a && or || whose right side is being read, Question a "?" waiting for its ":", and
    // Colon a choice whose second branch is being read.
    enum class Kind : std::uint8_t { Open, Call, Prefix, Binary, Logic, Question, Colon };
    struct Pending {
        Kind kind;
        Code code = Constant;
        int precedence = 0;
        std::uint32_t offset = 0;
        std::uint32_t index = 0;  // the jump step to patch, or the function
        // Counts the commas seen so far, one less than the arguments; Close adds the missing one.
        std::uint32_t arguments = 0;
    };

    std::unexpected<Error> ErrorAt(std::string_view what, std::size_t offset) const {
        return Fail(what, PositionText(text_, offset));
    }
    std::string Written(std::size_t t) const {
        const std::size_t start = scanned_.tokens[t].offset;
        return Quoted(text_.substr(start, scanned_.ends[t] - start));
    }
    std::uint32_t Emit(Code code, std::uint32_t operand, std::uint32_t offset,
                       std::uint32_t arguments = 0) {
        steps.push_back(Step{code, operand, offset, arguments});
        return static_cast<std::uint32_t>(steps.size() - 1);
    }
    // Makes an earlier jump lead to the step emitted next. If none follows, the target equals the
    // number of steps and the evaluation ends there.
    void PatchToHere(std::uint32_t step) {
        steps[step].operand = static_cast<std::uint32_t>(steps.size());
    }

    // Takes a token where a value is due. Only a complete value clears `operand`; a prefix, an
    // opening bracket or a function name leaves it set, because their value is still to come.
    Status Operand(std::size_t t, bool afterCallOpen, bool& operand) {
        const ExpressionToken& token = scanned_.tokens[t];
        const auto offset = static_cast<std::uint32_t>(token.offset);
        switch (token.kind) {
            case ExpressionTokenKind::Number:
            case ExpressionTokenKind::Text:
            case ExpressionTokenKind::Flag:
            case ExpressionTokenKind::Null:
                constants.push_back(token.value);
                Emit(Constant, static_cast<std::uint32_t>(constants.size() - 1), offset);
                operand = false;
                return {};
            case ExpressionTokenKind::Variable:
                // Every mention gets a slot of its own, so "a + a" asks the lookup twice during
                // evaluation.
                names.push_back(*token.value.If<std::string>());
                Emit(Load, static_cast<std::uint32_t>(names.size() - 1), offset);
                operand = false;
                return {};
            case ExpressionTokenKind::Function: {
                const std::string& name = *token.value.If<std::string>();
                auto it = functions_.find(name);
                // An entry whose function is empty counts as unknown. Functions are resolved while
                // parsing, whereas a missing variable shows only during evaluation.
                if (it == functions_.end() || !it->second) {
                    return ErrorAt("unknown function " + Quoted(name), offset);
                }
                std::uint32_t index = 0;
                auto known = functionIndex_.find(name);
                if (known != functionIndex_.end()) {
                    index = known->second;
                } else {
                    // The function is copied, so the parsed expression doesn't need the caller's
                    // map later. A name used again takes the slot it already has: f(1) + f(2)
                    // keeps one copy.
                    functions.push_back(it->second);
                    index = static_cast<std::uint32_t>(functions.size() - 1);
                    functionIndex_.emplace(name, index);
                }
                pending_.push_back(Pending{Kind::Call, Call, 0, offset, index, 0});
                return {};  // the "(" that follows is the call's own
            }
            case ExpressionTokenKind::Open:
                if (t > 0 && scanned_.tokens[t - 1].kind == ExpressionTokenKind::Function) {
                    // Nothing is stacked for this bracket: the call pushed for the name just
                    // before already serves as the group that Comma and Close look for.
                    callJustOpened_ = true;
                    return {};
                }
                pending_.push_back(Pending{Kind::Open, Constant, 0, offset});
                return {};
            case ExpressionTokenKind::Prefix:
                // Pushed without completing anything, as a prefix has no left side. In "!!a" both
                // wait, and the inner one is emitted first.
                pending_.push_back(Pending{Kind::Prefix,
                                           *token.value.If<std::string>() == "!" ? Not : Negate,
                                           kPrefixPrecedence, offset});
                return {};
            case ExpressionTokenKind::Close:
                // The call is certain to be on top, since only its name and its "(" came before.
                // Close can't be used for "f()", because it would count one argument.
                if (afterCallOpen) {
                    const Pending call = pending_.back();
                    pending_.pop_back();
                    Emit(Call, call.index, call.offset, 0);
                    operand = false;
                    return {};
                }
                break;
            default:
                break;
        }
        return ErrorAt("expected a value, found " + Written(t), offset);
    }

    // Takes a token that follows a complete value: a closing bracket, a comma or an operator.
    // After an operator a value is due again.
    Status Operator(std::size_t t, bool& operand) {
        const ExpressionToken& token = scanned_.tokens[t];
        const auto offset = static_cast<std::uint32_t>(token.offset);
        if (token.kind == ExpressionTokenKind::Close) return Close(offset, operand);
        if (token.kind == ExpressionTokenKind::Comma) return Comma(offset, operand);
        if (token.kind != ExpressionTokenKind::Operator) {
            return ErrorAt("expected an operator, found " + Written(t), offset);
        }
        const std::string& symbol = *token.value.If<std::string>();
        operand = true;
        if (symbol == "?") {
            // Completes the condition but leaves an earlier choice of equal precedence waiting, so
            // "a ? b : c ? d : e" puts the second choice into the first one's last branch.
            auto status = PopWhile(kChoicePrecedence, false);
            if (!status) return status;
            // The target isn't known until the ":" is read, so the step index is kept in the
            // pending entry. "a ? 1 : 2" ends up as Load, Choose to 4, Constant, Jump to 5,
            // Constant.
            const std::uint32_t jump = Emit(Choose, 0, offset);
            pending_.push_back(Pending{Kind::Question, Choose, kChoicePrecedence, offset, jump});
            return {};
        }
        if (symbol == ":") return Colon(offset);
        for (const auto& op : kBinaryOperators) {
            if (op.symbol != symbol) continue;
            // Completing equal precedence too is what makes 8 - 3 - 2 into (8 - 3) - 2 = 3.
            auto status = PopWhile(op.precedence, true);
            if (!status) return status;
            if (op.code == AndJump || op.code == OrJump) {
                // Emitted now, between the steps of the two sides, so that it runs before the
                // right side and can skip it.
                const std::uint32_t jump = Emit(op.code, 0, offset);
                pending_.push_back(Pending{Kind::Logic, op.code, op.precedence, offset, jump});
            } else {
                pending_.push_back(Pending{Kind::Binary, op.code, op.precedence, offset});
            }
            return {};
        }
        return ErrorAt("expected an operator, found " + Written(t), offset);
    }

    // Completes the pending operators that bind at least as tightly as an operator of the given
    // precedence (only more tightly when it groups to the right).
    Status PopWhile(int precedence, bool leftToRight) {
        // Groups and an open "?" are boundaries: they end only with their own closing token,
        // whatever operator comes inside them.
        while (!pending_.empty()) {
            const Pending& top = pending_.back();
            if (top.kind == Kind::Open || top.kind == Kind::Call || top.kind == Kind::Question)
                break;
            if (top.precedence < precedence || (top.precedence == precedence && !leftToRight))
                break;
            auto status = PopOne();
            if (!status) return status;
        }
        return {};
    }

    // Emits the pending operator on top, whose operands are now complete.
    Status PopOne() {
        // Copied because the entry is removed before it is used. Callers make sure that something
        // is pending.
        const Pending top = pending_.back();
        pending_.pop_back();
        switch (top.kind) {
            case Kind::Prefix:
            case Kind::Binary:
                Emit(top.code, 0, top.offset);
                return {};
            case Kind::Logic:
                // The check comes before the patch, so a short-circuit jump lands behind it; the
                // left side was already checked by the jump step. "a && b" becomes Load a, AndJump
                // to 4, Load b, CheckFlag.
                Emit(CheckFlag, top.code == AndJump ? 0 : 1, top.offset);
                PatchToHere(top.index);
                return {};
            case Kind::Colon:
                // The second branch is complete, so the jump at the end of the first can now lead
                // past it.
                PatchToHere(top.index);
                return {};
            case Kind::Question:
                return ErrorAt("\"?\" without its \":\"", top.offset);
            case Kind::Open:
            case Kind::Call:
                return ErrorAt("\"(\" without its \")\"", top.offset);
        }
        return {};
    }

    // Completes everything back to the innermost "(" or call; fails at a "?" still open.
    Status PopToGroup(std::uint32_t offset, std::string_view symbol) {
        // Leaves the group itself on the stack for the caller to inspect or remove. When it
        // succeeds, pending_ is not empty, which Close and Comma depend on.
        while (!pending_.empty()) {
            const Kind kind = pending_.back().kind;
            if (kind == Kind::Open || kind == Kind::Call) return {};
            auto status = PopOne();
            if (!status) return status;
        }
        return ErrorAt("unexpected " + Quoted(symbol), offset);
    }

    Status Close(std::uint32_t offset, bool& operand) {
        auto status = PopToGroup(offset, ")");
        if (!status) return status;
        const Pending group = pending_.back();
        pending_.pop_back();
        // "f(a, b)" has one comma and so two arguments. A plain bracket leaves no step, since the
        // order of the steps already expresses it.
        if (group.kind == Kind::Call) Emit(Call, group.index, group.offset, group.arguments + 1);
        operand = false;
        return {};
    }

    Status Comma(std::uint32_t offset, bool& operand) {
        auto status = PopToGroup(offset, ",");
        if (!status) return status;
        // A comma directly inside a plain bracket is refused, also within a call: "f((1, 2))"
        // fails.
        if (pending_.back().kind != Kind::Call) return ErrorAt("unexpected \",\"", offset);
        ++pending_.back().arguments;
        operand = true;
        return {};
    }

    // Goes back to the nearest "?" in the same group. In "a ? b ? c : d : e" the second ":" first
    // completes the inner choice and then meets the outer "?".
    Status Colon(std::uint32_t offset) {
        while (!pending_.empty()) {
            const Kind kind = pending_.back().kind;
            if (kind == Kind::Question) break;
            if (kind == Kind::Open || kind == Kind::Call) break;
            auto status = PopOne();
            if (!status) return status;
        }
        if (pending_.empty() || pending_.back().kind != Kind::Question) {
            return ErrorAt("\":\" without its \"?\"", offset);
        }
        Pending& question = pending_.back();
        // The jump must be emitted before the patch, so that a false condition lands behind it, on
        // the first step of the second branch. The reference to the pending entry stays valid
        // because Emit only adds to steps.
        const std::uint32_t jump = Emit(Jump, 0, offset);
        PatchToHere(question.index);
        question = Pending{Kind::Colon, Jump, kChoicePrecedence, offset, jump};
        return {};
    }

    std::string_view text_;
    // The tokens and the function map are borrowed, so both must stay in place until Run has
    // returned.
    const Scanned& scanned_;
    const ExpressionFunctions& functions_;
    std::vector<Pending> pending_;
    // Maps a function's name to its slot in `functions`.
    std::map<std::string, std::uint32_t, std::less<>> functionIndex_;
    bool callJustOpened_ = false;
};

// ---- Evaluation ----

// A number of any kind, with integers widened so that every integer kind fits.
struct Number {
    // `kind` tells which of the three fields holds the number. A default Number is the integer 0,
    // which the test for division by zero uses.
    enum Kind : std::uint8_t { Integer, Ratio, Real } kind = Integer;
    __int128 integer = 0;
    double real = 0;
    // Borrowed from the Value it was read from, so it must not be used after that value has been
    // changed.
    const Rational* ratio = nullptr;
};

std::optional<Number> NumberOf(const Value& value) {
    return value.Visit([]<class T>(const T& x) -> std::optional<Number> {
        // Tested first because bool is an integral type as well; flags must not count as numbers,
        // so "true + 1" fails.
        if constexpr (std::same_as<T, bool>) {
            return std::nullopt;
        } else if constexpr (std::integral<T>) {
            return Number{Number::Integer, x};
        } else if constexpr (std::floating_point<T>) {
            return Number{Number::Real, 0, static_cast<double>(x)};
        } else if constexpr (std::same_as<T, std::shared_ptr<const Rational>>) {
            return Number{Number::Ratio, 0, 0, x.get()};
        } else {
            return std::nullopt;
        }
    });
}

template <class T>
int ExprSign(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An integer against a floating-point number, exactly.
int CompareIntegerReal(__int128 i, double d) {
    // Not-a-number sorts below every integer, matching its place in the other comparisons.
    if (std::isnan(d)) return 1;
    // Decides infinities and huge values before the cast below, which would be undefined for
    // anything __int128 can't hold. The integers passed in come from at most 64 bits, so they are
    // certain to be smaller.
    if (d >= 0x1p100) return -1;
    if (d <= -0x1p100) return 1;
    const double whole = std::trunc(d);
    const auto w = static_cast<__int128>(whole);
    // Going through double would lose digits: 9007199254740993 would equal 9007199254740992.0,
    // while here it is greater. If the whole parts agree, the fraction decides: for -2 and -2.5 it
    // is -0.5, so the integer is greater.
    if (i != w) return i < w ? -1 : 1;
    const double fraction = d - whole;
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

Rational IntegerRatio(__int128 i) {
    // The sign chooses the 64-bit type, because the unsigned range reaches above the signed one
    // and has no negatives. The value must fit one of the two.
    if (i >= 0) return Rational(static_cast<std::uint64_t>(i));
    return Rational(static_cast<std::int64_t>(i));
}

// A finite double as the exact rational it is.
Rational RealRatio(double d) {
    int exponent = 0;
    const double mantissa = std::frexp(d, &exponent);  // d = mantissa * 2^exponent
    // A double has 53 significant bits, so the scaled mantissa is a whole number and the cast is
    // exact. For 0.75 it is 3 * 2^51 with the exponent at -53, and so 3/4.
    const auto digits = static_cast<std::int64_t>(std::ldexp(mantissa, 53));
    exponent -= 53;
    boost::multiprecision::cpp_int numerator = digits, denominator = 1;
    if (exponent > 0) {
        numerator <<= exponent;
    } else {
        denominator <<= -exponent;
    }
    return Rational(numerator, denominator);
}

// A real must be finite here: CompareNumbers sorts out the others first, and Binary calls this
// only when neither side is a real.
Rational RatioOf(const Number& n) {
    if (n.kind == Number::Ratio) return *n.ratio;
    if (n.kind == Number::Integer) return IntegerRatio(n.integer);
    return RealRatio(n.real);
}

// May round: integers beyond 2^53 and most fractions have no exact double.
double RealOf(const Number& n) {
    if (n.kind == Number::Real) return n.real;
    if (n.kind == Number::Ratio) return n.ratio->convert_to<double>();
    return static_cast<double>(n.integer);
}

// Gives a negative, zero or positive result. Numbers of different kinds are compared by exact
// value, not by rounding one to the other's kind.
int CompareNumbers(const Number& a, const Number& b) {
    if (a.kind == Number::Integer && b.kind == Number::Integer)
        return ExprSign(a.integer, b.integer);
    if (a.kind == Number::Real && b.kind == Number::Real) {
        return Compare(Value(a.real), Value(b.real));  // not-a-number first
    }
    if (a.kind == Number::Integer && b.kind == Number::Real) {
        return CompareIntegerReal(a.integer, b.real);
    }
    if (a.kind == Number::Real && b.kind == Number::Integer) {
        return -CompareIntegerReal(b.integer, a.real);
    }
    // A rational against anything: not-a-number and infinities decide by themselves.
    for (const auto* real : {&a, &b}) {
        if (real->kind != Number::Real || std::isfinite(real->real)) continue;
        // `side` is the result that means "the real is the greater one". With b at minus infinity
        // it is -1 and the result 1, as a is greater.
        const int side = real == &a ? 1 : -1;
        if (std::isnan(real->real)) return -side;
        return real->real > 0 ? side : -side;
    }
    // Exact on both sides, so the rational 1/10 is less than the real 0.1, whose binary value lies
    // slightly above it.
    return ExprSign(RatioOf(a), RatioOf(b));
}

bool IsText(const Value& v) {
    return v.Is<std::string>();
}

// Applies single operators to values and words their errors. Its only state is a reference to the
// expression's text, needed for positions, so it must not outlive that text.
class Evaluator {
  public:
    Evaluator(const std::string& text) : text_(text) {}

    std::unexpected<Error> ErrorAt(std::string_view what, std::uint32_t offset) const {
        return Fail(what, PositionText(text_, offset));
    }

    std::unexpected<Error> NotAFlag(std::string_view symbol, const Value& v,
                                    std::uint32_t offset) const {
        return ErrorAt(Quoted(symbol) + " needs a flag, not " + std::string(v.TypeName()), offset);
    }

    std::unexpected<Error> Mismatch(Code code, const Value& a, const Value& b,
                                    std::uint32_t offset) const {
        return ErrorAt("can't apply " + Quoted(SymbolOf(code)) + " to " +
                           std::string(a.TypeName()) + " and " + std::string(b.TypeName()),
                       offset);
    }

    // Applies a binary operator; the result replaces `a`.
    Status Binary(Code code, Value& a, const Value& b, std::uint32_t offset) const {
        // Equality accepts every pair of values: 1 == 1.0 is true, and 1 == "1" is false rather
        // than an error.
        if (code == Equal || code == NotEqual) {
            const bool equal = Same(a, b);
            a = code == Equal ? equal : !equal;
            return {};
        }
        if (code == Less || code == LessEqual || code == Greater || code == GreaterEqual) {
            return Order(code, a, b, offset);
        }
        // Comes before the number check, since one text is enough to make "+" a join, as in "a" +
        // 1.
        if (code == Add && (IsText(a) || IsText(b))) return Join(a, b, offset);
        const auto x = NumberOf(a), y = NumberOf(b);
        if (!x || !y) return Mismatch(code, a, b, offset);
        // Compares by value, so a real 0.0 as divisor is an error too and doesn't give infinity.
        if ((code == Divide || code == Remainder) && CompareNumbers(*y, Number{}) == 0) {
            return ErrorAt("division by zero", offset);
        }
        // One real is enough to make the calculation real, so a rational on the other side may be
        // rounded.
        if (x->kind == Number::Real || y->kind == Number::Real) {
            const double p = RealOf(*x), q = RealOf(*y);
            switch (code) {
                case Add:
                    a = p + q;
                    break;
                case Subtract:
                    a = p - q;
                    break;
                case Multiply:
                    a = p * q;
                    break;
                case Divide:
                    a = p / q;
                    break;
                default:
                    // The result has the sign of the left side, as with integers: -7.5 % 2 is
                    // -1.5.
                    a = std::fmod(p, q);
                    break;
            }
            return {};
        }
        if (x->kind == Number::Ratio || y->kind == Number::Ratio) {
            if (code == Remainder) return Mismatch(code, a, b, offset);
            // An integer joins in as a fraction, and the result remains a rational even when it is
            // whole.
            const Rational p = RatioOf(*x), q = RatioOf(*y);
            switch (code) {
                case Add:
                    a = Rational(p + q);
                    break;
                case Subtract:
                    a = Rational(p - q);
                    break;
                case Multiply:
                    a = Rational(p * q);
                    break;
                default:
                    a = Rational(p / q);
                    break;
            }
            return {};
        }
        const __int128 p = x->integer, q = y->integer;
        __int128 r = 0;
        switch (code) {
            case Add:
                r = p + q;  // both within 65 bits: no overflow in 128
                break;
            case Subtract:
                r = p - q;
                break;
            case Multiply:
                // The product of two unsigned 64-bit values can come close to 2^128, beyond the
                // signed 128-bit range, so unlike the sum it needs a check.
                if (__builtin_mul_overflow(p, q, &r)) return ErrorAt("integer overflow", offset);
                break;
            case Divide:
                // Dividing integers gives a real even when it comes out even: 7 / 2 is 3.5 and 6 /
                // 2 is 3.0.
                a = static_cast<double>(p) / static_cast<double>(q);
                return {};
            default:
                r = p % q;
                break;
        }
        // Results are kept as signed 64-bit integers, so a sum that only an unsigned one could
        // hold is an overflow.
        if (r < std::numeric_limits<std::int64_t>::min() ||
            r > std::numeric_limits<std::int64_t>::max()) {
            return ErrorAt("integer overflow", offset);
        }
        a = static_cast<std::int64_t>(r);
        return {};
    }

    static bool Same(const Value& a, const Value& b) {
        const auto x = NumberOf(a), y = NumberOf(b);
        if (x && y) return CompareNumbers(*x, *y) == 0;
        // Values that aren't both numbers must be of the same kind to be equal; the kinds are
        // checked before the contents.
        return a.GetKind() == b.GetKind() && Compare(a, b) == 0;
    }

    // Only two numbers, two texts or two times have an order. Flags, nulls and mixed pairs fail,
    // although == accepts them. The result replaces `a`.
    Status Order(Code code, Value& a, const Value& b, std::uint32_t offset) const {
        int c = 0;
        const auto x = NumberOf(a), y = NumberOf(b);
        if (x && y) {
            c = CompareNumbers(*x, *y);
        } else if (a.GetKind() == b.GetKind() &&
                   (a.GetKind() == Value::Kind::Text || a.GetKind() == Value::Kind::Time)) {
            c = Compare(a, b);
        } else {
            return ErrorAt("can't compare " + std::string(a.TypeName()) + " and " +
                               std::string(b.TypeName()) + " with " + Quoted(SymbolOf(code)),
                           offset);
        }
        switch (code) {
            case Less:
                a = c < 0;
                break;
            case LessEqual:
                a = c <= 0;
                break;
            case Greater:
                a = c > 0;
                break;
            default:
                a = c >= 0;
                break;
        }
        return {};
    }

    static bool Joinable(const Value& v) { return !v.IsNull() && !v.IsError(); }

    // Appends in place when the left side is the text, so a long chain of joins stays linear.
    Status Join(Value& a, const Value& b, std::uint32_t offset) const {
        // Refusing nulls makes "total: " + null an error instead of a text with a gap.
        if (!Joinable(a) || !Joinable(b)) return Mismatch(Add, a, b, offset);
        if (std::string* s = a.If<std::string>()) {
            if (const std::string* t = b.If<std::string>()) {
                s->append(*t);
            } else {
                s->append(AnyString(b));
            }
            return {};
        }
        // The left side is no text here, so the right one must be: Binary calls Join only when at
        // least one side is. That is why the pointer is used unchecked.
        a = AnyString(a) + *b.If<std::string>();
        return {};
    }

    Status Prefix(Code code, Value& v, std::uint32_t offset) const {
        if (code == Not) {
            const bool* flag = v.If<bool>();
            if (!flag) return NotAFlag("!", v, offset);
            v = !*flag;
            return {};
        }
        const auto n = NumberOf(v);
        if (!n) {
            return ErrorAt("can't apply \"-\" to " + std::string(v.TypeName()), offset);
        }
        if (n->kind == Number::Real) {
            v = -n->real;
        } else if (n->kind == Number::Ratio) {
            v = Rational(-*n->ratio);
        } else {
            // Negating in 128 bits lets the smallest 64-bit integer be turned around without
            // overflow; its result, 2^63, then fails the range check.
            const __int128 r = -n->integer;
            if (r < std::numeric_limits<std::int64_t>::min() ||
                r > std::numeric_limits<std::int64_t>::max()) {
                return ErrorAt("integer overflow", offset);
            }
            v = static_cast<std::int64_t>(r);
        }
        return {};
    }

  private:
    const std::string& text_;
};

// A value that is itself an error fails the evaluation with that error.
Status Usable(const Value& v) {
    // Applied to what lookups and functions return, so an error held as a value stops the run
    // before it reaches the stack.
    if (const Error* error = v.If<Error>()) return Fail(*error);
    return {};
}

}  // namespace

std::string_view ExpressionTokenKindName(ExpressionTokenKind kind) {
    switch (kind) {
        case ExpressionTokenKind::Number:
            return "number";
        case ExpressionTokenKind::Text:
            return "text";
        case ExpressionTokenKind::Flag:
            return "flag";
        case ExpressionTokenKind::Null:
            return "null";
        case ExpressionTokenKind::Variable:
            return "variable";
        case ExpressionTokenKind::Function:
            return "function";
        case ExpressionTokenKind::Prefix:
            return "prefix";
        case ExpressionTokenKind::Operator:
            return "operator";
        case ExpressionTokenKind::Open:
            return "open";
        case ExpressionTokenKind::Close:
            return "close";
        case ExpressionTokenKind::Comma:
            return "comma";
    }
    return "unknown";
}

Result<ParsedExpression> ParseExpression(std::string_view text,
                                         const ExpressionFunctions& functions) {
    // Offsets and step indices are 32 bits wide.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
        // One limit serves both numbers, because the parser emits no more steps than the text has
        // bytes: a one-byte token gives at most one step, and "&&" and "||" give two.
        return Fail("expression too long");
    }
    auto scanned = Tokenizer(text).Run();
    if (!scanned) return Fail(scanned.error());
    // The parser refers to the scanned tokens, so they are moved out only after it has finished.
    Parser parser(text, *scanned, functions);
    if (auto status = parser.Run(); !status) return Fail(status.error());
    ParsedExpression parsed;
    // A copy, so the result doesn't depend on the caller's text; Evaluate needs it for error
    // positions.
    parsed.text_ = std::string(text);
    parsed.tokens_ = std::move(scanned->tokens);
    parsed.steps_ = std::move(parser.steps);
    parsed.constants_ = std::move(parser.constants);
    parsed.names_ = std::move(parser.names);
    parsed.functions_ = std::move(parser.functions);
    return parsed;
}

// Runs the steps on a local stack, so nothing is kept between runs. "2 * (3 + 4)" builds 2, 3, 4,
// then 2, 7, then 14. Jumps lead only forward, so a step runs at most once and the loop ends.
Result<Value> ParsedExpression::Evaluate(const ExpressionLookup& lookup) const {
    const Evaluator evaluator(text_);
    std::vector<Value> stack;
    stack.reserve(8);
    for (std::size_t pc = 0; pc < steps_.size();) {
        // The index moves on before the step runs, so a jump can simply overwrite it with its
        // target.
        const Step& step = steps_[pc++];
        switch (static_cast<Code>(step.code)) {
            case Constant:
                stack.push_back(constants_[step.operand]);
                break;
            case Load: {
                const std::string& name = names_[step.operand];
                // A missing lookup matters only when a variable is reached, so "1 + 2" evaluates
                // without one.
                if (!lookup) return evaluator.ErrorAt("no value for " + Quoted(name), step.offset);
                auto value = lookup(name);
                if (!value) return Fail(value.error());
                if (auto usable = Usable(*value); !usable) return Fail(usable.error());
                stack.push_back(std::move(*value));
                break;
            }
            case Call: {
                // The arguments lie on top of the stack in the order written, so the function sees
                // them in place and without a copy. They are removed only after it has returned.
                const std::size_t first = stack.size() - step.arguments;
                auto value = functions_[step.operand](
                    std::span<const Value>(stack.data() + first, step.arguments));
                if (!value) return Fail(value.error());
                if (auto usable = Usable(*value); !usable) return Fail(usable.error());
                stack.resize(first);
                stack.push_back(std::move(*value));
                break;
            }
            case Not:
            case Negate:
                if (auto status =
                        evaluator.Prefix(static_cast<Code>(step.code), stack.back(), step.offset);
                    !status) {
                    return Fail(status.error());
                }
                break;
            case AndJump:
            case OrJump: {
                const bool* flag = stack.back().If<bool>();
                const bool isAnd = step.code == AndJump;
                if (!flag)
                    return evaluator.NotAFlag(isAnd ? "&&" : "||", stack.back(), step.offset);
                // A false flag decides && and a true one decides ||. It then stays on the stack as
                // the result; otherwise it is dropped and the right side supplies the result.
                if (*flag == !isAnd) {
                    pc = step.operand;
                } else {
                    stack.pop_back();
                }
                break;
            }
            case CheckFlag:
                // The value stays on the stack as the result. "true && 1" fails here, while "false
                // && 1" gives false, since the jump skips this step.
                if (!stack.back().Is<bool>()) {
                    return evaluator.NotAFlag(step.operand == 0 ? "&&" : "||", stack.back(),
                                              step.offset);
                }
                break;
            case Choose: {
                const bool* flag = stack.back().If<bool>();
                if (!flag) return evaluator.NotAFlag("?", stack.back(), step.offset);
                // Copied before the pop, because the pointer leads into the stack entry being
                // removed.
                const bool taken = *flag;
                stack.pop_back();
                if (!taken) pc = step.operand;
                break;
            }
            case Jump:
                pc = step.operand;
                break;
            default: {
                // The right side was pushed last and comes off first. The left one then stays on
                // top and is replaced in place, which lets a join extend its text.
                const Value right = std::move(stack.back());
                stack.pop_back();
                if (auto status = evaluator.Binary(static_cast<Code>(step.code), stack.back(),
                                                   right, step.offset);
                    !status) {
                    return Fail(status.error());
                }
                break;
            }
        }
    }
    // The parser's steps leave exactly one value for an expression it accepted, so anything else
    // is an internal mistake and not an error in the input.
    if (stack.size() != 1) Panic("expression left " + std::to_string(stack.size()) + " values");
    return std::move(stack.back());
}

}  // namespace data
