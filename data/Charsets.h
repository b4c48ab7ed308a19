#pragma once
// The character sets that mail and web text arrive in, read into UTF-8 by tables of their own (no
// operating-system call): UTF-8, US-ASCII, ISO-8859-1 to -16 and windows-1250 to -1258, known by
// their usual names and aliases ("latin1", "cp1252", "ISO_8859-15", "x-cp1250" ...), letter case
// ignored. A byte that a set does not define becomes the replacement character.

#include <optional>
#include <string>
#include <string_view>

namespace data {

class Charset {
  public:
    // The set of a name as messages write it; a language after "*" ("utf-8*en") is ignored.
    // None for a set the program cannot read.
    static std::optional<Charset> Find(std::string_view name);

    bool IsUtf8() const { return kind_ == Kind::Utf8; }
    bool IsAscii() const { return kind_ == Kind::Ascii; }
    // One byte a character, read by a table (ISO-8859-x, windows-125x).
    bool IsSingleByte() const { return kind_ == Kind::Latin1 || kind_ == Kind::Table; }

    // The text as UTF-8: invalid UTF-8 and bytes outside US-ASCII become replacement characters.
    void AppendUtf8(std::string& out, std::string_view bytes) const;
    std::string ToUtf8(std::string_view bytes) const;

  private:
    enum class Kind { Utf8, Ascii, Latin1, Table };
    Charset(Kind kind, const char16_t* high) : kind_(kind), high_(high) {}

    Kind kind_;
    const char16_t* high_;  // the characters of the bytes 0x80 to 0xFF; 0 where undefined
};

}  // namespace data
