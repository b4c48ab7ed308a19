#pragma once
// AES-256 in GCM mode with a 12-byte nonce, a 16-byte tag and no additional data, and the
// system's cryptographic random source. Windows builds use the system's cipher (BCrypt); other
// builds a small portable implementation, checked against the same published test vectors.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {

using AesKey = std::array<std::uint8_t, 32>;
using GcmNonce = std::array<std::uint8_t, 12>;
inline constexpr std::size_t kGcmTagSize = 16;

// The ciphertext followed by the 16-byte tag.
[[nodiscard]] Result<std::string> SealAesGcm(const AesKey& key, const GcmNonce& nonce,
                                             std::string_view plain);
// The plain text of ciphertext followed by its tag; fails when the tag doesn't match (wrong key,
// altered or truncated text) or the input is shorter than a tag.
[[nodiscard]] Result<std::string> OpenAesGcm(const AesKey& key, const GcmNonce& nonce,
                                             std::string_view sealed);

// Fills `out` from the system's cryptographic random source.
[[nodiscard]] Status RandomBytes(std::span<std::uint8_t> out);

}  // namespace data
