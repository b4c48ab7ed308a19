#pragma once
// Mail-header text made of encoded words ("=?charset?B?...?=" and "=?charset?Q?...?=", RFC 2047),
// decoded to UTF-8 in the character sets that data::Charset reads.

#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {

// Decodes every encoded word of a header text. White space between two encoded words disappears;
// other text stays as written, and so does a malformed word. A word in an unknown character set
// fails the whole text.
Result<std::string> DecodeEncodedWords(std::string_view header);

}  // namespace data
