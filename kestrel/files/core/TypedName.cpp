/*
 * Checks a typed name as a whole, then each character, then its last one, and reports the first
 * rule broken.
 */
#include "kestrel/files/core/TypedName.h"

#include <string>

namespace kestrel {

data::Status CheckTypedName(std::string_view name) {
    if (name.empty()) return data::Fail("the name is empty");
    if (name == "." || name == "..") return data::Fail("\"", name, "\" is no name");
    for (char c : name) {
        // Where char is signed, the bytes of a letter such as É are negative and would pass for
        // control characters below 32.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return data::Fail("the name holds a control character");
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return data::Fail("the name holds the character ", std::string(1, c));
    }
    if (name.back() == '.' || name.back() == ' ')
        return data::Fail("the name ends in a dot or a blank");
    return {};
}

}  // namespace kestrel
