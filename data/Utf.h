#pragma once
// UTF-8 is the text of the whole program; UTF-16 appears only at the Win32 boundary. Every
// conversion replaces invalid input by U+FFFD and never fails.

#include <cstddef>
#include <string>
#include <string_view>

namespace data {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. An invalid or truncated sequence
// yields U+FFFD and advances by one byte. Requires pos < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `cp`; surrogates and values beyond U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// The text with every invalid sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view utf16);

// wchar_t text: UTF-16 on Windows, UTF-32 elsewhere.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace data
