#pragma once
// The replies of an IMAP server (RFC 3501), read line by line with their literals: values (atoms,
// strings, NIL, parenthesized lists), status replies with their response codes, and envelopes.
// Literals are capped: a message body (after BODY[...] or RFC822) at kMaxBodyLiteral, any other
// at kMaxLiteral; a larger one fails the reply before a byte of it is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace kestrel::mail {

inline constexpr std::size_t kMaxBodyLiteral = 64 * 1024 * 1024;
inline constexpr std::size_t kMaxLiteral = 1024 * 1024;
inline constexpr std::size_t kMaxReplyLine = 1024 * 1024;

struct ImapValue {
    enum class Kind { Atom, String, Nil, List };
    Kind kind = Kind::Nil;
    std::string text;              // an atom's or a string's bytes
    std::vector<ImapValue> items;  // a list's values

    bool IsNil() const { return kind == Kind::Nil; }
    bool IsList() const { return kind == Kind::List; }
    // An atom or string's text; "" for NIL and lists.
    const std::string& Text() const { return text; }
    // An atom's number, when it is one that fits 32 bits.
    std::optional<std::uint32_t> Number() const;
    // An atom compared without letter case.
    bool Is(std::string_view atom) const;
};

struct ImapReply {
    std::string tag;  // "*" untagged, "+" continuation, or the command's tag
    // Status replies (OK, NO, BAD, BYE, PREAUTH): the word, the response code without its
    // brackets and the text after it.
    std::string status, code, text;
    // Other replies: their values after the tag ("5", "FETCH", (...)) and ("LIST", (...), ...).
    std::vector<ImapValue> values;
    std::string firstLine;  // the reply's first line as it arrived, for the trace

    bool IsStatus() const { return !status.empty(); }
    bool Untagged() const { return tag == "*"; }
    // A message-number reply: "* 5 EXISTS", "* 3 EXPUNGE", "* 7 FETCH (...)".
    std::optional<std::uint32_t> Number() const;
    // The word after the number, or the first word of other untagged replies.
    std::string Word() const;
};

// Where replies are read from: a stream, or a text in tests.
class ImapSource {
  public:
    virtual ~ImapSource() = default;
    virtual data::Result<std::string> ReadLine(std::size_t maxLength) = 0;
    virtual data::Result<std::string> Read(std::size_t count) = 0;
};

[[nodiscard]] data::Result<ImapReply> ReadImapReply(ImapSource& source);

// One address of an envelope; a group's start has a name and no address, its end neither.
struct ImapAddress {
    std::string name;     // decoded display name
    std::string address;  // mailbox@host, empty for a group's marks
    std::string group;    // the group the address stands in, empty outside groups
};

struct ImapEnvelope {
    std::string date, subject;  // subject decoded
    std::vector<ImapAddress> from, sender, replyTo, to, cc, bcc;
    std::string inReplyTo, messageID;
};

// The envelope of a FETCH reply's ENVELOPE value; fails when its shape is wrong.
[[nodiscard]] data::Result<ImapEnvelope> ParseEnvelope(const ImapValue& value);

// The value following `name` in a FETCH reply's list (e.g. "UID", "FLAGS", "BODY[]"); null when
// it is not there.
const ImapValue* FetchItem(const ImapReply& reply, std::string_view name);

// An IMAP string for a command: an atom-safe text as a quoted string, anything with line ends
// or 8-bit bytes as none (the caller sends such text as a literal).
std::optional<std::string> QuotedString(std::string_view text);

}  // namespace kestrel::mail
