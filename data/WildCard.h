#pragma once
// The wildcard matcher with which the program takes most of its small text formats apart: in a
// pattern, '*' stands for a piece of the value (there is no escape and no '?'), and a match returns
// the pieces that the stars stood for, the fields. Fields are compared and located byte by byte.
//
// - No star: the value equals the pattern; no fields.
// - One star: it stands for at least one byte ("*" never matches the empty value, "*.pdf" not
//   ".pdf").
// - More stars: each star stands for the text up to the first occurrence of the literal after it
//   (possibly empty); "**" before a literal runs to the literal's last occurrence and fails when
//   the literal lies right at the current place; "***" before a literal collects one field per
//   occurrence. A pattern that ends with a literal must end the value with it; a final star takes
//   the rest of the value. "**" alone matches every value, the empty one included.
//
// Examples: "1.22.333.4" against "*.*.*.*" gives 1, 22, 333 and 4; "a.b.c" against "**.*" gives
// "a.b" and "c"; "a1,2,3," against "a***,*" gives 1, 2, 3 and an empty field.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Lists.h"

namespace data {

// The fields of the first pattern that matches the value; nothing when none matches.
std::optional<Strings> IsWildcard(std::string_view value, std::string_view pattern);
std::optional<Strings> IsWildcard(std::string_view value,
                                  std::initializer_list<std::string_view> patterns);
std::optional<Strings> IsWildcard(std::string_view value, const std::vector<std::string>& patterns);

// True when a pattern matches the value with letter case ignored (Unicode simple case folding).
bool IsWildcardIC(std::string_view value, std::string_view pattern);
bool IsWildcardIC(std::string_view value, std::initializer_list<std::string_view> patterns);
bool IsWildcardIC(std::string_view value, const std::vector<std::string>& patterns);

// Field number `index` (from 0) of a match of the one pattern, unquoted (see Unquoted); the empty
// text when the value is empty, does not match or has no such field.
std::string WildcardField(std::string_view value, std::string_view pattern, int index);

}  // namespace data
