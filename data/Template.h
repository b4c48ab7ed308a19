#pragma once
// Templates: texts with "@field@" places, such as the HTML style templates that are filled when
// a reply is written. A field name is 1 to 40 bytes and a valid file ID (FileID gives it back
// unchanged): letters, digits, blanks and "._!#$%+-=()[]{}", not beginning with a digit and
// without white space at either end. An '@' that opens no valid, known field stays in the text,
// so mail addresses and other '@' come out unchanged.

#include <string>
#include <string_view>

#include "data/Lists.h"
#include "data/StringMap.h"

namespace data {

// The field names in order of appearance, repeated fields repeated. The closing '@' of a field
// never opens the next one.
Strings TemplateFields(std::string_view templateText);

// The template with every field found in `values` replaced by its value (both of its '@' go).
// An empty name between two '@' is looked up like any other.
std::string SetTemplate(std::string_view templateText, const StringMap& values);

}  // namespace data
