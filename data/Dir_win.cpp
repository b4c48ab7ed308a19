/*
 * Lists folders, drives and volume labels through the wide-character Win32 calls, with Wide and
 * Utf8 converting text at the boundary. A listing opens a search, turns each record the system
 * fills in into a DirEntry, and tells a normal end from a failure by the last error code. That
 * code is per thread and easily overwritten, so it has to be read straight after the call that
 * failed.
 */
#include <windows.h>

#include "data/FileOps.h"
#include "data/SystemError.h"
#include "data/Utf.h"

namespace data {

namespace {

Time TimeOfFileTime(const FILETIME& time) {
    // The two halves are joined as unsigned before the epoch is subtracted, so a time before 1970
    // comes out negative.
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime) -
        116444736000000000LL;  // 100 ns ticks from 1601 to 1970
    std::int64_t seconds = ticks / 10'000'000;
    std::int64_t rest = ticks % 10'000'000;
    // Division rounds toward zero, but the nanoseconds must not be negative. For ticks = -1,
    // seconds 0 and rest -1 become seconds -1 and rest 9,999,999, which is 999,999,900 ns.
    if (rest < 0) {
        rest += 10'000'000;
        --seconds;
    }
    return Time::Unix(seconds, static_cast<std::int32_t>(rest * 100), Time::Zone::UTC);
}

// Owns a search handle, so that every return from the listing closes it. Copying is deleted
// because two owners would close the same handle twice.
class FindHandle {
  public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// A folder that is a file or has a name no folder can have is missing too.
Error ListError(std::string_view path, DWORD code) {
    const bool missing = code == ERROR_DIRECTORY || code == ERROR_INVALID_NAME;
    const long systemCode = static_cast<long>(code);
    return SystemError("list", path, systemCode,
                       missing ? ErrorKind::NotFound : SystemErrorKind(systemCode));
}

}  // namespace

Result<std::vector<DirEntry>> ListDirectoryInUTC(std::string_view path) {
    std::wstring pattern = Wide(path);
    // Without the separator, "C:" would give "C:*", which searches the drive's current folder
    // instead of its root.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    std::vector<DirEntry> entries;
    if (find.get() == INVALID_HANDLE_VALUE) {
        // Taken before GetFileAttributesW, which can replace the error code.
        const DWORD code = ::GetLastError();
        // An empty drive root lists nothing at all, not even "." and "..".
        const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
        if (code == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return entries;
        }
        return Fail(ListError(path, code));
    }
    do {
        const std::wstring_view name = data.cFileName;
        // In a do-while loop, continue still evaluates the condition, so the search moves on to
        // the next record.
        if (name == L"." || name == L"..") continue;
        DirEntry& entry = entries.emplace_back();
        entry.Name = Utf8(name);
        entry.IsDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Junctions and symbolic links name another place; other reparse points (files held in
        // the cloud, deduplicated files) are ordinary entries. A listing that gives no tag
        // counts as a link.
        entry.IsLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                       (data.dwReserved0 == 0 || IsReparseTagNameSurrogate(data.dwReserved0));
        entry.Size =
            entry.IsDir
                ? 0
                : static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                            data.nFileSizeLow);
        entry.Modified = TimeOfFileTime(data.ftLastWriteTime);
    } while (::FindNextFileW(find.get(), &data));
    // FindNextFileW returns zero both at the end and on failure. On failure the entries gathered
    // so far are dropped, so a caller never takes a partial list for a whole one.
    if (const DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES) {
        return Fail(ListError(path, code));
    }
    return entries;
}

std::vector<std::string> DriveNames() {
    return DriveNamesFrom([](std::uint32_t size, wchar_t* buffer) {
        return static_cast<std::uint32_t>(::GetLogicalDriveStringsW(size, buffer));
    });
}

// An empty result can mean either a volume without a label or a failed query.
std::string VolumeName(std::string_view root) {
    wchar_t name[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(Wide(root).c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                 nullptr, 0)) {
        return {};
    }
    return Utf8(std::wstring_view(name));
}

}  // namespace data
