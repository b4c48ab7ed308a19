#pragma once
// A map from text to text: template values, the attributes of a tag.

#include <map>
#include <string>

namespace data {

using StringMap = std::map<std::string, std::string, std::less<>>;

}  // namespace data
