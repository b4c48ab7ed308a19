#pragma once
// Text rules the markdown renderer shares between its block, inline and directive passes. They
// follow the library's general text rules but are kept here so the renderer's identifier rule
// (which keeps underscores) cannot be confused with the general helpers' one.

#include <string>
#include <string_view>
#include <vector>

#include "data/Path.h"
#include "data/Strings.h"

namespace data::mdtext {

// The library's general white-space and replacing rules.
using data::IsBlank;
using data::ReplaceAll;
using data::SpaceAt;
using data::TrimSpace;

// True when the text begins or ends with white space.
bool HasSpaceAtEnds(std::string_view text);

// Blanks and TABs removed from the right.
std::string_view TrimRightBlanks(std::string_view text);

// The library's identifier rule: letters, digits and underscores, gaps become one underscore.
std::string VarID(std::string_view value);
// True when VarID leaves the text unchanged.
bool IsIdentifier(std::string_view text);

// & ' < > and the double quote as character references.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

std::string Join(const std::vector<std::string>& parts, std::size_t first, std::size_t last,
                 std::string_view separator);

}  // namespace data::mdtext
