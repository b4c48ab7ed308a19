// The portable AES-256-GCM: a plain byte-oriented AES (FIPS 197) and a bitwise GHASH
// (NIST SP 800-38D). Small and slow, which suits the few short secrets it enciphers.

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "data/AesGcm.h"
#include "data/SystemError.h"

namespace data {
namespace {

// The AES substitution table, indexed by the byte it replaces; with 256 entries every byte value
// is a valid index.
constexpr std::uint8_t kSBox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

using Block = std::array<std::uint8_t, 16>;

// Doubles an element of the AES field GF(2^8). A bit pushed out at the top is folded back by XOR
// with 0x1b, so 0x40 gives 0x80 and 0x80 gives 0x1b.
std::uint8_t Times2(std::uint8_t b) {
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0));
}

// AES-256: 14 rounds over 15 round keys.
class Aes256 {
  public:
    // Expands the 32-byte key to 240 bytes, 16 for each round key. The key itself fills the start;
    // each later 4-byte word is the word 32 bytes back XORed with a form of the word just before
    // it, so the words must be made in ascending order.
    explicit Aes256(const AesKey& key) {
        std::memcpy(words_.data(), key.data(), 32);
        std::uint8_t rcon = 1;
        for (int i = 32; i < 240; i += 4) {
            std::uint8_t t[4] = {words_[i - 4], words_[i - 3], words_[i - 2], words_[i - 1]};
            if (i % 32 == 0) {
                // Rotates the word by one byte while substituting. t[0] is overwritten first, so
                // its old value is kept for t[3].
                const std::uint8_t first = t[0];
                t[0] = kSBox[t[1]] ^ rcon, t[1] = kSBox[t[2]], t[2] = kSBox[t[3]];
                t[3] = kSBox[first];
                // The round constant doubles every 32 bytes: 1 at i = 32, 2 at i = 64, up to 0x40
                // at i = 224.
                rcon = Times2(rcon);
            } else if (i % 32 == 16) {
                // The 256-bit key schedule has an extra substitution halfway through each 32
                // bytes, without rotation or constant.
                for (auto& b : t)
                    b = kSBox[b];
            }
            for (int k = 0; k < 4; ++k)
                words_[i + k] = words_[i - 32 + k] ^ t[k];
        }
    }
    ~Aes256() { std::memset(words_.data(), 0, words_.size()); }

    Block Encrypt(Block s) const {
        AddRoundKey(s, 0);
        for (int round = 1; round <= 14; ++round) {
            for (auto& b : s)
                b = kSBox[b];
            // ShiftRows: row r of the column-major state moves r places left.
            Block t = s;
            // Reads from the copy because the moves overwrite bytes still needed: s[1] takes t[5],
            // and s[13] wraps round to t[1].
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r)
                    s[4 * c + r] = t[4 * ((c + r) % 4) + r];
            }
            // AES leaves the column mixing out of its last round.
            if (round != 14) {
                for (int c = 0; c < 4; ++c) {
                    std::uint8_t* col = &s[4 * c];
                    const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                    // With the XOR of all four bytes at hand, each result needs one doubling:
                    // col[0] becomes 2*a0 ^ 3*a1 ^ a2 ^ a3. The old values are copied first
                    // because col changes along the way.
                    const std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
                    col[0] ^= all ^ Times2(a0 ^ a1);
                    col[1] ^= all ^ Times2(a1 ^ a2);
                    col[2] ^= all ^ Times2(a2 ^ a3);
                    col[3] ^= all ^ Times2(a3 ^ a0);
                }
            }
            AddRoundKey(s, round);
        }
        return s;
    }

  private:
    void AddRoundKey(Block& s, int round) const {
        // The round runs from 0 to 14, so the last index is 16 * 14 + 15 = 239, the end of words_.
        for (int i = 0; i < 16; ++i)
            s[i] ^= words_[16 * round + i];
    }
    std::array<std::uint8_t, 240> words_{};
};

// GF(2^128) multiplication as GCM defines it (bit 0 is the most significant bit of byte 0).
Block GfMultiply(const Block& x, const Block& y) {
    Block z{};
    Block v = y;
    // v is y multiplied by the field's variable once per step, and is added to z wherever bit i of
    // x is set. For i = 9 that bit is mask 0x40 of byte 1.
    for (int i = 0; i < 128; ++i) {
        if (x[i / 8] & (0x80 >> (i % 8))) {
            for (int k = 0; k < 16; ++k)
                z[k] ^= v[k];
        }
        // In this bit order the multiplication is a shift right, and the bit that drops off byte
        // 15 comes back as 0xe1 in byte 0. k counts down so that v[k - 1] is still unshifted when
        // read.
        const bool carry = v[15] & 1;
        for (int k = 15; k > 0; --k)
            v[k] = static_cast<std::uint8_t>((v[k] >> 1) | (v[k - 1] << 7));
        v[0] >>= 1;
        if (carry) v[0] ^= 0xe1;
    }
    return z;
}

// Holds what one key and nonce determine. Crypt and Tag only read it, so they may be called in
// either order.
class Gcm {
  public:
    Gcm(const AesKey& key, const GcmNonce& nonce) : aes_(key) {
        hashKey_ = aes_.Encrypt(Block{});
        std::memcpy(counter0_.data(), nonce.data(), nonce.size());
        // The last four bytes are a big-endian block counter. Value 1 is kept for masking the tag,
        // so the text starts at 2.
        counter0_[15] = 1;
    }

    // Enciphers or deciphers in counter mode, starting at counter 2.
    std::string Crypt(std::string_view in) const {
        std::string out(in);
        Block counter = counter0_;
        for (std::size_t at = 0; at < out.size(); at += 16) {
            // Adds one with carry, before the block is used: 00 00 00 ff becomes 00 00 01 00. The
            // carry stops at byte 12, so the nonce in front is never changed.
            for (int k = 15; k >= 12; --k) {
                if (++counter[k] != 0) break;
            }
            const Block stream = aes_.Encrypt(counter);
            for (std::size_t k = 0; k < 16 && at + k < out.size(); ++k)
                out[at + k] ^= stream[k];
        }
        return out;
    }

    // Hashes the ciphertext, not the plain text, so sealing calls this after Crypt and opening can
    // call it before. A short last block counts as filled up with zeros.
    Block Tag(std::string_view cipher) const {
        Block hash{};
        for (std::size_t at = 0; at < cipher.size(); at += 16) {
            for (std::size_t k = 0; k < 16 && at + k < cipher.size(); ++k) {
                hash[k] ^= static_cast<std::uint8_t>(cipher[at + k]);
            }
            hash = GfMultiply(hash, hashKey_);
        }
        // The length block: no additional data, then the text's length in bits.
        const std::uint64_t bits = std::uint64_t(cipher.size()) * 8;
        // The length goes big-endian into the last eight bytes: 20 bytes of text are 160 bits, so
        // hash[15] is XORed with 0xa0.
        for (int k = 0; k < 8; ++k)
            hash[15 - k] ^= static_cast<std::uint8_t>(bits >> (8 * k));
        hash = GfMultiply(hash, hashKey_);
        const Block mask = aes_.Encrypt(counter0_);
        for (int k = 0; k < 16; ++k)
            hash[k] ^= mask[k];
        return hash;
    }

  private:
    Aes256 aes_;
    Block hashKey_{};
    Block counter0_{};
};

}  // namespace

// The key stream depends only on key and nonce, so each text sealed under one key needs its own
// nonce. The result is 16 bytes longer than the text.
Result<std::string> SealAesGcm(const AesKey& key, const GcmNonce& nonce, std::string_view plain) {
    const Gcm gcm(key, nonce);
    std::string sealed = gcm.Crypt(plain);
    const Block tag = gcm.Tag(sealed);
    sealed.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    return sealed;
}

Result<std::string> OpenAesGcm(const AesKey& key, const GcmNonce& nonce, std::string_view sealed) {
    // This must come before the subtraction below, which would wrap round for an input shorter
    // than a tag.
    if (sealed.size() < kGcmTagSize) return Fail("cipher: message authentication failed");
    const std::string_view cipher = sealed.substr(0, sealed.size() - kGcmTagSize);
    const std::string_view tag = sealed.substr(cipher.size());
    const Gcm gcm(key, nonce);
    const Block expected = gcm.Tag(cipher);
    std::uint8_t difference = 0;  // compared in full, whatever the first difference
    for (std::size_t k = 0; k < kGcmTagSize; ++k) {
        difference |= expected[k] ^ static_cast<std::uint8_t>(tag[k]);
    }
    if (difference != 0) return Fail("cipher: message authentication failed");
    // Deciphers only once the tag has matched, so altered text is never handed out.
    return gcm.Crypt(cipher);
}

Status RandomBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop asks
    // for the rest until the span is full. An empty span succeeds without a call.
    while (done < out.size()) {
        const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Fail(LastSystemError("random source", ""));
        }
        done += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace data
