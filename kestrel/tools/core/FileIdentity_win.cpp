/*
 * Opens the path only to query it, and joins the volume serial number and the two halves of the
 * file index into the FileId that IsOneFile compares.
 */
#include <windows.h>

#include <memory>

#include "data/SystemError.h"
#include "data/Utf.h"
#include "kestrel/tools/core/FileIdentity.h"

namespace kestrel {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

}  // namespace

// The C library's stat can't serve: its device is the drive letter and its inode is always zero.
data::Result<FileId> DiskFileId(std::string_view path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory can't be opened.
    const HANDLE opened =
        ::CreateFileW(data::Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW fails with INVALID_HANDLE_VALUE, not null, so this check must come before the
    // unique_ptr, which would close that value as a handle.
    if (opened == INVALID_HANDLE_VALUE) return data::Fail(data::LastSystemError("open", path));
    const std::unique_ptr<void, HandleCloser> handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle.get(), &information))
        return data::Fail(data::LastSystemError("identity of", path));
    return FileId{
        .volume = information.dwVolumeSerialNumber,
        .index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

}  // namespace kestrel
