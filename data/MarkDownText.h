#pragma once
// Text rules the markdown renderer shares between its block, inline and directive passes. They
// follow the library's general text rules but are kept here so the renderer's identifier rule
// (which keeps underscores) cannot be confused with the general helpers' one.

#include <string>
#include <string_view>
#include <vector>

namespace data::mdtext {

// True for the characters that Unicode calls white space, at `pos`; `len` gets the byte length.
bool SpaceAt(std::string_view text, std::size_t pos, std::size_t& len);

// White space removed from both ends (Unicode white space).
std::string_view TrimSpace(std::string_view text);
bool IsBlank(std::string_view text);
// True when the text begins or ends with white space.
bool HasSpaceAtEnds(std::string_view text);

// Split at line feeds; carriage returns removed from both ends of each line.
std::vector<std::string> SplitLines(std::string_view text);

// Blanks and TABs removed from the right.
std::string_view TrimRightBlanks(std::string_view text);

// The library's identifier rule: letters, digits and underscores, gaps become one underscore.
std::string VarID(std::string_view value);
// True when VarID leaves the text unchanged.
bool IsIdentifier(std::string_view text);

// & ' < > and the double quote as character references.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

std::string Join(const std::vector<std::string>& parts, std::size_t first, std::size_t last,
                 std::string_view separator);

}  // namespace data::mdtext
