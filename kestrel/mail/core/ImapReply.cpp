/*
 * Turns the server's lines into ImapReply values and offers helpers to read them. ReadImapReply
 * takes the tag off the first line; continuation and status replies are finished as plain text,
 * while other replies go to a recursive parser that builds nested values. A literal makes the
 * parser read raw bytes and then a further line from the source, so one reply can span many lines.
 * ParseEnvelope and FetchItem pick data out of parsed values, and QuotedString works the other
 * way, preparing text for a command.
 */
#include "kestrel/mail/core/ImapReply.h"

#include <algorithm>
#include <charconv>

#include "data/EncodedWords.h"
#include "data/Strings.h"

namespace kestrel::mail {

using data::Fail;
using data::Result;
using data::Status;

namespace {

// The sizes are compared first because std::equal is given no end for b and would read past it.
// The casts matter as well: tolower is undefined for a negative char.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Looks at the value just before a literal to choose its size limit. In "BODY[] {5000}" that value
// is the atom BODY[], so the body limit applies; prefixes are tested because a section may stand
// in the brackets, as in BODY[TEXT].
bool IsBodyItem(const std::vector<ImapValue>& before) {
    if (before.empty() || before.back().kind != ImapValue::Kind::Atom) return false;
    std::string name = before.back().text;
    std::ranges::transform(name, name.begin(),
                           [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
    return name.starts_with("BODY[") || name.starts_with("BODY.PEEK[") ||
           name.starts_with("BINARY[") || name == "RFC822" || name == "RFC822.TEXT";
}

// Reads one reply's values, fetching the line after each literal from the source.
class Parser {
  public:
    // The line is owned, not viewed, because Literal replaces it in the middle of a reply.
    Parser(ImapSource& source, std::string line) : source_(source), line_(std::move(line)) {}

    std::size_t Position() const { return pos_; }
    const std::string& Line() const { return line_; }
    void SkipSpaces() {
        while (pos_ < line_.size() && line_[pos_] == ' ')
            ++pos_;
    }
    bool AtEnd() const { return pos_ >= line_.size(); }

    // Values up to the end of the line (top level) or the closing parenthesis.
    Status Values(std::vector<ImapValue>& into, bool nested, int depth) {
        // Each nested list adds one level of recursion, so this bounds the stack a reply can use:
        // 64 lists inside one another pass, the 65th fails.
        if (depth > 64) return Fail("IMAP reply nested too deeply");
        for (;;) {
            SkipSpaces();
            // The end of the line ends the reply only at the top level. A list that goes on after
            // a literal doesn't end here, as Literal has put the next line in place by then.
            if (AtEnd()) {
                if (nested) return Fail("IMAP reply ends inside a list");
                return {};
            }
            if (line_[pos_] == ')') {
                if (!nested) return Fail("IMAP reply has an unmatched ')'");
                ++pos_;
                return {};
            }
            ImapValue value;
            // The new value is appended only after it is read, so IsBodyItem still sees its
            // predecessor as the last one.
            if (Status read = Value(value, IsBodyItem(into), depth); !read) return read;
            into.push_back(std::move(value));
        }
    }

  private:
    Status Value(ImapValue& value, bool body, int depth) {
        const char c = line_[pos_];
        if (c == '(') {
            ++pos_;
            value.kind = ImapValue::Kind::List;
            return Values(value.items, true, depth + 1);
        }
        if (c == '"') return Quoted(value);
        if (c == '{') return Literal(value, body);
        return Atom(value);
    }

    Status Quoted(ImapValue& value) {
        value.kind = ImapValue::Kind::String;
        // Starts after the opening quote. A backslash makes the next character count as itself, so
        // "a\"b" yields a"b and the inner quote doesn't end the string.
        for (++pos_; pos_ < line_.size(); ++pos_) {
            char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                return {};
            }
            if (c == '\\' && pos_ + 1 < line_.size()) c = line_[++pos_];
            value.text += c;
        }
        return Fail("IMAP reply ends inside a quoted string");
    }

    Status Literal(ImapValue& value, bool body) {
        const std::size_t close = line_.find('}', pos_);
        // The size must be the last thing on the line, since the bytes begin right after the
        // line's end.
        if (close == std::string::npos || close + 1 != line_.size()) {
            return Fail("IMAP reply has a malformed literal");
        }
        std::string_view digits(line_.data() + pos_ + 1, close - pos_ - 1);
        if (digits.ends_with('+')) digits.remove_suffix(1);
        std::uint64_t length = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), length);
        // The whole text between the braces must be a number: "12x" stops early, an empty one has
        // no digits, and one too large for 64 bits gives a range error.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            return Fail("IMAP reply has a malformed literal");
        }
        // Tested before any byte is read, so the size a server announces can't make the client
        // take in more than the limit.
        const std::size_t cap = body ? kMaxBodyLiteral : kMaxLiteral;
        if (length > cap) {
            return Fail("IMAP literal of " + std::to_string(length) +
                        " bytes is over the limit of " + std::to_string(cap));
        }
        Result<std::string> bytes = source_.Read(static_cast<std::size_t>(length));
        if (!bytes) return Fail(bytes.error());
        value.kind = ImapValue::Kind::String;
        value.text = std::move(*bytes);
        // The reply goes on straight after the bytes. For "(BODY[] {5}" the next line may be ")",
        // which closes the list, or it is empty if the literal was the last value of the reply.
        Result<std::string> next = source_.ReadLine(kMaxReplyLine);
        if (!next) return Fail(next.error());
        line_ = std::move(*next);
        pos_ = 0;
        return {};
    }

    Status Atom(ImapValue& value) {
        const std::size_t start = pos_;
        int brackets = 0;
        // Blanks and parentheses end an atom only outside square brackets, so BODY[HEADER.FIELDS
        // (DATE)] stays one value. Without the count it would fall apart, and FetchItem would lose
        // its pairing of names and values.
        while (pos_ < line_.size()) {
            const char c = line_[pos_];
            if (c == '[') ++brackets;
            if (c == ']' && brackets > 0) --brackets;
            if (brackets == 0 && (c == ' ' || c == ')' || c == '(')) break;
            ++pos_;
        }
        if (pos_ == start) return Fail("IMAP reply has an empty value");
        value.text = line_.substr(start, pos_ - start);
        // Only the bare word is NIL; a quoted "NIL" is an ordinary string. The text is emptied so
        // that callers who read it directly get an empty field and not the word.
        value.kind = EqualNoCase(value.text, "NIL") ? ImapValue::Kind::Nil : ImapValue::Kind::Atom;
        if (value.IsNil()) value.text.clear();
        return {};
    }

    ImapSource& source_;
    std::string line_;
    std::size_t pos_ = 0;
};

bool IsStatusWord(std::string_view word) {
    for (std::string_view status : {"OK", "NO", "BAD", "BYE", "PREAUTH"}) {
        if (EqualNoCase(word, status)) return true;
    }
    return false;
}

// Text that can't be decoded is kept as it came, so one malformed header doesn't fail the whole
// envelope.
std::string Decoded(const std::string& text) {
    Result<std::string> decoded = data::DecodeEncodedWords(text);
    return decoded ? *decoded : text;
}

// Each address is a list of four: name, source route, mailbox and host. The route is ignored, NIL
// in place of the list means no addresses, and one entry of another shape fails them all.
Result<std::vector<ImapAddress>> Addresses(const ImapValue& value) {
    std::vector<ImapAddress> addresses;
    if (value.IsNil()) return addresses;
    if (!value.IsList()) return Fail("envelope address list is no list");
    std::string group;
    for (const ImapValue& item : value.items) {
        if (!item.IsList() || item.items.size() != 4)
            return Fail("envelope address of a wrong shape");
        const ImapValue& mailbox = item.items[2];
        const ImapValue& host = item.items[3];
        if (host.IsNil()) {
            // Group syntax: a mailbox name starts a group, NIL ends it.
            group = mailbox.IsNil() ? std::string() : Decoded(mailbox.text);
            continue;
        }
        ImapAddress address;
        address.name = Decoded(item.items[0].text);
        address.address = mailbox.text + "@" + host.text;
        // Each member carries the name of the group it stands in, and addresses outside a group
        // carry an empty one. A group without members leaves no trace in the result.
        address.group = group;
        addresses.push_back(std::move(address));
    }
    return addresses;
}

}  // namespace

// Strings don't count, so a quoted "12" is no number. All of the text must be digits and fit 32
// bits: 4294967295 is accepted, 4294967296 is not.
std::optional<std::uint32_t> ImapValue::Number() const {
    if (kind != Kind::Atom || text.empty()) return std::nullopt;
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

bool ImapValue::Is(std::string_view atom) const {
    return kind == Kind::Atom && EqualNoCase(text, atom);
}

std::optional<std::uint32_t> ImapReply::Number() const {
    if (values.empty()) return std::nullopt;
    return values[0].Number();
}

// Some replies put a number before the word: "* 3 EXISTS" gives EXISTS from the second value, "*
// LIST ..." gives LIST from the first. The result is in upper case for direct comparison, and
// empty if there is no atom at that place.
std::string ImapReply::Word() const {
    std::size_t index = Number() ? 1 : 0;
    if (index >= values.size() || values[index].kind != ImapValue::Kind::Atom) return {};
    std::string word = values[index].text;
    std::ranges::transform(word, word.begin(),
                           [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
    return word;
}

Result<ImapReply> ReadImapReply(ImapSource& source) {
    Result<std::string> first = source.ReadLine(kMaxReplyLine);
    if (!first) return Fail(first.error());
    ImapReply reply;
    reply.firstLine = *first;
    const std::size_t space = first->find(' ');
    reply.tag = first->substr(0, space);
    // The tag is empty if the line is empty or starts with a blank.
    if (reply.tag.empty()) return Fail("IMAP reply without a tag: " + *first);
    if (reply.tag == "+") {
        reply.text = space == std::string::npos ? "" : first->substr(space + 1);
        return reply;
    }
    std::string rest = space == std::string::npos ? "" : first->substr(space + 1);
    const std::string word = rest.substr(0, rest.find(' '));
    // Status replies end in free text for people, where a lone quote or parenthesis is normal; the
    // value parser would reject it, so they are cut up here.
    if (IsStatusWord(word)) {
        reply.status = word;
        std::ranges::transform(reply.status, reply.status.begin(),
                               [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
        std::string text = word.size() < rest.size() ? rest.substr(word.size() + 1) : "";
        // From "[UIDNEXT 3] Predicted" the code becomes "UIDNEXT 3" and the text "Predicted".
        // Without a closing bracket everything stays in the text and the code is empty.
        if (text.starts_with('[')) {
            const std::size_t close = text.find(']');
            if (close != std::string::npos) {
                reply.code = text.substr(1, close - 1);
                text = close + 1 < text.size() ? text.substr(close + 1) : "";
                if (text.starts_with(' ')) text.erase(0, 1);
            }
        }
        reply.text = std::move(text);
        return reply;
    }
    Parser parser(source, std::move(rest));
    if (Status parsed = parser.Values(reply.values, false, 0); !parsed) {
        // The line is cut to 80 characters to keep the message short.
        return Fail(
            data::Error("read IMAP reply " + reply.firstLine.substr(0, 80), parsed.error()));
    }
    return reply;
}

// The fields come in fixed order: date, subject, six address lists, In-Reply-To and Message-ID.
// Fewer than ten is an error, further ones are ignored, and a NIL text field ends up empty.
Result<ImapEnvelope> ParseEnvelope(const ImapValue& value) {
    if (!value.IsList() || value.items.size() < 10) return Fail("envelope of a wrong shape");
    const auto& items = value.items;
    ImapEnvelope envelope;
    envelope.date = items[0].text;
    envelope.subject = Decoded(items[1].text);
    // The order here is that of items 2 to 7, so it must not be changed.
    std::vector<ImapAddress>* lists[] = {&envelope.from, &envelope.sender, &envelope.replyTo,
                                         &envelope.to,   &envelope.cc,     &envelope.bcc};
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        Result<std::vector<ImapAddress>> addresses = Addresses(items[2 + i]);
        if (!addresses) return Fail(addresses.error());
        *lists[i] = std::move(*addresses);
    }
    envelope.inReplyTo = items[8].text;
    envelope.messageID = items[9].text;
    return envelope;
}

// Returns a pointer into the reply, valid only while the reply lives unchanged, or null if the
// item is absent. Going in steps of two compares only names, so a value that happens to read like
// a name is not mistaken for one.
const ImapValue* FetchItem(const ImapReply& reply, std::string_view name) {
    for (const ImapValue& value : reply.values) {
        if (!value.IsList()) continue;
        for (std::size_t i = 0; i + 1 < value.items.size(); i += 2) {
            if (value.items[i].kind == ImapValue::Kind::Atom &&
                EqualNoCase(value.items[i].text, name)) {
                return &value.items[i + 1];
            }
        }
    }
    return nullptr;
}

std::optional<std::string> QuotedString(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters are refused because a CR or LF would end the command line early, and
        // bytes from 0x7F up because a quoted string here is plain ASCII. Mailbox names are
        // therefore encoded before they come here.
        if (byte < 0x20 || byte >= 0x7F) return std::nullopt;
        // The two characters with a meaning inside quotes get a backslash: a"b is sent as "a\"b".
        // Empty text gives a pair of quotes, which is a valid argument.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace kestrel::mail
