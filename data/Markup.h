#pragma once
// Markup without a parser: the image sources of an HTML text (so that a mail's images can be
// fetched and the text put back together), the parts of a URL, and the attributes of one XML or
// HTML tag. None of these operations fails; text that does not fit gives neutral results.

#include <string>
#include <string_view>
#include <utility>

#include "data/Lists.h"
#include "data/StringMap.h"

namespace data {

// With `keepHTML`, the pieces of the text, alternating HTML and image sources, beginning and
// ending with HTML: joined they give the text back with every image source in double quotes.
// Without it, the image sources alone. Only "<img " written in lower case with one blank is found.
Strings HtmlSplitImgSrc(std::string_view html, bool keepHTML);

struct URLParts {
    std::string protocol, domain, path, file, arguments;
};
// "https://host/a/b/c.html?x=1" gives https, host, a/b, c.html and x=1.
URLParts HtmlSplitURL(std::string_view url);

// An attribute name followed by '=' (leading blanks and control bytes skipped): the name and the
// text after the '='. Anything else gives an empty name and the whole text.
std::pair<std::string, std::string> XmlTagName(std::string_view text);
// An attribute value, quoted (double or single) or bare (up to a blank, a control byte or '>'):
// the value and the text after it. An unclosed value gives the whole text and an empty remainder.
std::pair<std::string, std::string> XmlTagValue(std::string_view text);
// The attributes of a whole tag ("<a href='x'>") or of a list of attributes, up to the first one
// without '='; a later equal name replaces the earlier value.
StringMap XmlTagValues(std::string_view text);

}  // namespace data
