#pragma once
// The standard Base64 codec (RFC 4648 alphabet, the last group filled up with '=') for byte
// strings.

#include <string>
#include <string_view>

namespace data {

std::string Base64(std::string_view input);
// The decoded bytes. Line breaks are skipped. On a malformed input: the bytes of the whole groups
// decoded before the fault, and a log line.
std::string Unbase64(std::string_view input);

}  // namespace data
