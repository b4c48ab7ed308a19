#pragma once
// Links to folders for the tests of walks and deletes: a symbolic link natively; on Windows a
// directory symbolic link or else a junction, and under Wine (which makes neither) a link of its
// host, which it lists as a folder with a reparse point.

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#endif

namespace data::testing_support {

#ifdef _WIN32
namespace folder_link_detail {

inline bool IsLinkOnDisk(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A junction: an empty folder given a mount-point reparse buffer.
inline bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
    HANDLE handle =
        ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ::RemoveDirectoryW(link.c_str());
        return false;
    }
    const std::wstring substitute = L"\\??\\" + target;
    struct {
        DWORD tag;
        WORD dataLength, reserved;
        WORD substituteOffset, substituteLength, printOffset, printLength;
        WCHAR names[2048];
    } buffer{};
    buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
    buffer.substituteLength = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
    buffer.printOffset = static_cast<WORD>((substitute.size() + 1) * sizeof(WCHAR));
    buffer.printLength = static_cast<WORD>(target.size() * sizeof(WCHAR));
    std::memcpy(buffer.names, substitute.c_str(), (substitute.size() + 1) * sizeof(WCHAR));
    std::memcpy(buffer.names + substitute.size() + 1, target.c_str(),
                (target.size() + 1) * sizeof(WCHAR));
    buffer.dataLength =
        static_cast<WORD>(8 + (substitute.size() + target.size() + 2) * sizeof(WCHAR));
    DWORD returned = 0;
    const BOOL made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &buffer,
                                        buffer.dataLength + 8u, nullptr, 0, &returned, nullptr);
    ::CloseHandle(handle);
    if (!made) ::RemoveDirectoryW(link.c_str());
    return made;
}

// Waits up to two seconds for the link to be there or not: Wine starts a program of its host
// without a process to wait for.
inline bool AwaitLink(const std::wstring& path, bool there) {
    for (int tries = 0; tries < 200; ++tries) {
        if (IsLinkOnDisk(path) == there) return true;
        ::Sleep(10);
    }
    return false;
}

// Starts a program of Wine's host with two paths of this system given as the host's paths;
// false when this is no Wine.
inline bool RunOnHost(const wchar_t* program, const wchar_t* options, const std::wstring& first,
                      const std::wstring& second) {
    using UnixName = char*(CDECL*)(const WCHAR*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return false;
    std::wstring command = std::wstring(program) + L" " + options;
    for (const std::wstring* path : {&first, &second}) {
        if (path->empty()) continue;
        char* name = unixName(path->c_str());
        if (!name) return false;
        command += L" \"";
        for (const char* c = name; *c; ++c)
            command += static_cast<wchar_t>(*c);
        command += L"\"";
        ::HeapFree(::GetProcessHeap(), 0, name);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return false;
    }
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace folder_link_detail

inline bool MakeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    using namespace folder_link_detail;
    const std::wstring linkName = link.wstring(), targetName = target.wstring();
    if (::CreateSymbolicLinkW(
            linkName.c_str(), targetName.c_str(),
            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        IsLinkOnDisk(linkName)) {
        return true;
    }
    if (MakeJunction(linkName, targetName)) return true;
    // Wine 8 makes neither (its CreateSymbolicLinkW does nothing), but lists a link of its host
    // as a folder with a reparse point.
    return RunOnHost(L"Z:\\bin\\ln", L"-s", targetName, linkName) && AwaitLink(linkName, true);
}

inline void RemoveFolderLink(const std::filesystem::path& link) {
    using namespace folder_link_detail;
    const std::wstring name = link.wstring();
    if (!IsLinkOnDisk(name) || ::RemoveDirectoryW(name.c_str())) return;
    // Wine removes no link of its host.
    if (RunOnHost(L"Z:\\bin\\rm", L"-f", name, L"")) (void)AwaitLink(name, false);
}
#else
inline bool MakeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
}

inline void RemoveFolderLink(const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::remove(link, error);
}
#endif

}  // namespace data::testing_support
