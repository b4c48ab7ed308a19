#pragma once
// Small text helpers the mail core shares.

#include <cctype>
#include <string_view>

namespace kestrel::mail {

// The text without ASCII white space at either end.
inline std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace kestrel::mail
