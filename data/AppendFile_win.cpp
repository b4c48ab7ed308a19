/*
 * Appends to a file through Win32 calls, with the handle stored as an integer from Open until the
 * destructor closes it.
 */
#include <windows.h>

#include <string>

#include "data/AppendFile.h"
#include "data/SystemError.h"
#include "data/Utf.h"

namespace data {
namespace {

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

Result<std::unique_ptr<AppendFile>> AppendFile::Open(std::string_view path) {
    // Append access without general write access makes the system put each write at the end. The
    // share flags let others read, write, rename or delete the file meanwhile.
    const HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(LastSystemError("open", path));
    return std::unique_ptr<AppendFile>(new AppendFile(reinterpret_cast<std::intptr_t>(file)));
}

AppendFile::~AppendFile() {
    CloseHandle(Handle(handle_));
}

Status AppendFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit size, so longer input goes out in pieces of at most 1 GiB.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(Handle(handle_), bytes.data(), size, &written, nullptr)) {
            return Fail(LastSystemError("write", "log file"));
        }
        bytes.remove_prefix(written);
    }
    return {};
}

Status AppendFile::Sync() {
    if (!FlushFileBuffers(Handle(handle_))) return Fail(LastSystemError("sync", "log file"));
    return {};
}

}  // namespace data
