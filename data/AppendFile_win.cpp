#include <windows.h>

#include <string>

#include "data/AppendFile.h"
#include "data/Utf.h"

namespace data {
namespace {

Error SystemError(std::string_view what, std::string_view path) {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text ? Utf8(std::wstring_view(text)) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return Error(std::string(what) + " " + std::string(path) + ": " + message,
                 missing ? ErrorKind::NotFound : ErrorKind::Failure, static_cast<long>(code));
}

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

Result<std::unique_ptr<AppendFile>> AppendFile::Open(std::string_view path) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(SystemError("open", path));
    return std::unique_ptr<AppendFile>(new AppendFile(reinterpret_cast<std::intptr_t>(file)));
}

AppendFile::~AppendFile() {
    CloseHandle(Handle(handle_));
}

Status AppendFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(Handle(handle_), bytes.data(), size, &written, nullptr)) {
            return Fail(SystemError("write", "log file"));
        }
        bytes.remove_prefix(written);
    }
    return {};
}

Status AppendFile::Sync() {
    if (!FlushFileBuffers(Handle(handle_))) return Fail(SystemError("sync", "log file"));
    return {};
}

}  // namespace data
