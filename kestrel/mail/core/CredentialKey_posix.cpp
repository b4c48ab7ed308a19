// The credential key in a file that only its owner may read or write.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "data/AesGcm.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "kestrel/mail/core/Credential.h"

namespace kestrel::mail {

data::Result<std::string> LoadCredentialKey(std::string_view settingsFolder) {
    const std::string path = data::JoinPath(settingsFolder, kCredentialKeyFile);
    // Only a file of exactly 32 bytes is taken as the key. A missing, shorter or longer one is
    // replaced by a new key below.
    if (auto bytes = data::ReadWholeFile(path, 64); bytes && bytes->size() == 32) return *bytes;
    std::array<std::uint8_t, 32> key{};
    if (auto drawn = data::RandomBytes(key); !drawn) return data::Fail(drawn.error());
    // The mode given here counts only when the file is created, so fchmod sets it again for a file
    // that already existed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return data::Fail("create ", path, ": ", std::strerror(errno));
    (void)::fchmod(fd, 0600);
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    // Closed before either result is tested, so a failed write leaks no descriptor.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) return data::Fail("write ", path);
    return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

}  // namespace kestrel::mail
