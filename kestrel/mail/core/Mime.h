#pragma once
// The reader of Internet messages (a header, MIME bodies) that turns the bytes of one message into
// the decoded files of its mail folder: the text and HTML bodies, each attachment, the parts of an
// enclosed message in the sub-folder "Message".
//
// The message is held once; lines, parts and enclosed messages are ranges of line numbers over
// that one buffer, read with a work list instead of recursion, and every read is checked against
// the range it belongs to. Nesting is bounded (kMaxMultipartDepth, kMaxMessageDepth): deeper
// content is kept undecoded in one file. File names are made safe: a named part called like a body
// file or a device gets a leading "_", and a name used already gets " (2)", " (3)" ...

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

inline constexpr int kMaxMultipartDepth = 32;
inline constexpr int kMaxMessageDepth = 8;

// A header table (lower-case field names) or a parameter table (lower-case parameter names).
class MimeHeader {
  public:
    using Table = std::map<std::string, std::string, std::less<>>;
    MimeHeader() = default;
    explicit MimeHeader(Table table) : table_(std::move(table)), present_(true) {}

    bool IsPresent() const { return present_; }
    const Table& Fields() const { return table_; }
    // The main value of a field or parameter, and its parameters; the default's when there is no
    // value. A charset-tagged parameter (RFC 2231: name*, or name*0*, name*1 ... continued) comes
    // first, read into UTF-8; then the name itself, then its plain continuations name*0, name*1 ...
    std::pair<std::string, MimeHeader> Get(std::string_view name, std::string_view fallback) const;
    // The first ";"-separated piece of the field that reads as a date; the zero time and no error
    // for a missing field.
    data::Result<data::Time> GetDateTime(std::string_view name) const;

  private:
    std::optional<std::string> CharsetTagged(std::string_view key) const;

    Table table_;
    bool present_ = false;
};

// Reads one date text in the forms of mail headers ("Tue, 5 Mar 2024 14:07:09 +0100 (CET)").
data::Result<data::Time> MimeParseDateTime(std::string_view text);
// Text of a one-byte character set (ISO-8859-x, windows-125x) in UTF-8; UTF-8, US-ASCII and sets
// the program cannot read keep their bytes.
std::string CharsetToUTF8(std::string_view bytes, std::string_view charset);
std::string DecodeQuotedPrintable(std::string_view bytes);

struct MimeOptions {
    bool saveMIME = false;  // keep each message's raw bytes as "MIME.txt" in its folder
};

struct MimeMessage {
    std::vector<MailFile> files;  // in the order the parts were read
    data::Time received;          // the date of the message's first "received" step
};

MimeMessage ReadMime(std::string_view message, const MimeOptions& options);
// Fills the mail's parts from the message; a mail without a date takes its received date.
void ReadMail(Mail& mail, std::string_view message, const MimeOptions& options);

}  // namespace kestrel::mail
