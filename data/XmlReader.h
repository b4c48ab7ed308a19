#pragma once
// A streaming pull reader of XML documents from outside (TV guides and the like). It reads its
// input in blocks and hands out one event at a time: an element's start (its name and
// attributes), its end, or a run of character data (text or a CDATA section). Comments and
// processing instructions are read and passed over; a DOCTYPE is skipped whole: nothing it names
// is fetched and none of its entity declarations is expanded, so only the five predefined entities
// and numeric character references are known. Names, attributes, text are handed out as UTF-8.
//
// Input is UTF-8 (a byte-order mark is allowed) unless the XML declaration names ISO-8859-1;
// any other declared encoding, a UTF-16 byte-order mark or bytes that are not UTF-8 end the
// reading with an error. Depth, name, tag and text lengths are bounded (XmlLimits), so memory stays
// bounded whatever the input. The first error ends the reading: every later Next() returns it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace data {

struct XmlLimits {
    int maxDepth = 256;                            // elements open at once
    std::size_t maxNameLength = 256;               // bytes of an element or attribute name
    std::size_t maxAttributes = 256;               // attributes of one element
    std::size_t maxTagLength = 1 << 20;            // bytes from "<" to ">" of one tag
    std::size_t maxTextLength = 16 << 20;          // bytes of one run of character data
    std::size_t blockSize = std::size_t{1} << 16;  // bytes read from the source at a time
};

enum class XmlEvent {
    StartElement,  // Name() and Attributes() tell which
    EndElement,    // Name() tells which; also after the start of an empty element "<a/>"
    Text,          // Text(): character data with references replaced, or a CDATA section
    End,           // the document ended well formed
};

struct XmlAttribute {
    std::string Name;
    std::string Value;  // references replaced, white space normalised to blanks
};

class XmlReader {
  public:
    // Fills `into` with up to `size` bytes of input and says how many; 0 at the end of input.
    using Source = std::function<Result<std::size_t>(char* into, std::size_t size)>;

    explicit XmlReader(Source source, XmlLimits limits = {});
    // Reads a text held in memory, which must outlive the reader.
    static XmlReader OfText(std::string_view text, XmlLimits limits = {});
    // Reads a file (its path in UTF-8) block by block; fails when it can't be opened.
    static Result<XmlReader> OfFile(std::string_view path, XmlLimits limits = {});

    Result<XmlEvent> Next();

    // Of the last StartElement or EndElement.
    const std::string& Name() const { return name_; }
    // Of the last StartElement.
    const std::vector<XmlAttribute>& Attributes() const { return attributes_; }
    // The value of the named attribute of the last StartElement; empty when it has none.
    std::string_view Attribute(std::string_view name) const;
    // Of the last Text.
    const std::string& Text() const { return text_; }
    // Elements open after the last event: 1 after the root's start.
    int Depth() const { return static_cast<int>(open_.size()); }
    // The line (from 1) the reader has reached, for messages.
    std::uint64_t Line() const;

  private:
    Result<XmlEvent> Read();
    Result<bool> Fill();                 // one more block; false at the end of input
    Result<bool> Ensure(std::size_t n);  // at least n bytes from pos_; false when input ends first
    Result<bool> StartsWith(std::string_view prefix);
    void Drop();  // forgets what lies before pos_
    Status SkipPast(std::string_view terminator, std::string_view what);
    Status SkipDoctype();
    Status ReadDeclaration();
    Result<XmlEvent> ReadTag();
    Result<XmlEvent> ReadEndTag();
    Result<XmlEvent> ReadCData();
    Result<XmlEvent> ReadText();
    Status ParseStartTag(std::string_view tag);
    Status AppendDecoded(std::string& out, std::string_view raw, bool attribute);
    Status AppendChars(std::string& out, std::string_view raw, bool attribute);
    Status CheckName(std::string_view name);
    std::unexpected<Error> Refuse(std::string_view message);

    Source source_;
    XmlLimits limits_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::uint64_t droppedLines_ = 0;  // line breaks in the bytes dropped from buffer_
    bool inputEnded_ = false;
    bool started_ = false;  // the byte-order mark and declaration were looked at
    bool latin1_ = false;
    bool rootSeen_ = false;
    bool pendingEnd_ = false;  // an empty element's end is due
    std::vector<std::string> open_;
    std::string name_;
    std::vector<XmlAttribute> attributes_;
    std::string text_;
    std::optional<Error> error_;
};

}  // namespace data
