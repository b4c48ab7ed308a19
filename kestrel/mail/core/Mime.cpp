/*
 * Splits a raw mail into named files with their folder, id and decoded content. ReadMime runs a
 * Reader over an index of the message's lines. The Reader works through a stack of line ranges: a
 * multipart or an enclosed message pushes further ranges, and an entity with content of its own
 * becomes at most one file through AddFile. MimeHeader looks up header fields and their
 * parameters, also those split into pieces or tagged with a character set. Transfer encoding is
 * undone first, the character set second. The Reader holds views into the message, which must
 * outlive it.
 */
#include "kestrel/mail/core/Mime.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "data/Base64.h"
#include "data/Charsets.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Slice.h"
#include "data/Strings.h"

namespace kestrel::mail {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && data::AsciiLower(text.substr(0, start.size())) == start;
}

// The line-feed positions of one buffer; every entity of the message is a range of its lines.
class LineIndex {
  public:
    explicit LineIndex(std::string_view bytes) : bytes_(bytes) {
        for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
             at = bytes.find('\n', at + 1))
            feeds_.push_back(at);
    }
    std::size_t Count() const { return bytes_.empty() ? 0 : feeds_.size() + 1; }
    std::size_t Start(std::size_t line) const { return line == 0 ? 0 : feeds_[line - 1] + 1; }
    std::size_t End(std::size_t line) const {
        return line < feeds_.size() ? feeds_[line] : bytes_.size();
    }
    // The line with a final carriage return kept.
    std::string_view Bytes(std::size_t line) const {
        return bytes_.substr(Start(line), End(line) - Start(line));
    }
    std::string_view Text(std::size_t line) const {
        std::string_view text = Bytes(line);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        return text;
    }
    std::string_view Range(std::size_t from, std::size_t to) const {
        return bytes_.substr(from, to - from);
    }

  private:
    std::string_view bytes_;
    std::vector<std::size_t> feeds_;
};

// Lines from..to - 1 of the message: one entity (a message, a part, an enclosed message).
struct Entity {
    // Nested entities inherit the counts, which only grow, so an enclosed message does not reset
    // the limit on multiparts.
    std::size_t from = 0, to = 0;
    std::string folder;  // below the mail folder
    int multiparts = 0;  // enclosing multiparts
    int messages = 0;    // enclosing messages
    bool part = false;   // a part of a multipart: a delimiter line follows it
};

std::string JoinFolder(std::string_view folder, std::string_view name) {
    return folder.empty() ? std::string(name) : std::string(folder) + "\\" + std::string(name);
}

// Body file names: a part that the message names so is renamed, so that it is never shown as
// the mail itself.
bool IsBodyFileName(std::string_view name) {
    for (std::string_view body :
         {"email.txt", "email.html", "message.txt", "appointment.ics", "mime.txt"}) {
        if (data::AsciiLower(name) == body) return true;
    }
    return false;
}

// Windows takes a name for a device by its part before the first dot, whatever follows.
bool IsDeviceName(std::string_view base) {
    // "COM1.tar" gives "com1" and is a device; "console" and "com0" are not.
    const std::string lower = data::AsciiLower(data::TrimSpace(base.substr(0, base.find('.'))));
    if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul") return true;
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
           lower[3] >= '1' && lower[3] <= '9';
}

bool IsAscii(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// An HTML body read into UTF-8 says so in its own <meta> declarations, which a browser follows
// before anything else.
std::string DeclareHtmlUtf8(std::string html) {
    // lower is searched and html is returned; both get the same replacement, so that offsets found
    // in one stay valid in the other.
    std::string lower = data::AsciiLower(html);
    for (std::size_t at = lower.find("<meta"); at != std::string::npos;
         at = lower.find("<meta", at + 1)) {
        const std::size_t end = lower.find('>', at);
        if (end == std::string::npos) break;
        std::size_t p = lower.find("charset", at);
        // A "charset" beyond this tag's ">" belongs to later text and must not be changed on this
        // tag's account.
        if (p == std::string::npos || p > end) continue;
        p += 7;
        while (p < end && lower[p] == ' ')
            ++p;
        if (p >= end || lower[p] != '=') continue;
        ++p;
        while (p < end && (lower[p] == ' ' || lower[p] == '"' || lower[p] == '\''))
            ++p;
        std::size_t nameEnd = p;
        while (nameEnd < end &&
               (std::isalnum(static_cast<unsigned char>(lower[nameEnd])) ||
                std::string_view("-_.:").find(lower[nameEnd]) != std::string_view::npos))
            ++nameEnd;
        if (nameEnd == p) continue;
        html.replace(p, nameEnd - p, "utf-8");
        lower.replace(p, nameEnd - p, "utf-8");
    }
    return html;
}

// One Reader serves one message: Read moves the result out, and the used names belong to that
// message. options is held by reference and must live as long as the Reader.
class Reader {
  public:
    Reader(std::string_view message, const MimeOptions& options)
        : bytes_(message), lines_(message), options_(options) {}

    MimeMessage Read() {
        // The stack replaces recursion, so deep nesting does not use up the call stack. The entity
        // pushed last is read first, and only the very first, the message itself, sets the
        // received date.
        std::vector<Entity> work{{0, lines_.Count(), "", 0, 0}};
        bool top = true;
        while (!work.empty()) {
            Entity entity = std::move(work.back());
            work.pop_back();
            ReadEntity(entity, top, work);
            top = false;
        }
        return std::move(result_);
    }

  private:
    // Reads fields up to the first empty line and leaves next just behind it. Names are stored in
    // lower case, which the lookups rely on, and a repeated field keeps its last value. An entity
    // that begins with an empty line has no header, so the defaults in ReadEntity apply.
    MimeHeader ReadHeader(const Entity& entity, std::size_t& next) const {
        MimeHeader::Table table;
        bool present = false;
        std::string current;
        while (next < entity.to) {
            const std::string_view line = lines_.Text(next++);
            if (line.empty()) break;
            present = true;
            // A line that starts with a blank or control character continues the field before it:
            // "text/plain;" and " charset=utf-8" become one value.
            if (static_cast<unsigned char>(line[0]) <= 32) {
                if (!current.empty()) table[current] += line;
                continue;
            }
            const std::size_t colon = line.find(':', 1);
            if (colon == std::string_view::npos) continue;
            current = data::AsciiLower(data::TrimSpace(line.substr(0, colon)));
            table[current] = std::string(data::TrimSpace(line.substr(colon + 1)));
        }
        return present ? MimeHeader(std::move(table)) : MimeHeader();
    }

    // The byte range of the body that starts at line next.
    std::pair<std::size_t, std::size_t> BodyRange(const Entity& entity, std::size_t next) const {
        if (entity.to <= entity.from) return {0, 0};
        // End leaves out the line feed, so only a carriage return remains to be cut: "Hi\r\n"
        // before a delimiter gives "Hi".
        std::size_t end = lines_.End(entity.to - 1);
        // The line break before a delimiter belongs to the delimiter, its carriage return too.
        if (entity.part && end > lines_.Start(entity.from) && bytes_[end - 1] == '\r') --end;
        // A header that uses up the entity leaves next at entity.to, which may lie past the index,
        // so the range starts at the last line instead. In a part that ends with the blank line
        // closing its header, this gives an empty body.
        const std::size_t start =
            next < entity.to ? lines_.Start(next) : lines_.Start(entity.to - 1);
        return {std::min(start, end), end};
    }

    // Joins the lines of a base64 body without the blanks and control characters at their ends:
    // "SGVs" and " bG8=" become "SGVsbG8=".
    std::string Unwrapped(const Entity& entity, std::size_t next) const {
        std::string joined;
        const auto [start, end] = BodyRange(entity, next);
        joined.reserve(end - start);
        for (std::size_t line = next; line < entity.to; ++line) {
            std::string_view text = lines_.Bytes(line);
            while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
                text.remove_prefix(1);
            while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
                text.remove_suffix(1);
            joined += text;
        }
        return joined;
    }

    // Stores the entity undecoded, header lines included. It must have at least one line. The log
    // entry is written once per message, however many entities are too deep.
    void KeepRaw(const Entity& entity) {
        const std::string_view raw =
            lines_.Range(lines_.Start(entity.from), lines_.End(entity.to - 1));
        if (!loggedDepth_) {
            data::Log("Mime", "nesting deeper than", kMaxMultipartDepth, "multiparts or",
                      kMaxMessageDepth, "messages kept undecoded");
            loggedDepth_ = true;
        }
        AddFile(entity.folder, "nested.eml", false, "", "", std::string(raw));
    }

    void ReadEntity(const Entity& entity, bool top, std::vector<Entity>& work) {
        std::size_t next = entity.from;
        const MimeHeader header = ReadHeader(entity, next);
        if (top) {
            // A missing field gives a default time, and an unreadable one an error, which leaves
            // received as it was.
            if (auto received = header.GetDateTime("received")) result_.received = *received;
        }
        auto [type, typeParams] = header.Get("Content-Type", "text/plain; charset=utf-8");
        const std::string contentID = header.Get("Content-ID", "").first;
        const std::string encoding =
            data::AsciiLower(header.Get("Content-Transfer-Encoding", "8BIT").first);
        auto [disposition, dispositionParams] = header.Get("Content-Disposition", "");
        const std::string attachmentID = header.Get("X-Attachment-Id", "").first;

        const std::string lowerType = data::AsciiLower(type);
        // The name comes from Content-Type first and Content-Disposition second. givenName records
        // that the message chose it, since AddFile renames such a name when it looks like a body
        // file.
        std::string named = typeParams.Get("name", "").first;
        if (data::IsBlank(named)) named = dispositionParams.Get("filename", "").first;
        const bool givenName = !data::IsBlank(named);
        std::string fileName = data::Unquoted(
            givenName ? named : (lowerType == "text/html" ? "email.html" : "email.txt"));
        std::string id = contentID;
        if (data::IsBlank(id)) id = attachmentID;
        if (data::IsBlank(id)) id = fileName;
        id = data::Unquoted(data::Unquoted(id));
        std::string charset = typeParams.Get("charset", "").first;
        if (data::IsBlank(charset)) charset = "utf-8";
        charset = data::Unquoted(charset);

        if (lowerType.find("multipart/") != std::string::npos) {
            ReadMultipart(entity, next, typeParams.Get("boundary", "").first, work);
            return;
        }
        if (lowerType.find("message/rfc822") != std::string::npos) {
            const auto [start, end] = BodyRange(entity, next);
            if (start >= end) return;
            if (entity.messages + 1 > kMaxMessageDepth) return KeepRaw(entity);
            const std::size_t from = next < entity.to ? next : entity.to - 1;
            // The enclosed message starts where this entity's body starts, and its own header is
            // read from there. It inherits part, because it ends at the same outer delimiter,
            // whose carriage return must still be cut.
            Entity enclosed{from,
                            entity.to,
                            JoinFolder(entity.folder, "Message"),
                            entity.multiparts,
                            entity.messages + 1,
                            entity.part};
            if (options_.saveMIME)
                AddFile(enclosed.folder, "MIME.txt", false, "", "",
                        std::string(lines_.Range(start, end)));
            work.push_back(std::move(enclosed));
            return;
        }
        // An unnamed text/calendar part becomes "appointment.ics" here instead of "email.txt".
        if (fileName == "email.txt") {
            if (lowerType.find("message/") != std::string::npos) fileName = "message.txt";
            if (lowerType.find("text/calendar") != std::string::npos) fileName = "appointment.ics";
        }
        std::string content;
        if (encoding == "base64") {
            content = data::Unbase64(Unwrapped(entity, next));
        } else {
            const auto [start, end] = BodyRange(entity, next);
            const std::string_view body = lines_.Range(start, end);
            content =
                encoding == "quoted-printable" ? DecodeQuotedPrintable(body) : std::string(body);
        }
        const bool text = StartsWithNoCase(type, "text") && type.size() > 3;
        // Only text is read in its character set: the bytes of a picture or a document that
        // names one stay as they came.
        const auto set = text ? data::Charset::Find(charset) : std::nullopt;
        // Text in a set that is not single-byte passes through as it came, and so does pure ASCII.
        // The HTML declaration is changed only after a conversion, since it would otherwise name a
        // set that the bytes are not in.
        if (set && set->IsSingleByte() && !IsAscii(content)) {
            content = set->ToUtf8(content);
            if (lowerType == "text/html") content = DeclareHtmlUtf8(std::move(content));
        }
        // Blank text leaves no file, but an empty attachment of another type does.
        if (text && data::IsBlank(content)) return;
        AddFile(entity.folder, fileName, givenName, id, disposition, std::move(content));
    }

    void ReadMultipart(const Entity& entity, std::size_t next, std::string_view boundary,
                       std::vector<Entity>& work) {
        if (entity.multiparts + 1 > kMaxMultipartDepth) return KeepRaw(entity);
        const std::string delimiter = "--" + std::string(boundary);
        const std::string close = delimiter + "--";
        std::vector<Entity> parts;
        std::optional<std::size_t> partStart;
        bool closed = false;
        const auto addPart = [&](std::size_t from, std::size_t to) {
            // The line test has to come first: a delimiter on the very last line makes from equal
            // to the line count, which Start cannot look up.
            if (to <= from || lines_.Start(from) >= lines_.End(to - 1)) return;  // no bytes at all
            parts.push_back(
                {from, to, entity.folder, entity.multiparts + 1, entity.messages, true});
        };
        for (std::size_t line = next; line < entity.to; ++line) {
            const std::string_view text = lines_.Text(line);
            if (text != delimiter && text != close) continue;
            if (partStart) addPart(*partStart, line);
            partStart = line + 1;
            if (text == close) {
                closed = true;
                break;
            }
        }
        // A body cut before its close delimiter keeps its last part.
        if (!closed && partStart) addPart(*partStart, entity.to);
        // Pushed in reverse, so that the stack hands the parts back in message order, each
        // followed by its nested entities before the next.
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            work.push_back(std::move(*it));
    }

    void AddFile(const std::string& folder, std::string_view fileName, bool givenName,
                 std::string id, std::string disposition, std::string content) {
        // The name splits at its last dot: "a.tar.gz" gives the base "a.tar" and the extension
        // "gz". Without a dot the whole name is the base.
        const std::size_t dot = fileName.rfind('.');
        const std::string_view rawBase = data::TrimSpace(fileName.substr(0, dot));
        std::string base = data::PathID(rawBase);
        // The raw name is tested, because PathID may have changed the other. If it turned "nul"
        // into "nul_", that "_" is taken out and the result is "_nul".
        if (IsDeviceName(rawBase)) {
            // A leading "_" in place of the one PathID puts after the device's name.
            const std::size_t headEnd = std::min(base.find('.'), base.size());
            if (headEnd > 0 && base[headEnd - 1] == '_' &&
                IsDeviceName(base.substr(0, headEnd - 1)))
                base.erase(headEnd - 1, 1);
            base = "_" + base;
        }
        std::string ext =
            dot == std::string_view::npos ? std::string() : data::PathID(fileName.substr(dot + 1));
        if (base.empty()) base = "attachment";
        const std::string full = ext.empty() ? base : base + "." + ext;
        // Only a name chosen by the message changes, so the Reader's own defaults still mark the
        // body: a given "email.txt" becomes "_email.txt".
        if (givenName && IsBodyFileName(full)) base = "_" + base;
        // A name used already in the folder gets " (2)", " (3)" ... before its extension.
        const auto key = [&](std::string_view name) {
            return data::AsciiLower(folder + "\\" + std::string(name) + "." + ext);
        };
        std::string unique = base;
        // Counting goes on from earlier files of the same name instead of starting over. After
        // "Photo.JPG", "photo.jpg" finds its lower-case key taken, suffix goes from 0 to 1 and the
        // name becomes "photo (2)". ext may be moved only after the loop, since key reads it.
        int& suffix = nextSuffix_[key(base)];
        while (!used_.insert(key(unique)).second)
            unique = base + " (" + std::to_string(++suffix + 1) + ")";
        MailFile file;
        file.folder = folder;
        file.name = std::move(unique);
        file.ext = std::move(ext);
        file.id = std::move(id);
        file.disposition = std::move(disposition);
        file.content = std::move(content);
        result_.files.push_back(std::move(file));
    }

    std::string_view bytes_;
    LineIndex lines_;
    const MimeOptions& options_;
    MimeMessage result_;
    bool loggedDepth_ = false;
    std::unordered_set<std::string> used_;             // folder, name and extension, lower case
    std::unordered_map<std::string, int> nextSuffix_;  // per name: the last number given
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a value written as "%" and two hexadecimal digits; a "%" that starts no such pair
// stays.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "%4" at the end stays. When only the second
        // digit is bad, the "%" alone is copied and the loop goes on with the first digit.
        const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        const int low = high < 0 ? -1 : HexValue(text[i + 2]);
        if (low < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// A charset-tagged parameter (RFC 2231) in UTF-8. The first piece starts with the character set
// and a language, each ended by "'"; bytes of a set the program cannot read stay as they came.
class TaggedValue {
  public:
    // From "iso-8859-1'de'Entw%FCrfe" this takes the set "iso-8859-1" and the bytes of "Entwürfe"
    // in that set, and skips the language. Without two "'" the whole value counts as text with no
    // set.
    void AddFirst(std::string_view value) {
        const std::size_t charsetEnd = value.find('\'');
        const std::size_t languageEnd =
            charsetEnd == std::string_view::npos ? charsetEnd : value.find('\'', charsetEnd + 1);
        if (languageEnd == std::string_view::npos) {
            bytes_ += PercentDecoded(value);
            return;
        }
        charset_ = std::string(value.substr(0, charsetEnd));
        bytes_ += PercentDecoded(value.substr(languageEnd + 1));
    }
    void AddEncoded(std::string_view value) { bytes_ += PercentDecoded(value); }
    void AddPlain(std::string_view value) { bytes_ += value; }
    // Conversion waits until the pieces are joined, because one character's bytes may be split
    // between two: "%E2%82" and "%AC" make "€" only together.
    std::string Text() const {
        const auto charset = data::Charset::Find(charset_);
        return charset && !charset_.empty() ? charset->ToUtf8(bytes_) : bytes_;
    }

  private:
    std::string charset_;
    std::string bytes_;
};

}  // namespace

// key must be in lower case, as the table's names are. The single form "name*" is tried first, and
// a blank result falls through to the numbered one. Without "name*0*" nothing is returned, and Get
// looks for an untagged value.
std::optional<std::string> MimeHeader::CharsetTagged(std::string_view key) const {
    const std::string name(key);
    if (const auto it = table_.find(name + "*"); it != table_.end() && !data::IsBlank(it->second)) {
        TaggedValue value;
        value.AddFirst(it->second);
        std::string text = value.Text();
        if (!data::IsBlank(text)) return text;
    }
    if (!table_.contains(name + "*0*")) return std::nullopt;
    // Continued: name*0*, name*1 or name*1*, ... each piece encoded when its name ends in "*".
    TaggedValue value;
    // The first missing number ends the value, so pieces behind a gap are ignored.
    for (int n = 0; n <= 98; ++n) {
        const std::string piece = name + "*" + std::to_string(n);
        if (const auto encoded = table_.find(piece + "*"); encoded != table_.end()) {
            if (n == 0)
                value.AddFirst(encoded->second);
            else
                value.AddEncoded(encoded->second);
        } else if (const auto plain = table_.find(piece); plain != table_.end()) {
            value.AddPlain(plain->second);
        } else {
            break;
        }
    }
    std::string text = value.Text();
    if (data::IsBlank(text)) return std::nullopt;
    return text;
}

// Returns the main value and its parameters as a header of their own: "text/plain; charset=utf-8"
// gives "text/plain" and a header that can be asked for "charset". A fallback for a blank value is
// split the same way, but with no header at all, or a blank name, it comes back whole and without
// parameters.
std::pair<std::string, MimeHeader> MimeHeader::Get(std::string_view name,
                                                   std::string_view fallback) const {
    if (!present_ || data::IsBlank(name)) return {std::string(fallback), MimeHeader()};
    const std::string key = data::AsciiLower(name);
    // A charset-tagged value is one text: a ";" in it was encoded and belongs to it.
    if (std::optional<std::string> tagged = CharsetTagged(key)) return {*tagged, MimeHeader()};
    std::string value;
    if (const auto it = table_.find(key); it != table_.end()) value = it->second;
    if (data::IsBlank(value)) {
        value.clear();
        for (int n = 0; n <= 98; ++n) {
            const auto part = table_.find(key + "*" + std::to_string(n));
            if (part == table_.end() || data::IsBlank(part->second)) break;
            value += part->second;
        }
    }
    if (data::IsBlank(value)) value = fallback;
    const std::vector<std::string> pieces = data::SliceUnquoted(value, ';').ListStrings();
    std::string main;
    Table params;
    bool hasParams = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        const std::size_t equals = piece.find('=', 1);
        if (piece.empty() || equals == std::string::npos) {
            if (i == 0) main = data::Unquoted(data::TrimSpace(piece));
            continue;
        }
        // An "=" in the first piece may be part of the value itself. A boundary such as
        // "----=_Part_7" has it at position 4 and must come back whole, or ReadMultipart would
        // look for the wrong delimiter.
        if (i == 0) main = value;
        params[data::AsciiLower(data::Unquoted(data::TrimSpace(piece.substr(0, equals))))] =
            data::Unquoted(data::TrimSpace(piece.substr(equals + 1)));
        hasParams = true;
    }
    return {main, hasParams ? MimeHeader(std::move(params)) : MimeHeader()};
}

// The first piece that parses wins, which suits a Received value with its date behind a ";". A
// missing field gives a default time; a field without a readable date gives the error of its last
// piece.
data::Result<data::Time> MimeHeader::GetDateTime(std::string_view name) const {
    if (!present_ || data::IsBlank(name)) return data::Time();
    const auto it = table_.find(data::AsciiLower(name));
    if (it == table_.end() || data::IsBlank(it->second)) return data::Time();
    std::optional<data::Error> last;
    for (const std::string& piece : data::SliceUnquoted(it->second, ';').ListStrings()) {
        auto time = MimeParseDateTime(data::TrimSpace(piece));
        if (time) return *time;
        last = time.error();
    }
    return data::Fail(last ? *last : data::Error("no date"));
}

// Bytes in an unknown set, or in one that is not single-byte, come back unchanged.
std::string CharsetToUTF8(std::string_view bytes, std::string_view charset) {
    const auto set = data::Charset::Find(data::Unquoted(charset));
    if (!set || !set->IsSingleByte()) return std::string(bytes);
    return set->ToUtf8(bytes);
}

std::string DecodeQuotedPrintable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t p = 0; p < bytes.size(); ++p) {
        const char c = bytes[p];
        // An escape needs two more bytes, so an "=" among the last two is copied as it is.
        if (c != '=' || p + 2 >= bytes.size()) {
            out += c;
            continue;
        }
        // A line break after "=" is a soft one and vanishes with it. The loop itself adds one more
        // to p, hence 2 for "=\r\n" and 1 for "=\n".
        if (bytes[p + 1] == '\r' && bytes[p + 2] == '\n') {
            p += 2;
        } else if (bytes[p + 1] == '\n') {
            p += 1;
        } else {
            const int high = HexValue(bytes[p + 1]), low = HexValue(bytes[p + 2]);
            // An escape that is no hexadecimal byte stays as written.
            if (high < 0 || low < 0) {
                out.append(bytes.substr(p, 3));
            } else {
                out += static_cast<char>(high * 16 + low);
            }
            p += 2;
        }
    }
    return out;
}

MimeMessage ReadMime(std::string_view message, const MimeOptions& options) {
    MimeMessage result;
    if (options.saveMIME) {
        MailFile raw;
        raw.name = "MIME";
        raw.ext = "txt";
        raw.content = std::string(message);
        result.files.push_back(std::move(raw));
    }
    MimeMessage read = Reader(message, options).Read();
    // A message of which no part is kept is kept whole, rather than leaving an empty folder.
    if (read.files.empty() && !message.empty()) {
        // read.files holds no copy saved by saveMIME, so that option does not prevent this. An
        // empty message yields no file here.
        MailFile whole;
        whole.name = "email";
        whole.ext = "txt";
        whole.content = std::string(message);
        read.files.push_back(std::move(whole));
    }
    for (MailFile& file : read.files)
        result.files.push_back(std::move(file));
    result.received = read.received;
    return result;
}

void ReadMail(Mail& mail, std::string_view message, const MimeOptions& options) {
    MimeMessage read = ReadMime(message, options);
    mail.files = std::move(read.files);
    // A date before 1900 counts as unset and gives way to the received date.
    if (mail.Date.Year() < 1900) mail.Date = read.received;
}

}  // namespace kestrel::mail
