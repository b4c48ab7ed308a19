#include "data/Encrypt.h"

#include <bit>
#include <cstring>

#include "data/AesGcm.h"
#include "data/Base64.h"
#include "data/Log.h"

namespace data {
namespace {

// The mask of the scramble: the low byte of the length plus this fixed addend.
constexpr unsigned kMaskAddend = 7;

std::uint8_t RotateByWeight(std::uint8_t b, bool left) {
    const int weight = std::popcount(b);
    return left ? std::rotl(b, weight) : std::rotr(b, weight);
}

// Wipes a secret when it goes out of scope.
template <class T>
struct Wiped {
    T value{};
    ~Wiped() {
        volatile auto* p = reinterpret_cast<volatile unsigned char*>(value.data());
        for (std::size_t i = 0; i < value.size(); ++i)
            p[i] = 0;
    }
};

// The 32-byte key: the key text doubled until it is long enough, cut to 32 bytes, scrambled. The
// text is written straight into a buffer of that size, so no copy of it is left behind unwiped.
void DeriveKey(std::string_view keyString, AesKey& key) {
    Wiped<std::string> text{std::string(key.size(), '\0')};
    for (std::size_t i = 0; i < key.size(); ++i)
        text.value[i] = keyString[i % keyString.size()];
    const Wiped<std::string> scrambled{ms(text.value, false)};
    std::memcpy(key.data(), scrambled.value.data(), key.size());
}

}  // namespace

std::string ms(std::string_view in, bool mangled) {
    const std::size_t n = in.size();
    const auto mask = static_cast<std::uint8_t>(n + kMaskAddend);
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = n - 1 - i;
        std::uint8_t b;
        if (!mangled) {
            const std::uint8_t first = RotateByWeight(at(i), false);
            const std::uint8_t second = RotateByWeight(at(j), false);
            b = static_cast<std::uint8_t>((first & mask) | (second & ~mask));
        } else {
            const auto mixed = static_cast<std::uint8_t>((at(i) & mask) | (at(j) & ~mask));
            b = RotateByWeight(mixed, true);
        }
        out[i] = static_cast<char>(b);
    }
    return out;
}

std::string Encrypt(std::string_view stringToEncrypt, std::string_view keyString) {
    if (keyString.empty()) return "";
    Wiped<AesKey> key;
    DeriveKey(keyString, key.value);
    GcmNonce nonce{};
    if (auto random = RandomBytes(nonce); !random) {
        Log("Encrypt", random.error());
        return "";
    }
    const Wiped<std::string> scrambled{ms(stringToEncrypt, false)};
    auto sealed = SealAesGcm(key.value, nonce, scrambled.value);
    if (!sealed) {
        Log("Encrypt", sealed.error());
        return "";
    }
    std::string whole(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    whole += *sealed;
    return Base64(whole);
}

std::string Decrypt(std::string_view encryptedString, std::string_view keyString) {
    // Without a key nothing can be deciphered; handing the input back would pass enciphered
    // text off as the secret.
    if (keyString.empty()) {
        Log("Decrypt", "ERROR", "missing key");
        return "";
    }
    Wiped<AesKey> key;
    DeriveKey(keyString, key.value);
    const std::string bytes = Unbase64(encryptedString);
    GcmNonce nonce{};
    if (bytes.size() < nonce.size()) {
        Log("Decrypt", "ERROR");
        return "";
    }
    std::memcpy(nonce.data(), bytes.data(), nonce.size());
    auto opened = OpenAesGcm(key.value, nonce, std::string_view(bytes).substr(nonce.size()));
    if (!opened) {
        Log("Decrypt", opened.error());
        return "";
    }
    const Wiped<std::string> plain{std::move(*opened)};
    return ms(plain.value, true);
}

}  // namespace data
