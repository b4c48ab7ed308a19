#pragma once
// Mailbox names as IMAP writes them: modified UTF-7 (RFC 3501, 5.1.3). Printable ASCII stands for
// itself, "&" is written "&-", and any other run of characters is its UTF-16 in modified base64
// ("," for "/") between "&" and "-": "Entwürfe" is "Entw&APw-rfe".

#include <string>
#include <string_view>

namespace kestrel::mail {

// The server's form of a UTF-8 name.
std::string EncodeMailboxName(std::string_view utf8);
// The UTF-8 form of a server's name; a malformed "&...-" run stays as written.
std::string DecodeMailboxName(std::string_view encoded);

}  // namespace kestrel::mail
