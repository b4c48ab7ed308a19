/*
 * Writes, checks and reads JSON text. JsonWriter puts values into a growing buffer that Finish
 * returns whole, or that goes out in chunks when there is a sink. CheckJson walks a text against
 * the grammar without building anything, and JsonReader then pulls the values out one after
 * another. The reader steps over quotes, colons and commas without testing them, so it needs text
 * that CheckJson has accepted. Writer and reader both keep their first error and carry on; it
 * comes out in Finish, which callers therefore have to check.
 */
#include "data/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "data/Path.h"
#include "data/Utf.h"

namespace data {

// ---- Writing ----

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The bytes that need an escape in a string: quote, backslash, control characters and the three
// that matter to HTML.
constexpr bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

template <class Out>
void PutUnicodeEscape(Out& out, unsigned code) {
    const char escape[6] = {'\\',
                            'u',
                            kHex[(code >> 12) & 0xF],
                            kHex[(code >> 8) & 0xF],
                            kHex[(code >> 4) & 0xF],
                            kHex[code & 0xF]};
    out.Put(std::string_view(escape, 6));
}

template <class Out>
void PutJsonString(Out& out, std::string_view text) {
    out.Put('"');
    std::size_t start = 0;  // beginning of the run of bytes copied as they are
    const auto flush = [&](std::size_t end) { out.Put(text.substr(start, end - start)); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (!NeedsEscape(c)) {
                ++i;
                continue;
            }
            flush(i);
            switch (c) {
                case '"':
                    out.Put("\\\"");
                    break;
                case '\\':
                    out.Put("\\\\");
                    break;
                case '\n':
                    out.Put("\\n");
                    break;
                case '\r':
                    out.Put("\\r");
                    break;
                case '\t':
                    out.Put("\\t");
                    break;
                default:
                    PutUnicodeEscape(out, c);
                    break;
            }
            // The next run begins after the escaped byte, otherwise that byte would be written a
            // second time.
            start = ++i;
            continue;
        }
        const std::size_t begin = i;
        const char32_t cp = DecodeUtf8(text, i);
        const bool invalid = cp == kReplacementChar && i - begin == 1;
        // U+2028 and U+2029 are legal in JSON strings, but older JavaScript takes them for line
        // ends, so they are escaped.
        if (!invalid && cp != 0x2028 && cp != 0x2029) continue;
        flush(begin);
        PutUnicodeEscape(out, invalid ? 0xFFFD : static_cast<unsigned>(cp));
        start = i;
    }
    flush(text.size());
    out.Put('"');
}

// Gives a plain string the two Put forms that PutJsonString calls. It holds a reference, so the
// string has to outlive it.
struct StringOut {
    std::string& text;
    void Put(std::string_view bytes) { text += bytes; }
    void Put(char c) { text += c; }
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    StringOut sink{out};
    PutJsonString(sink, text);
}

// Without a precision, to_chars writes the shortest digits that read back as the same double.
// Magnitudes from 1e-6 up to but not including 1e21, and zero, are written without an exponent:
// 1e20 comes out as 1 and twenty zeros, 1e21 as "1e+21".
Result<std::string> JsonNumber(double value) {
    if (!std::isfinite(value)) {
        return Fail("json: unsupported value: ", std::isnan(value) ? "NaN" : "infinity");
    }
    // 64 characters are enough because very large and very small values take the exponent form;
    // 1e300 written out would need 301.
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool exponent = magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (exponent) {
        // Two-digit negative exponents lose their leading zero: 1e-07 becomes 1e-7.
        const std::size_t n = text.size();
        // In "1e-07" the last four characters are "e-07" and the zero goes; "1e-10" has no zero in
        // that place and "1e-100" has its 'e' further left, so both stay.
        if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
            text.erase(n - 2, 1);
        }
    }
    return text;
}

// With a sink, the filled part is handed over first and the buffer is used again from its start;
// it is enlarged just when n bytes still don't fit. Without a sink it at least doubles, which
// keeps the cost of many small writes low.
void JsonWriter::Grow(std::size_t n) {
    if (sink_ && used_ > 0) {
        sink_(std::string_view(out_.data(), used_));
        used_ = 0;
        if (out_.size() >= n) return;
    }
    // Grow without filling: every byte below used_ is written before it is read.
    const std::size_t capacity =
        std::max({out_.size() * 2, used_ + n, sink_ ? kChunkSize : std::size_t{4096}});
    out_.resize_and_overwrite(capacity, [capacity](char*, std::size_t) { return capacity; });
}

// The n bytes count as used at once but are not yet written. The caller has to fill them all
// before the next call, because Grow may then move them or send them to the sink.
char* JsonWriter::Space(std::size_t n) {
    if (out_.size() - used_ < n) Grow(n);
    char* at = out_.data() + used_;
    used_ += n;
    return at;
}

void JsonWriter::Put(std::string_view bytes) {
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(Space(bytes.size()), bytes.data(), bytes.size());
}

void JsonWriter::Put(char c) {
    *Space(1) = c;
}

// The local adapter lets PutJsonString write straight into this buffer, without a string in
// between.
void JsonWriter::PutString(std::string_view text) {
    struct Out {
        JsonWriter& writer;
        void Put(std::string_view bytes) { writer.Put(bytes); }
        void Put(char c) { writer.Put(c); }
    } out{*this};
    PutJsonString(out, text);
}

JsonWriter JsonWriter::Compact() {
    JsonWriter writer;
    writer.compact_ = true;
    return writer;
}

// One line feed and depth tabs, reserved together so that a single Space call covers both.
void JsonWriter::NewLine(std::size_t depth) {
    if (compact_) return;
    char* at = Space(depth + 1);
    *at = '\n';
    std::memset(at + 1, '\t', depth);
}

// Has to run before every value and key, as it places the comma and the line break. hasItems_
// holds one flag per open container: in [1,2] the flag is false at 1, so no comma is written, and
// true at 2. A value that follows its key needs neither, and at the top level there is no
// container to separate items in.
void JsonWriter::BeginValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (hasItems_.empty()) return;
    if (hasItems_.back()) Put(',');
    hasItems_.back() = true;
    NewLine(hasItems_.size());
}

void JsonWriter::BeginObject() {
    BeginValue();
    Put('{');
    hasItems_.push_back(false);
}

void JsonWriter::Key(std::string_view key) {
    BeginValue();
    PutString(key);
    Put(compact_ ? std::string_view(":") : std::string_view(": "));
    // Set after BeginValue has run for the key itself, so it is the value's own call that uses it
    // up.
    afterKey_ = true;
}

// Needs an open container, since back() on an empty vector is undefined. The flag is read before
// it is popped and the line break uses the depth outside, so the brace lines up with the line that
// opened it; an empty object stays "{}".
void JsonWriter::EndObject() {
    const bool items = hasItems_.back();
    hasItems_.pop_back();
    if (items) NewLine(hasItems_.size());
    Put('}');
}

void JsonWriter::BeginArray() {
    BeginValue();
    Put('[');
    hasItems_.push_back(false);
}

void JsonWriter::EndArray() {
    const bool items = hasItems_.back();
    hasItems_.pop_back();
    if (items) NewLine(hasItems_.size());
    Put(']');
}

void JsonWriter::Null() {
    BeginValue();
    Put("null");
}

void JsonWriter::Bool(bool value) {
    BeginValue();
    Put(value ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::Int(std::int64_t value) {
    BeginValue();
    // The longest 64-bit numbers, signed or unsigned, take 20 characters, so to_chars can't run
    // out of room.
    char buffer[24];
    Put(std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

void JsonWriter::UInt(std::uint64_t value) {
    BeginValue();
    char buffer[24];
    Put(std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

void JsonWriter::Double(double value) {
    BeginValue();
    auto text = JsonNumber(value);
    if (!text) {
        Refuse(text.error().Message());
        // The 0 keeps the text well formed while writing goes on; the recorded error makes Finish
        // fail, so a buffered text with this 0 in it is not returned.
        Put('0');
        return;
    }
    Put(*text);
}

void JsonWriter::String(std::string_view value) {
    BeginValue();
    PutString(value);
}

void JsonWriter::Refuse(std::string message) {
    if (!error_) error_ = Error(std::move(message));
}

// Can be called on an expiring writer only, because it moves the buffer out. With a sink the last
// part is sent and the returned string is empty. After an error the rest is held back, but chunks
// sent earlier have already reached the sink.
Result<std::string> JsonWriter::Finish() && {
    if (error_) return Fail(*error_);
    if (sink_) {
        if (used_ > 0) sink_(std::string_view(out_.data(), used_));
        return std::string();
    }
    out_.resize(used_);
    return std::move(out_);
}

// ---- Checking ----

namespace {

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsJsonDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsJsonDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// All methods share the cursor pos_. Each starts on the first character of its part and leaves the
// cursor just behind it; after a syntax error it stays on the offending character, whose offset
// Syntax reports.
class Checker {
  public:
    explicit Checker(std::string_view text) : text_(text) {}

    Result<std::size_t> Run(bool wholeText) {
        SkipSpace();
        if (pos_ == text_.size()) {
            // Text that is empty or just blanks gets its own error kind, so a caller can tell it
            // from a value that was cut short.
            return Fail(Error("json: end of input", ErrorKind::EndOfInput));
        }
        if (auto status = Value(); !status) return Fail(status.error());
        // Taken before trailing blanks are skipped, so the result is the offset right after the
        // value: for "1 2" with wholeText false it is 1.
        const std::size_t end = pos_;
        if (wholeText) {
            SkipSpace();
            if (pos_ != text_.size()) return Fail(Syntax("after top-level value").error());
        }
        return end;
    }

  private:
    // One value, nesting handled with an explicit stack so hostile input can't exhaust the stack.
    Status Value() {
        std::vector<char> open;  // '[' or '{'
        for (;;) {
            // At the start of a value.
            SkipSpace();
            if (pos_ == text_.size()) return Truncated();
            const char c = text_[pos_];
            if (c == '{' || c == '[') {
                // Tested before the push, so exactly kMaxJsonDepth open containers are accepted
                // and one more is refused.
                if (open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
                    return Fail("json: nesting deeper than ", std::to_string(kMaxJsonDepth),
                                " levels");
                }
                ++pos_;
                open.push_back(c);
                SkipSpace();
                if (pos_ == text_.size()) return Truncated();
                // An empty container closes here and then counts as a finished value. This is the
                // one place where a bracket may close without a value before it, so "[1,]" and
                // "{"a":1,}" are both refused.
                if (text_[pos_] == (c == '{' ? '}' : ']')) {
                    ++pos_;
                    open.pop_back();
                } else {
                    if (c == '{') {
                        if (auto status = KeyAndColon(); !status) return status;
                    }
                    continue;
                }
            } else if (auto status = Scalar(); !status) {
                return status;
            }
            // After a value: close containers or go on to the next element.
            for (;;) {
                // The outermost value is complete; what follows it is left for Run to judge.
                if (open.empty()) return {};
                SkipSpace();
                if (pos_ == text_.size()) return Truncated();
                const char next = text_[pos_];
                const char close = open.back() == '{' ? '}' : ']';
                if (next == close) {
                    ++pos_;
                    open.pop_back();
                    // One value can end several containers: in "[[1]]" both brackets are taken by
                    // this loop after the 1.
                    continue;
                }
                if (next != ',') return Syntax("after value");
                ++pos_;
                if (open.back() == '{') {
                    if (auto status = KeyAndColon(); !status) return status;
                }
                // Leaves the inner loop, so the outer one reads the value after the comma, or
                // after the key and colon.
                break;
            }
        }
    }

    Status KeyAndColon() {
        SkipSpace();
        if (pos_ == text_.size()) return Truncated();
        if (text_[pos_] != '"') return Syntax("looking for beginning of object key string");
        if (auto status = StringValue(); !status) return status;
        SkipSpace();
        if (pos_ == text_.size()) return Truncated();
        if (text_[pos_] != ':') return Syntax("after object key");
        ++pos_;
        return {};
    }

    Status Scalar() {
        const char c = text_[pos_];
        if (c == '"') return StringValue();
        if (c == '-' || IsJsonDigit(c)) return NumberValue();
        for (std::string_view word : {"true", "false", "null"}) {
            // The three words start with different letters, so the first letter settles which one
            // is meant; "nope" is then refused at its 'o'.
            if (c == word[0]) return Literal(word);
        }
        return Syntax("looking for beginning of value");
    }

    Status Literal(std::string_view word) {
        for (char expected : word) {
            if (pos_ == text_.size()) return Truncated();
            if (text_[pos_] != expected) return Syntax("in literal");
            ++pos_;
        }
        return {};
    }

    Status NumberValue() {
        if (text_[pos_] == '-') ++pos_;
        if (pos_ == text_.size()) return Truncated();
        // A leading zero ends the integer part. In "01" the number is just "0", and the 1 is
        // refused by whoever looks at what follows the value.
        if (text_[pos_] == '0') {
            ++pos_;
        } else if (IsJsonDigit(text_[pos_])) {
            while (pos_ < text_.size() && IsJsonDigit(text_[pos_]))
                ++pos_;
        } else {
            return Syntax("in numeric literal");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (pos_ == text_.size()) return Truncated();
            if (!IsJsonDigit(text_[pos_])) return Syntax("after decimal point in numeric literal");
            while (pos_ < text_.size() && IsJsonDigit(text_[pos_]))
                ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (pos_ == text_.size()) return Truncated();
            if (!IsJsonDigit(text_[pos_])) return Syntax("in exponent of numeric literal");
            while (pos_ < text_.size() && IsJsonDigit(text_[pos_]))
                ++pos_;
        }
        return {};
    }

    Status StringValue() {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ == text_.size()) return Truncated();
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return {};
            }
            // Control characters must be written as escapes. Bytes from 0x80 up pass without a
            // UTF-8 check; ReadString sees to those.
            if (c < 0x20) return Syntax("in string literal");
            if (c != '\\') {
                ++pos_;
                continue;
            }
            ++pos_;
            if (pos_ == text_.size()) return Truncated();
            const char escape = text_[pos_++];
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't':
                    break;
                case 'u':
                    // Just the four digits are checked, not whether surrogates come in pairs;
                    // ReadString deals with a lone one.
                    for (int i = 0; i < 4; ++i, ++pos_) {
                        if (pos_ == text_.size()) return Truncated();
                        if (!IsHex(text_[pos_]))
                            return Syntax("in \\u hexadecimal character escape");
                    }
                    break;
                default:
                    // Steps back onto the character after the backslash, so the message names it
                    // and its offset.
                    --pos_;
                    return Syntax("in string escape code");
            }
        }
    }

    void SkipSpace() {
        while (pos_ < text_.size() && IsJsonSpace(text_[pos_]))
            ++pos_;
    }

    Status Truncated() const { return Fail("json: unexpected end of JSON input"); }

    Status Syntax(std::string_view context) const {
        if (pos_ >= text_.size()) return Truncated();
        std::string found;
        const char c = text_[pos_];
        // Other bytes are given as a number, so the message itself stays printable ASCII.
        if (c >= 0x20 && c < 0x7F) {
            found = std::string("'") + c + "'";
        } else {
            found = "byte " + std::to_string(static_cast<unsigned char>(c));
        }
        return Fail("json: invalid character ", found, " ", context, " at offset ",
                    std::to_string(pos_));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

Result<std::size_t> CheckJson(std::string_view text, bool wholeText) {
    return Checker(text).Run(wholeText);
}

// ---- Reading ----

bool ParseJsonInt(std::string_view text, std::int64_t& value) {
    // from_chars stops at the first character that doesn't fit, so the end is compared too: "1.5"
    // stores 1 and stops at the dot, and the result is false. Callers must not use value in that
    // case.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseJsonUInt(std::string_view text, std::uint64_t& value) {
    if (!text.empty() && text[0] == '-') return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseJsonDouble(std::string_view text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comes before the error test because from_chars sets the end pointer for a number out of
    // range as well, so trailing characters are refused in both cases.
    if (result.ptr != text.data() + text.size()) return false;
    if (result.ec == std::errc()) return true;
    // Underflow reads as zero, as it does everywhere else; overflow has no double form.
    if (result.ec == std::errc::result_out_of_range) {
        // The same error code stands for too large and too small, so the exponent's sign decides:
        // 1e-400 reads as 0, -1e-400 as -0 and 1e400 fails.
        const auto e = text.find_first_of("eE");
        if (e != std::string_view::npos && text.substr(e + 1).starts_with('-')) {
            value = text.starts_with('-') ? -0.0 : 0.0;
            return true;
        }
    }
    return false;
}

void JsonReader::SkipSpace() {
    while (pos_ < text_.size() && IsJsonSpace(text_[pos_]))
        ++pos_;
}

// Goes by the first character and moves past blanks only, so the value can still be read or
// skipped. Any character not listed counts as the start of a number.
JsonReader::Kind JsonReader::Peek() {
    SkipSpace();
    if (pos_ >= text_.size()) return Kind::Null;
    switch (text_[pos_]) {
        case '{':
            return Kind::Object;
        case '[':
            return Kind::Array;
        case '"':
            return Kind::String;
        case 't':
        case 'f':
            return Kind::Bool;
        case 'n':
            return Kind::Null;
        default:
            return Kind::Number;
    }
}

void JsonReader::SkipValue() {
    SkipSpace();
    const auto skipString = [&] {
        ++pos_;
        while (text_[pos_] != '"')
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        ++pos_;
    };
    const char first = text_[pos_];
    if (first == '"') return skipString();
    if (first != '{' && first != '[') {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ',' || c == '}' || c == ']' || IsJsonSpace(c)) break;
            ++pos_;
        }
        return;
    }
    // Both kinds of bracket share one counter, which is enough for balanced text. Strings are
    // jumped over whole so that brackets in them don't count: in [{"a":"]"}] the depth goes 1, 2,
    // 1, 0.
    int depth = 0;
    for (;;) {
        const char c = text_[pos_];
        if (c == '"') {
            skipString();
            continue;
        }
        ++pos_;
        if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return;
        }
    }
}

// Whatever doesn't start with 't' is taken as "false" and moves the cursor five characters, so the
// caller should know from Peek that a bool comes next.
bool JsonReader::ReadBool() {
    SkipSpace();
    const bool value = text_[pos_] == 't';
    pos_ += value ? 4 : 5;
    return value;
}

void JsonReader::ReadNull() {
    SkipSpace();
    pos_ += 4;
}

// Returns the number as it is written, without converting it, so the caller can choose the integer
// or the floating-point parser and no digits are lost on the way.
std::string_view JsonReader::ReadNumber() {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (!(IsJsonDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
        ++pos_;
    }
    return text_.substr(start, pos_ - start);
}

std::string JsonReader::ReadString() {
    SkipSpace();
    ++pos_;  // the opening quote
    std::string value;
    const auto hex4 = [&](std::size_t at) {
        unsigned code = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            const char c = text_[i];
            // Setting bit 0x20 turns a capital letter into its small form, so 'B' and 'b' both
            // give 11.
            code = code * 16 + (IsJsonDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return code;
    };
    std::size_t start = pos_;
    bool valid = true;  // no raw byte that needs checking as UTF-8
    for (;;) {
        const char c = text_[pos_];
        if (c == '"') break;
        if (static_cast<unsigned char>(c) >= 0x80) valid = false;
        if (c != '\\') {
            ++pos_;
            continue;
        }
        // Saves the plain run before the backslash; start is set again behind the escape, so
        // neither is copied twice.
        value.append(text_.data() + start, pos_ - start);
        const char escape = text_[pos_ + 1];
        pos_ += 2;
        switch (escape) {
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'u': {
                char32_t code = hex4(pos_);
                pos_ += 4;
                // Characters above U+FFFF come as two escapes: D83D and DE00 give 0x10000 + 0xF400
                // + 0x200 = 0x1F600. If the second is no low surrogate, the cursor stays in front
                // of it and it is read as an escape of its own.
                if (code >= 0xD800 && code < 0xDC00 && pos_ + 6 <= text_.size() &&
                    text_[pos_] == '\\' && text_[pos_ + 1] == 'u') {
                    const char32_t low = hex4(pos_ + 2);
                    if (low >= 0xDC00 && low < 0xE000) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        pos_ += 6;
                    }
                }
                AppendUtf8(value, code);  // a lone surrogate becomes U+FFFD
                break;
            }
            default:
                value += escape;
                break;  // '"', '\\' and '/'
        }
        start = pos_;
    }
    value.append(text_.data() + start, pos_ - start);
    ++pos_;  // the closing quote
    // Escapes add well-formed UTF-8 only, so the check is needed just for strings that held raw
    // bytes from 0x80 up.
    if (!valid) return ValidUtf8(value);
    return value;
}

void JsonReader::BeginArray() {
    SkipSpace();
    ++pos_;
    first_.push_back(true);
}

// The caller has to read or skip each element before calling again, because the next character is
// then taken to be the comma or the closing bracket. On false the bracket has been consumed and
// the array's flag removed.
bool JsonReader::NextElement() {
    SkipSpace();
    if (text_[pos_] == ']') {
        ++pos_;
        first_.pop_back();
        return false;
    }
    if (!first_.back()) ++pos_;  // the comma
    first_.back() = false;
    return true;
}

void JsonReader::BeginObject() {
    SkipSpace();
    ++pos_;
    first_.push_back(true);
}

// Leaves the cursor behind the colon, so the value must be consumed before the next call. When the
// object ends, key keeps its old content.
bool JsonReader::NextKey(std::string& key) {
    SkipSpace();
    if (text_[pos_] == '}') {
        ++pos_;
        first_.pop_back();
        return false;
    }
    if (!first_.back()) {
        ++pos_;  // the comma
        SkipSpace();
    }
    first_.back() = false;
    key = ReadString();
    SkipSpace();
    ++pos_;  // the colon
    return true;
}

void JsonReader::Mismatch(std::string_view expected) {
    // Indexed by the number of the Kind, so the order here has to follow that enum.
    static constexpr std::string_view kNames[] = {"null",   "bool",  "number",
                                                  "string", "array", "object"};
    Mismatch(expected, kNames[static_cast<int>(Peek())]);
}

// Records that a value had the wrong type and moves past it, so the caller can go on with the next
// element or key.
void JsonReader::Mismatch(std::string_view expected, std::string_view found) {
    // The value at hand is skipped unless the caller consumed it already.
    const std::size_t before = pos_;
    SkipSpace();
    // A comma, a closing bracket or the end of the text means that the value was consumed before
    // the call; skipping again would lose the next one.
    if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']') {
        SkipValue();
    } else {
        pos_ = before;
    }
    // Comes after the skipping, so later mismatches still move the cursor although only the first
    // is reported.
    if (error_) return;
    // The value is quoted short: a message should not hold a document.
    constexpr std::size_t kExcerpt = 40;
    std::string message = "json: cannot read ";
    if (found.size() > kExcerpt) {
        std::size_t cut = kExcerpt;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character fills
        // bytes 39 and 40, the cut moves back to 39 so that it is not split.
        while (cut > 0 && (static_cast<unsigned char>(found[cut]) & 0xC0) == 0x80)
            --cut;
        message += found.substr(0, cut);
        message += "...";
    } else {
        message += found;
    }
    message += " as ";
    message += expected;
    if (!field_.empty()) {
        message += " for field ";
        message += field_;
    }
    error_ = Error(std::move(message));
}

Status JsonReader::Finish() const {
    if (error_) return Fail(*error_);
    return {};
}

namespace detail {

// Compares code point by code point with a separate index for each string, because characters that
// fold alike can differ in byte length.
bool JsonKeyFoldEqual(std::string_view key, std::string_view name) {
    std::size_t i = 0, j = 0;
    while (i < key.size() && j < name.size()) {
        if (SimpleFold(DecodeUtf8(key, i)) != SimpleFold(DecodeUtf8(name, j))) return false;
    }
    // Both must be used up, otherwise "id" would match "idx".
    return i == key.size() && j == name.size();
}

}  // namespace detail

}  // namespace data
