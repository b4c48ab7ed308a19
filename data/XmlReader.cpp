/*
 * Reads XML block by block from a callable and hands out one event per call of Next: a start tag,
 * an end tag, a text or the end. Unread bytes begin at pos_ in buffer_; Fill appends to the buffer
 * and Drop cuts off what was read. Read looks at the next bytes and picks the method for that
 * token, which moves pos_ on once the token is accepted. open_ holds the names of the open
 * elements, against which end tags are checked. The limits bound how much one token may gather,
 * and the first error is kept and returned by later calls.
 */
#include "data/XmlReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/Strings.h"
#include "data/Utf.h"

namespace data {

namespace {

constexpr bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Works on single bytes, so every byte from 0x80 on passes here; whether those bytes form valid
// UTF-8 is left to CheckName.
constexpr bool IsXmlNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

constexpr bool IsXmlNameChar(unsigned char c) {
    return IsXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The code points a document may hold.
constexpr bool IsXmlChar(char32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::size_t SkipSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsXmlSpace(text[pos]))
        ++pos;
    return pos;
}

// The length of the valid UTF-8 sequence at `pos`, 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const auto follows = [&](std::size_t i) {
        return pos + i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    // The caller must pass a position inside the text. An ASCII byte gives 0 as well, so ASCII has
    // to be handled before this is asked.
    const unsigned char lead = byte(0);
    // C0 and C1 are left out as leads because they could only spell ASCII in two bytes. C3 A9
    // gives 2; C3 at the end of the text gives 0.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // Must come before the range checks below, which read byte(1) and byte(2) without looking
        // at the size.
        if (!follows(1) || !follows(2)) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;                      // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;                     // surrogate
        if (lead == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// The encodings a document may declare: those read as UTF-8, and ISO-8859-1.
enum class DeclaredEncoding { Utf8, Latin1, Other };

// Names are compared in lower case, so "UTF-8" and "utf-8" are one. ASCII goes with UTF-8, being a
// subset of it.
DeclaredEncoding EncodingNamed(std::string_view name) {
    const std::string lower = AsciiLower(name);
    if (lower == "utf-8" || lower == "utf8" || lower == "us-ascii" || lower == "ascii")
        return DeclaredEncoding::Utf8;
    if (lower == "iso-8859-1" || lower == "iso8859-1" || lower == "iso_8859-1" ||
        lower == "latin1" || lower == "latin-1")
        return DeclaredEncoding::Latin1;
    return DeclaredEncoding::Other;
}

// The value of the pseudo-attribute `key` of an XML declaration; empty when absent.
std::string_view DeclarationValue(std::string_view declaration, std::string_view key) {
    // The result is a view into the declaration. A value that is unquoted or not closed gives the
    // empty view too, so the caller cannot tell it from an absent key.
    std::size_t at = 0;
    while ((at = declaration.find(key, at)) != std::string_view::npos) {
        std::size_t pos = SkipSpace(declaration, at + key.size());
        // The key counts only with a blank before it and "=" after it; otherwise "encoding" at the
        // end of a longer name would be taken for the key.
        if (at > 0 && IsXmlSpace(declaration[at - 1]) && pos < declaration.size() &&
            declaration[pos] == '=') {
            pos = SkipSpace(declaration, pos + 1);
            if (pos >= declaration.size()) return {};
            const char quote = declaration[pos];
            if (quote != '"' && quote != '\'') return {};
            const std::size_t end = declaration.find(quote, pos + 1);
            if (end == std::string_view::npos) return {};
            return declaration.substr(pos + 1, end - pos - 1);
        }
        at += key.size();
    }
    return {};
}

}  // namespace

XmlReader::XmlReader(Source source, XmlLimits limits)
    : source_(std::move(source)), limits_(limits) {
    // With a block size of 0, Fill would ask for nothing, get nothing and take that for the end of
    // the input.
    limits_.blockSize = std::max<std::size_t>(limits_.blockSize, 16);
}

// The callable holds a view and its own offset, not a copy of the text, so the text must outlive
// the reader. At the end n is 0, which Fill takes as the end of the input.
XmlReader XmlReader::OfText(std::string_view text, XmlLimits limits) {
    return XmlReader(
        [text, offset = std::size_t{0}](char* into,
                                        std::size_t size) mutable -> Result<std::size_t> {
            const std::size_t n = std::min(size, text.size() - offset);
            if (n > 0) std::memcpy(into, text.data() + offset, n);
            offset += n;
            return n;
        },
        limits);
}

Result<XmlReader> XmlReader::OfFile(std::string_view path, XmlLimits limits) {
    // Going through char8_t makes the path be read as UTF-8 on every platform; plain char would be
    // taken in the native narrow encoding on Windows.
    const std::filesystem::path fsPath(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    // Held by a shared pointer, so copies of the callable read on from one common position.
    auto in = std::make_shared<std::ifstream>(fsPath, std::ios::binary);
    if (!*in) return Fail("open ", path);
    return XmlReader(
        [in, name = std::string(path)](char* into, std::size_t size) -> Result<std::size_t> {
            in->read(into, static_cast<std::streamsize>(size));
            // Only bad() is an error: a read that reaches the end of the file sets the fail bit as
            // well, yet gcount() still tells how many bytes arrived.
            if (in->bad()) return Fail("read ", name);
            return static_cast<std::size_t>(in->gcount());
        },
        limits);
}

// An absent attribute and an empty one both give the empty view. The view points into attributes_,
// which the next start tag clears.
std::string_view XmlReader::Attribute(std::string_view name) const {
    for (const auto& attribute : attributes_) {
        if (attribute.Name == name) return attribute.Value;
    }
    return {};
}

// Counts from 1: the line ends already dropped, plus those in the buffer before pos_. As a tag or
// text moves pos_ on only when accepted, an error inside it names the line where it starts.
std::uint64_t XmlReader::Line() const {
    const auto seen = std::string_view(buffer_).substr(0, std::min(pos_, buffer_.size()));
    return droppedLines_ + static_cast<std::uint64_t>(std::ranges::count(seen, '\n')) + 1;
}

// Builds the error from the current pos_, so it has to be called before pos_ leaves the token at
// fault. Storing it makes the refusal final.
std::unexpected<Error> XmlReader::Refuse(std::string_view message) {
    error_ = Error("XML line " + std::to_string(Line()) + ": " + std::string(message));
    return std::unexpected<Error>(*error_);
}

Result<XmlEvent> XmlReader::Next() {
    if (error_) return std::unexpected<Error>(*error_);
    auto event = Read();
    // Refuse has stored its error already; this catches the failures of the source, which come up
    // through Fill without passing Refuse.
    if (!event && !error_) error_ = event.error();
    return event;
}

// Returns false at the end of the input and true when bytes were added. Growing the buffer may
// move it, so views and pointers into it are void after this call, while indices stay good because
// bytes are only appended.
Result<bool> XmlReader::Fill() {
    if (inputEnded_) return false;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + limits_.blockSize);
    auto got = source_(buffer_.data() + old, limits_.blockSize);
    if (!got) {
        // Takes the unfilled block off again, so that the buffer holds nothing but bytes from the
        // source.
        buffer_.resize(old);
        return Fail(Error("read XML", got.error()));
    }
    // The clamp keeps a source that reports more than it was asked for from leaving the buffer
    // longer than the space it was given.
    buffer_.resize(old + std::min(*got, limits_.blockSize));
    // Only an empty read ends the input; a short one does not, so a source may deliver in pieces
    // of any size.
    if (*got == 0) inputEnded_ = true;
    return *got != 0;
}

// Makes at least n unread bytes available. False means the input ended first; the fewer bytes that
// did arrive stay in the buffer for the caller to judge.
Result<bool> XmlReader::Ensure(std::size_t n) {
    while (buffer_.size() - pos_ < n) {
        auto more = Fill();
        if (!more || !*more) return more;
    }
    return true;
}

// Leaves pos_ where it is. Input that ends before the prefix is complete gives false, not an
// error.
Result<bool> XmlReader::StartsWith(std::string_view prefix) {
    auto enough = Ensure(prefix.size());
    if (!enough || !*enough) return enough;
    return std::string_view(buffer_).substr(pos_, prefix.size()) == prefix;
}

// The line ends must be counted before the erase, or Line would fall behind. Every index into the
// buffer is void afterwards, so callers start again from pos_ = 0.
void XmlReader::Drop() {
    const auto gone = std::string_view(buffer_).substr(0, pos_);
    droppedLines_ += static_cast<std::uint64_t>(std::ranges::count(gone, '\n'));
    buffer_.erase(0, pos_);
    pos_ = 0;
}

// Moves pos_ just behind the terminator. The passed text is thrown away block by block, so a
// comment of any length needs little memory and no limit applies to it.
Status XmlReader::SkipPast(std::string_view terminator, std::string_view what) {
    std::size_t from = pos_;
    for (;;) {
        const std::size_t found = std::string_view(buffer_).find(terminator, from);
        if (found != std::string_view::npos) {
            pos_ = found + terminator.size();
            return {};
        }
        // Keep only what could be the start of the terminator.
        pos_ = std::max(pos_, buffer_.size() - std::min(buffer_.size(), terminator.size() - 1));
        // For "-->" the last two bytes stay: if a block ends in "--" and the next begins with ">",
        // the search from 0 finds the whole terminator.
        Drop();
        from = 0;
        auto more = Fill();
        if (!more) return Fail(more.error());
        if (!*more) return Refuse(std::string("the input ends inside ") + std::string(what));
    }
}

Status XmlReader::SkipDoctype() {
    // Brackets open the internal subset, whose declarations are passed over unread; quotes and
    // comments may hold brackets and ">" of their own.
    int brackets = 0;
    // The open quote character, or 0 outside quotes; within quotes nothing but the same character
    // counts.
    char quote = 0;
    for (;;) {
        // Everything before pos_ has been judged, so the buffer can be emptied here and a long
        // DOCTYPE does not pile up.
        if (pos_ == buffer_.size()) {
            Drop();
            auto more = Fill();
            if (!more) return Fail(more.error());
            if (!*more) return Refuse("the input ends inside the DOCTYPE");
        }
        const char c = buffer_[pos_];
        if (quote) {
            if (c == quote) quote = 0;
            ++pos_;
        } else if (c == '"' || c == '\'') {
            quote = c;
            ++pos_;
        } else if (c == '[') {
            ++brackets;
            ++pos_;
        } else if (c == ']') {
            if (brackets > 0) --brackets;
            ++pos_;
        } else if (c == '>' && brackets == 0) {
            ++pos_;
            return {};
        } else if (c == '<' && brackets > 0) {
            // May fill the buffer, which is why the loop works with pos_ and reads its byte anew
            // each time round.
            auto comment = StartsWith("<!--");
            if (!comment) return Fail(comment.error());
            if (*comment) {
                pos_ += 4;
                if (auto skipped = SkipPast("-->", "a comment"); !skipped) return skipped;
            } else {
                ++pos_;
            }
        } else {
            ++pos_;
        }
    }
}

Status XmlReader::ReadDeclaration() {
    auto enough = Ensure(4);
    // A document shorter than four bytes is no error here: the checks below cope with a short
    // head, and Read judges what there is.
    if (!enough) return Fail(enough.error());
    const std::string_view head = std::string_view(buffer_).substr(pos_, 4);
    // The byte order mark is passed over, so that "<?xml" is looked for right behind it.
    if (head.starts_with("\xEF\xBB\xBF")) {
        pos_ += 3;
    } else if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE") ||
               head.starts_with(std::string_view("\0<", 2)) ||
               head.starts_with(std::string_view("<\0", 2))) {
        return Refuse("UTF-16 documents are not supported");
    }
    auto declared = StartsWith("<?xml");
    if (!declared) return Fail(declared.error());
    if (!*declared) return {};
    auto spaced = Ensure(6);
    if (!spaced) return Fail(spaced.error());
    // A name such as "xml-stylesheet" also begins with these five bytes. pos_ stays, and Read
    // passes over it as an ordinary instruction.
    if (!*spaced || !IsXmlSpace(buffer_[pos_ + 5])) return {};  // a processing instruction
    std::size_t end = std::string_view::npos;
    while ((end = std::string_view(buffer_).find("?>", pos_)) == std::string_view::npos) {
        if (buffer_.size() - pos_ > limits_.maxTagLength)
            return Refuse("the XML declaration is too long");
        auto more = Fill();
        if (!more) return Fail(more.error());
        if (!*more) return Refuse("the input ends inside the XML declaration");
    }
    // These are views into the buffer, good only because no Fill follows before their last use.
    const std::string_view declaration = std::string_view(buffer_).substr(pos_, end - pos_);
    const std::string_view encoding = DeclarationValue(declaration, "encoding");
    if (!encoding.empty()) {
        switch (EncodingNamed(encoding)) {
            case DeclaredEncoding::Utf8:
                break;
            case DeclaredEncoding::Latin1:
                // From here on AppendChars turns each byte from 0x80 on into UTF-8.
                latin1_ = true;
                break;
            case DeclaredEncoding::Other:
                return Refuse("the encoding \"" + ValidUtf8(encoding) +
                              "\" is not supported (only UTF-8 and ISO-8859-1 are)");
        }
    }
    pos_ = end + 2;
    return {};
}

Result<XmlEvent> XmlReader::Read() {
    if (!started_) {
        started_ = true;
        if (auto declaration = ReadDeclaration(); !declaration)
            return std::unexpected<Error>(declaration.error());
    }
    // An element closed in its own tag yields two events: ReadTag returned the start and left the
    // name on open_, and this call returns the end without reading any input.
    if (pendingEnd_) {
        pendingEnd_ = false;
        name_ = std::move(open_.back());
        open_.pop_back();
        return XmlEvent::EndElement;
    }
    for (;;) {
        // Between tokens nothing points into the buffer, so it can be cut here. Waiting until a
        // whole block has been read avoids moving the rest of the buffer for every small token.
        if (pos_ >= limits_.blockSize) Drop();
        auto any = Ensure(1);
        if (!any) return std::unexpected<Error>(any.error());
        if (!*any) {
            // The input may end only after the root element was seen and closed.
            if (!open_.empty()) return Refuse("the input ends inside <" + open_.back() + ">");
            if (!rootSeen_) return Refuse("the document has no element");
            return XmlEvent::End;
        }
        if (buffer_[pos_] != '<') {
            auto text = ReadText();
            if (!text) return text;
            if (!open_.empty()) return text;
            // Blanks before and after the root element are passed over without an event.
            if (std::ranges::any_of(text_, [](char c) { return !IsXmlSpace(c); }))
                return Refuse("text outside the root element");
            continue;
        }
        auto two = Ensure(2);
        if (!two) return std::unexpected<Error>(two.error());
        if (!*two) return Refuse("the input ends inside a tag");
        const char second = buffer_[pos_ + 1];
        if (second == '?') {
            // Steps over the opening first, so that its "?" cannot serve as the start of "?>" as
            // well.
            pos_ += 2;
            if (auto skipped = SkipPast("?>", "a processing instruction"); !skipped)
                return std::unexpected<Error>(skipped.error());
            continue;
        }
        if (second == '/') return ReadEndTag();
        if (second != '!') return ReadTag();
        auto comment = StartsWith("<!--");
        if (!comment) return std::unexpected<Error>(comment.error());
        if (*comment) {
            // Without this step the two dashes of the opening could count as part of the "-->" in
            // "<!-->".
            pos_ += 4;
            if (auto skipped = SkipPast("-->", "a comment"); !skipped)
                return std::unexpected<Error>(skipped.error());
            continue;
        }
        auto cdata = StartsWith("<![CDATA[");
        if (!cdata) return std::unexpected<Error>(cdata.error());
        if (*cdata) {
            if (open_.empty()) return Refuse("a CDATA section outside the root element");
            return ReadCData();
        }
        auto doctype = StartsWith("<!DOCTYPE");
        if (!doctype) return std::unexpected<Error>(doctype.error());
        // A DOCTYPE is accepted only before the root element; later it falls through to the
        // refusal below.
        if (*doctype && !rootSeen_) {
            pos_ += 9;
            if (auto skipped = SkipDoctype(); !skipped)
                return std::unexpected<Error>(skipped.error());
            continue;
        }
        return Refuse("unexpected markup \"<!\"");
    }
}

// Takes everything up to the next "<" or the end of the input as one text. Comments and CDATA
// sections divide it, so callers may get several Text events in a row for one element.
Result<XmlEvent> XmlReader::ReadText() {
    std::size_t scanned = pos_;
    std::size_t end = std::string_view::npos;
    for (;;) {
        const void* lt = std::memchr(buffer_.data() + scanned, '<', buffer_.size() - scanned);
        if (lt) {
            end = static_cast<std::size_t>(static_cast<const char*>(lt) - buffer_.data());
            break;
        }
        // The bytes searched so far hold no "<", so the next round looks only at the new block.
        scanned = buffer_.size();
        if (scanned - pos_ > limits_.maxTextLength) return Refuse("a text is too long");
        auto more = Fill();
        if (!more) return std::unexpected<Error>(more.error());
        if (!*more) {
            end = buffer_.size();
            break;
        }
    }
    // Checked again because the text and the "<" after it may arrive in the same block, where the
    // check in the loop is never reached.
    if (end - pos_ > limits_.maxTextLength) return Refuse("a text is too long");
    text_.clear();
    const std::string_view raw = std::string_view(buffer_).substr(pos_, end - pos_);
    if (auto decoded = AppendDecoded(text_, raw, false); !decoded)
        return std::unexpected<Error>(decoded.error());
    pos_ = end;
    return XmlEvent::Text;
}

Result<XmlEvent> XmlReader::ReadCData() {
    constexpr std::string_view kEnd = "]]>";
    // Skips the nine bytes of the opening. The index stays good while waiting, as Fill only
    // appends.
    const std::size_t start = pos_ + 9;
    std::size_t from = start;
    std::size_t end = std::string_view::npos;
    while ((end = std::string_view(buffer_).find(kEnd, from)) == std::string_view::npos) {
        // Goes back two bytes, but not before the content, so that "]]>" split between two blocks
        // is still found.
        from = std::max(start, buffer_.size() - std::min(buffer_.size(), kEnd.size() - 1));
        if (buffer_.size() - start > limits_.maxTextLength) return Refuse("a text is too long");
        auto more = Fill();
        if (!more) return std::unexpected<Error>(more.error());
        if (!*more) return Refuse("the input ends inside a CDATA section");
    }
    if (end - start > limits_.maxTextLength) return Refuse("a text is too long");
    text_.clear();
    // References are not decoded here: "&lt;" in a CDATA section stays four characters. Line ends
    // and the encoding are handled as in other text.
    if (auto chars =
            AppendChars(text_, std::string_view(buffer_).substr(start, end - start), false);
        !chars)
        return std::unexpected<Error>(chars.error());
    pos_ = end + kEnd.size();
    return XmlEvent::Text;
}

Result<XmlEvent> XmlReader::ReadTag() {
    // The tag's end is the first ">" outside a quoted attribute value.
    std::size_t at = pos_ + 1;
    // Kept across fills, so a value may span blocks. In a="x>y" the ">" lies between quotes and
    // does not end the tag.
    char quote = 0;
    for (;;) {
        for (; at < buffer_.size(); ++at) {
            const char c = buffer_[at];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (at < buffer_.size()) break;
        if (at - pos_ > limits_.maxTagLength) return Refuse("a tag is too long");
        auto more = Fill();
        if (!more) return std::unexpected<Error>(more.error());
        if (!*more) return Refuse("the input ends inside a tag");
    }
    if (at - pos_ > limits_.maxTagLength) return Refuse("a tag is too long");
    if (open_.empty() && rootSeen_) return Refuse("a second root element");
    // open_ does not hold the new element yet: with a limit of 2, a third level is refused.
    if (open_.size() >= static_cast<std::size_t>(limits_.maxDepth))
        return Refuse("elements are nested too deeply");
    const std::string_view tag = std::string_view(buffer_).substr(pos_ + 1, at - pos_ - 1);
    if (auto parsed = ParseStartTag(tag); !parsed) return std::unexpected<Error>(parsed.error());
    pos_ = at + 1;
    rootSeen_ = true;
    // A copy, because name_ must still name the element for the caller after this event.
    open_.push_back(name_);
    return XmlEvent::StartElement;
}

Status XmlReader::ParseStartTag(std::string_view tag) {
    bool empty = false;
    // The "/" is the last byte only when it stands outside a value, since a quoted value ends with
    // its quote.
    if (tag.ends_with('/')) {
        empty = true;
        tag.remove_suffix(1);
    }
    std::size_t pos = 0;
    while (pos < tag.size() && !IsXmlSpace(tag[pos]))
        ++pos;
    if (auto checked = CheckName(tag.substr(0, pos)); !checked) return checked;
    name_.assign(tag.substr(0, pos));
    attributes_.clear();
    for (;;) {
        const std::size_t spaceEnd = SkipSpace(tag, pos);
        if (spaceEnd == tag.size()) break;
        // No blank between a value and the next name, as in a="1"b="2", leaves spaceEnd at pos.
        if (spaceEnd == pos) return Refuse("attributes of <" + name_ + "> run together");
        pos = spaceEnd;
        std::size_t nameEnd = pos;
        while (nameEnd < tag.size() && !IsXmlSpace(tag[nameEnd]) && tag[nameEnd] != '=')
            ++nameEnd;
        const std::string_view name = tag.substr(pos, nameEnd - pos);
        if (auto checked = CheckName(name); !checked) return checked;
        pos = SkipSpace(tag, nameEnd);
        if (pos == tag.size() || tag[pos] != '=')
            return Refuse("the attribute " + std::string(name) + " has no value");
        pos = SkipSpace(tag, pos + 1);
        if (pos == tag.size() || (tag[pos] != '"' && tag[pos] != '\''))
            return Refuse("the value of " + std::string(name) + " is not quoted");
        // Searches for the same quote that opened the value, so a='say "x"' keeps its inner
        // quotes.
        const std::size_t close = tag.find(tag[pos], pos + 1);
        if (close == std::string_view::npos)
            return Refuse("the value of " + std::string(name) + " is not closed");
        for (const auto& other : attributes_) {
            if (other.Name == name) return Refuse("the attribute " + other.Name + " is repeated");
        }
        if (attributes_.size() >= limits_.maxAttributes)
            return Refuse("<" + name_ + "> has too many attributes");
        XmlAttribute attribute{std::string(name), {}};
        if (auto decoded =
                AppendDecoded(attribute.Value, tag.substr(pos + 1, close - pos - 1), true);
            !decoded)
            return decoded;
        attributes_.push_back(std::move(attribute));
        pos = close + 1;
    }
    // Set only when the whole tag was accepted; the next Read then returns the matching end.
    pendingEnd_ = empty;
    return {};
}

Result<XmlEvent> XmlReader::ReadEndTag() {
    std::size_t end = std::string_view::npos;
    // The first ">" ends the tag, as an end tag has no quoted values that could hold one.
    while ((end = std::string_view(buffer_).find('>', pos_)) == std::string_view::npos) {
        if (buffer_.size() - pos_ > limits_.maxNameLength + 64) return Refuse("a tag is too long");
        auto more = Fill();
        if (!more) return std::unexpected<Error>(more.error());
        if (!*more) return Refuse("the input ends inside a tag");
    }
    // However much arrived at once, the same bound as while waiting for the ">".
    if (end - pos_ > limits_.maxNameLength + 64) return Refuse("a tag is too long");
    // The search began at "</", so end is at least pos_ + 2 and the length cannot wrap. Blanks are
    // allowed after the name but not before it.
    std::string_view name = std::string_view(buffer_).substr(pos_ + 2, end - pos_ - 2);
    while (!name.empty() && IsXmlSpace(name.back()))
        name.remove_suffix(1);
    if (open_.empty()) return Refuse("</" + ValidUtf8(name) + "> closes no element");
    if (name != open_.back())
        return Refuse("</" + ValidUtf8(name) + "> closes <" + open_.back() + ">");
    pos_ = end + 1;
    name_ = std::move(open_.back());
    open_.pop_back();
    return XmlEvent::EndElement;
}

Status XmlReader::CheckName(std::string_view name) {
    if (name.empty()) return Refuse("a name is missing");
    if (name.size() > limits_.maxNameLength) return Refuse("a name is too long");
    if (!IsXmlNameStart(static_cast<unsigned char>(name[0])))
        return Refuse("\"" + ValidUtf8(name) + "\" is no name");
    for (const char c : name) {
        if (!IsXmlNameChar(static_cast<unsigned char>(c)))
            return Refuse("\"" + ValidUtf8(name) + "\" is no name");
    }
    // The bytes beyond ASCII must be UTF-8, as everywhere else.
    const bool ascii = std::ranges::all_of(name, [](char c) { return (c & 0x80) == 0; });
    if (ascii || latin1_) return {};
    // AppendChars is used here for its check alone; the copy it makes is discarded.
    std::string checked;
    return AppendChars(checked, name, false);
}

// Appends raw to out with its references replaced. In "a&#x41;b" the "&" is at 1 and the ";" 5
// bytes after it, so the name is "#x41", the character "A", and reading goes on at 1 + 5 + 1 = 7,
// the "b".
Status XmlReader::AppendDecoded(std::string& out, std::string_view raw, bool attribute) {
    std::size_t start = 0;
    while (start < raw.size()) {
        const std::size_t amp = raw.find('&', start);
        const std::size_t plainEnd = amp == std::string_view::npos ? raw.size() : amp;
        // Looks at the plain stretch only, so "&lt;" can still put a "<" into a value.
        if (attribute && raw.substr(start, plainEnd - start).find('<') != std::string_view::npos)
            return Refuse("\"<\" in an attribute value");
        if (auto chars = AppendChars(out, raw.substr(start, plainEnd - start), attribute); !chars)
            return chars;
        if (amp == std::string_view::npos) break;
        // Looks at no more than 16 bytes from the "&", which leaves 14 for the name; a stray "&"
        // does not cause a search through the whole text. The result counts from the "&".
        const std::size_t semicolon = raw.substr(amp, 16).find(';');
        if (semicolon == std::string_view::npos) return Refuse("\"&\" starts no reference");
        const std::string_view name = raw.substr(amp + 1, semicolon - 1);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "apos") {
            out += '\'';
        } else if (name == "quot") {
            out += '"';
        } else if (name.starts_with('#')) {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            char32_t cp = 0;
            bool valid = !digits.empty();
            for (const char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                // Testing cp before it is multiplied keeps it within 32 bits: at most 0x10FFFF *
                // 16 + 15. A last digit may still carry it past the range, which IsXmlChar then
                // refuses.
                if (digit < 0 || cp > 0x10FFFF) {
                    valid = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            }
            if (!valid || !IsXmlChar(cp))
                return Refuse("&" + ValidUtf8(name) + "; is no character");
            // Added directly, past AppendChars, so a line end written as "&#10;" in an attribute
            // value stays a line end and does not become a blank.
            AppendUtf8(out, cp);
        } else {
            // Entities a DOCTYPE declares are never expanded.
            return Refuse("the entity &" + ValidUtf8(name) + "; is unknown");
        }
        start = amp + semicolon + 1;
    }
    // Measures the decoded length, which for ISO-8859-1 can exceed the raw one. Attribute values
    // fall under this limit too.
    if (out.size() > limits_.maxTextLength) return Refuse("a text is too long");
    return {};
}

// Copies raw in runs and breaks a run only where a byte must change. For "a", CR, LF, "b" it
// copies "a", adds one line end, and starts the next run at 3.
Status XmlReader::AppendChars(std::string& out, std::string_view raw, bool attribute) {
    std::size_t start = 0;  // the run copied as it is
    const auto flush = [&](std::size_t end) { out.append(raw.substr(start, end - start)); };
    for (std::size_t i = 0; i < raw.size();) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        if (c == '\r' || ((c == '\n' || c == '\t') && attribute)) {
            // Line ends become "\n" (in attribute values a blank, as tabs do).
            flush(i);
            // CR and LF together give one character; a CR alone gives one as well.
            const bool pair = c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n';
            out += attribute ? ' ' : '\n';
            i += pair ? 2 : 1;
            start = i;
            continue;
        }
        if (c == '\n' || c == '\t') {
            ++i;
            continue;
        }
        if (c < 0x20) return Refuse("a control character");
        if (latin1_) {
            flush(i);
            // In ISO-8859-1 the byte value is the code point: E9 becomes C3 A9.
            AppendUtf8(out, c);
            start = ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(raw, i);
        if (length == 0) return Refuse("the text is not UTF-8");
        i += length;
    }
    // The last run has no changed byte after it to trigger its copy; without this call the tail
    // would be lost.
    flush(raw.size());
    return {};
}

}  // namespace data
