// AES-256-GCM and the random source through the Windows cipher library (BCrypt).

#include <windows.h>

#include <bcrypt.h>

#include "data/AesGcm.h"

namespace data {
namespace {

// NTSTATUS is signed, and error codes have the top bit set, which makes them negative;
// informational codes count as success.
bool Succeeded(NTSTATUS status) {
    return status >= 0;
}

// Puts the status into the text in hex and also passes it on as a number. The code takes 10
// characters and a null, which fits the buffer.
Error CngError(std::string_view what, NTSTATUS status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    return Error(std::string(what) + ": status " + code, ErrorKind::Failure,
                 static_cast<long>(status));
}

// Owns a provider handle and closes it once; copying is off because two owners would both close
// it. Out lets the opening call fill in the handle and must not be used again on a filled one,
// since the old handle would be lost.
class Algorithm {
  public:
    Algorithm() = default;
    ~Algorithm() {
        if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
    }
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;
    BCRYPT_ALG_HANDLE* Out() { return &handle_; }
    BCRYPT_ALG_HANDLE Get() const { return handle_; }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

// Owns a key handle under the same rules as Algorithm.
class Key {
  public:
    Key() = default;
    ~Key() {
        if (handle_) BCryptDestroyKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    BCRYPT_KEY_HANDLE* Out() { return &handle_; }
    BCRYPT_KEY_HANDLE Get() const { return handle_; }

  private:
    BCRYPT_KEY_HANDLE handle_ = nullptr;
};

// An AES key in GCM mode; the provider and key live as long as the object.
class GcmKey {
  public:
    // Call this once, before Get. The mode is set on the provider before the key is made, because
    // the key takes over the provider's mode. If a step fails, the members release whatever was
    // already opened.
    Status Open(const AesKey& key) {
        NTSTATUS status =
            BCryptOpenAlgorithmProvider(algorithm_.Out(), BCRYPT_AES_ALGORITHM, nullptr, 0);
        if (!Succeeded(status)) return Fail(CngError("open AES provider", status));
        status =
            BCryptSetProperty(algorithm_.Get(), BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                              sizeof(BCRYPT_CHAIN_MODE_GCM), 0);
        if (!Succeeded(status)) return Fail(CngError("set GCM mode", status));
        // With no buffer given for the key object, BCrypt allocates it and frees it when the key
        // is destroyed.
        status = BCryptGenerateSymmetricKey(algorithm_.Get(), key_.Out(), nullptr, 0,
                                            const_cast<PUCHAR>(key.data()),
                                            static_cast<ULONG>(key.size()), 0);
        if (!Succeeded(status)) return Fail(CngError("make AES key", status));
        return {};
    }
    BCRYPT_KEY_HANDLE Get() const { return key_.Get(); }

  private:
    // The order matters: members are destroyed in reverse, so the key goes before the provider it
    // was made from.
    Algorithm algorithm_;
    Key key_;
};

// The structure keeps pointers into `nonce` and `tag`, not copies, so both must outlive the cipher
// call. Encryption writes the tag there and decryption reads it.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO ModeInfo(const GcmNonce& nonce, std::uint8_t* tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    // The cast is needed because the field is not const; the nonce is only read.
    info.pbNonce = const_cast<PUCHAR>(nonce.data());
    info.cbNonce = static_cast<ULONG>(nonce.size());
    info.pbTag = tag;
    info.cbTag = static_cast<ULONG>(kGcmTagSize);
    return info;
}

// Drops const to suit the BCrypt signatures. Use the result as an output buffer only when the text
// belongs to a string that may be changed.
PUCHAR Bytes(std::string_view text) {
    return reinterpret_cast<PUCHAR>(const_cast<char*>(text.data()));
}

}  // namespace

Result<std::string> SealAesGcm(const AesKey& key, const GcmNonce& nonce, std::string_view plain) {
    GcmKey gcm;
    if (auto opened = gcm.Open(key); !opened) return Fail(opened.error());
    // Holds the ciphertext and, straight after it, the tag: for a text of 20 bytes that is 36
    // bytes, with the tag at offset 20.
    std::string sealed(plain.size() + kGcmTagSize, '\0');
    auto info = ModeInfo(nonce, reinterpret_cast<std::uint8_t*>(sealed.data() + plain.size()));
    ULONG written = 0;
    // An empty text still goes through the call, with a valid buffer pointer, to get its tag.
    std::uint8_t none = 0;
    // The nonce travels in `info`, so no separate IV is passed. The output size leaves out the
    // tag, which goes through the pointer in `info`.
    const NTSTATUS status = BCryptEncrypt(gcm.Get(), plain.empty() ? &none : Bytes(plain),
                                          static_cast<ULONG>(plain.size()), &info, nullptr, 0,
                                          plain.empty() ? &none : Bytes(sealed),
                                          static_cast<ULONG>(plain.size()), &written, 0);
    if (!Succeeded(status)) return Fail(CngError("encrypt", status));
    return sealed;
}

Result<std::string> OpenAesGcm(const AesKey& key, const GcmNonce& nonce, std::string_view sealed) {
    // Checked first because the subtraction below would wrap round on a shorter input.
    if (sealed.size() < kGcmTagSize) return Fail("cipher: message authentication failed");
    GcmKey gcm;
    if (auto opened = gcm.Open(key); !opened) return Fail(opened.error());
    const std::string_view cipher = sealed.substr(0, sealed.size() - kGcmTagSize);
    // A copy, because the mode structure wants a pointer to bytes that may be changed, while
    // `sealed` is read-only.
    std::string tag(sealed.substr(cipher.size()));
    auto info = ModeInfo(nonce, reinterpret_cast<std::uint8_t*>(tag.data()));
    std::string plain(cipher.size(), '\0');
    ULONG written = 0;
    std::uint8_t none = 0;
    const NTSTATUS status = BCryptDecrypt(gcm.Get(), cipher.empty() ? &none : Bytes(cipher),
                                          static_cast<ULONG>(cipher.size()), &info, nullptr, 0,
                                          cipher.empty() ? &none : Bytes(plain),
                                          static_cast<ULONG>(plain.size()), &written, 0);
    // A wrong tag gives the same message as an input that is too short; other failures keep their
    // status code.
    if (status == static_cast<NTSTATUS>(0xC000A002L)) {  // STATUS_AUTH_TAG_MISMATCH
        return Fail("cipher: message authentication failed");
    }
    if (!Succeeded(status)) return Fail(CngError("decrypt", status));
    return plain;
}

Status RandomBytes(std::span<std::uint8_t> out) {
    // The null algorithm handle goes with the flag, which selects the system's preferred
    // generator, so no provider has to be opened.
    const NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!Succeeded(status)) return Fail(CngError("random source", status));
    return {};
}

}  // namespace data
