#pragma once
// A reader of one mail address in the form of the Internet message format: a bare address
// (local-part "@" domain) or a display name followed by the address in angle brackets.

#include <optional>
#include <string>
#include <string_view>

namespace data {

struct MailAddress {
    std::string Name;     // the display name, unquoted; empty for a bare address
    std::string Address;  // local-part "@" domain
};

// The address when the text holds exactly one address and nothing else (white space around it
// aside); no value otherwise. Group syntax and comments are not accepted.
std::optional<MailAddress> ParseMailAddress(std::string_view text);

}  // namespace data
