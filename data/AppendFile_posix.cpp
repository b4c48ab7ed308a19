/*
 * Appends to a file through POSIX calls, with the descriptor owned by the object from Open until
 * the destructor closes it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "data/AppendFile.h"
#include "data/SystemError.h"

namespace data {
Result<std::unique_ptr<AppendFile>> AppendFile::Open(std::string_view path) {
    // open needs a terminating null, which a string_view doesn't promise.
    const std::string name(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(LastSystemError("open", path));
    return std::unique_ptr<AppendFile>(new AppendFile(fd));
}

AppendFile::~AppendFile() {
    ::close(static_cast<int>(handle_));
}

Status AppendFile::Write(std::string_view bytes) {
    // write may take only part of the bytes, so the loop drops what was taken and sends the rest;
    // a call interrupted by a signal is repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(LastSystemError("write", "log file"));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Status AppendFile::Sync() {
    if (::fsync(static_cast<int>(handle_)) != 0) return Fail(LastSystemError("sync", "log file"));
    return {};
}

}  // namespace data
