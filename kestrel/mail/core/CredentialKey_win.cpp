// The credential key kept protected for the user with the system's data protection.

#include <windows.h>
// After windows.h, in this order.
#include <wincrypt.h>
// Then the data protection calls.
#include <dpapi.h>

#include <array>
#include <memory>

#include "data/AesGcm.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "kestrel/mail/core/Credential.h"

namespace kestrel::mail {
namespace {

// The data protection calls allocate their output with LocalAlloc, so it must go back through
// LocalFree.
struct LocalFreeDeleter {
    void operator()(BYTE* bytes) const { LocalFree(bytes); }
};
using LocalBytes = std::unique_ptr<BYTE, LocalFreeDeleter>;

data::Result<std::string> Unprotect(const std::string& blob) {
    // The structure wants a pointer to writable bytes even for input, hence the const_cast; the
    // blob is only read.
    DATA_BLOB in{static_cast<DWORD>(blob.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB out{};
    // With the interface forbidden the call fails where it would otherwise prompt.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return data::Fail("CryptUnprotectData failed");
    const LocalBytes owned(out.pbData);
    std::string key(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // The plain key is wiped before the owner above frees the buffer, as freeing alone would leave
    // it in memory.
    SecureZeroMemory(out.pbData, out.cbData);
    return key;
}

}  // namespace

data::Result<std::string> LoadCredentialKey(std::string_view settingsFolder) {
    const std::string path = data::JoinPath(settingsFolder, kCredentialKeyFile);
    // An unreadable file, a blob of another user and a key of the wrong length all fall through to
    // a new key, which replaces the file.
    if (auto blob = data::ReadWholeFile(path, 1 << 16)) {
        if (auto key = Unprotect(*blob); key && key->size() == 32) return key;
    }
    std::array<std::uint8_t, 32> key{};
    if (auto drawn = data::RandomBytes(key); !drawn) return data::Fail(drawn.error());
    DATA_BLOB in{static_cast<DWORD>(key.size()), key.data()};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Kestrel mail credentials", nullptr, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &out))
        return data::Fail("CryptProtectData failed");
    const LocalBytes owned(out.pbData);
    const std::string blob(reinterpret_cast<const char*>(out.pbData), out.cbData);
    if (auto saved = data::SaveFileAtomically(path, blob); !saved) return data::Fail(saved.error());
    // The text is copied first, since the next line clears the array.
    std::string text(reinterpret_cast<const char*>(key.data()), key.size());
    SecureZeroMemory(key.data(), key.size());
    return text;
}

}  // namespace kestrel::mail
