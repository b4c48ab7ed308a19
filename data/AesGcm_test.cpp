/*
 * Checks the cipher through its public functions only, so the same tests fit any implementation
 * behind the header. Hex strings are turned into keys, nonces and texts, sealed, compared with the
 * expected ciphertext and tag, and opened again. Further tests damage a valid sealed text or its
 * key and expect a refusal, and draw random bytes twice.
 */
#include "data/AesGcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace data {
namespace {

// Takes the digits in pairs; an odd digit at the end is dropped.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up give a table index of 0 to 15, not
    // a negative one.
    for (unsigned char b : bytes)
        out += {digits[b >> 4], digits[b & 15]};
    return out;
}

template <class Array>
Array Bytes(std::string_view hex) {
    // Hex shorter than the array leaves the rest zero, and longer hex is cut off.
    const std::string bytes = FromHex(hex);
    Array out{};
    std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), out.size()));
    return out;
}

// The AES-256 test cases of the GCM specification (McGrew and Viega), as NIST publishes them,
// with 96-bit nonces and no additional data.
struct Vector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plain;
    const char* cipher;
    const char* tag;
};
// RejectsAlteredOrShortInput picks the entry at index 2, so new vectors belong at the end.
const Vector kVectors[] = {
    {"empty text", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

TEST(AesGcm, MatchesPublishedVectors) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        const auto key = Bytes<AesKey>(v.key);
        const auto nonce = Bytes<GcmNonce>(v.nonce);
        auto sealed = SealAesGcm(key, nonce, FromHex(v.plain));
        // ASSERT ends the test here, since the lines below dereference the result.
        ASSERT_TRUE(sealed) << sealed.error().Text();
        EXPECT_EQ(ToHex(*sealed), std::string(v.cipher) + v.tag);
        auto opened = OpenAesGcm(key, nonce, *sealed);
        ASSERT_TRUE(opened) << opened.error().Text();
        EXPECT_EQ(ToHex(*opened), v.plain);
    }
}

TEST(AesGcm, RejectsAlteredOrShortInput) {
    const auto key = Bytes<AesKey>(kVectors[2].key);
    const auto nonce = Bytes<GcmNonce>(kVectors[2].nonce);
    const std::string sealed = FromHex(std::string(kVectors[2].cipher) + kVectors[2].tag);
    // The sealed text is 64 bytes of ciphertext and 16 of tag, so bytes 0 and 30 alter the
    // ciphertext and byte 79 the tag.
    for (std::size_t at : {std::size_t(0), std::size_t(30), sealed.size() - 1}) {
        std::string altered = sealed;
        altered[at] ^= 1;
        EXPECT_FALSE(OpenAesGcm(key, nonce, altered)) << "byte " << at;
    }
    // One byte short still leaves room for a tag, so the comparison must refuse it; 15 bytes and
    // the empty text fall to the length check.
    EXPECT_FALSE(OpenAesGcm(key, nonce, std::string_view(sealed).substr(0, sealed.size() - 1)));
    EXPECT_FALSE(OpenAesGcm(key, nonce, std::string_view(sealed).substr(0, 15)));
    EXPECT_FALSE(OpenAesGcm(key, nonce, ""));
    auto otherKey = key;
    otherKey[0] ^= 0x80;
    EXPECT_FALSE(OpenAesGcm(otherKey, nonce, sealed));
}

TEST(AesGcm, RandomBytesDiffer) {
    std::array<std::uint8_t, 32> first{}, second{};
    ASSERT_TRUE(RandomBytes(first));
    ASSERT_TRUE(RandomBytes(second));
    // Both arrays start zeroed, so a source that reports success without writing anything fails
    // here too.
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace data
