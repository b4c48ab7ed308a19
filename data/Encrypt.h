#pragma once
// The cipher for short secrets kept in the program's own data files (the mail accounts' user
// names and passwords). The enciphered text is the Base64 text of: a 12-byte nonce drawn afresh
// for every call, the scrambled text enciphered with AES-256 in GCM mode, and the 16-byte tag.
// The key is derived from a key text that the caller supplies.

#include <string>
#include <string_view>

namespace data {

// "" when the key text is empty or on failure (logged, without the text or the key).
std::string Encrypt(std::string_view stringToEncrypt, std::string_view keyString);
// The deciphered text; "" and one log line when the key text is empty, the key is wrong or the
// enciphered text was changed, cut short or isn't Base64.
std::string Decrypt(std::string_view encryptedString, std::string_view keyString);

// The program's reversible byte scramble: forward when `mangled` is false, back when it is true.
// ms(ms(x, false), true) == x for every x.
std::string ms(std::string_view in, bool mangled);

}  // namespace data
