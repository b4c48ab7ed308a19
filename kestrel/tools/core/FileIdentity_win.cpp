#include <windows.h>

#include <memory>
#include <optional>
#include <tuple>

#include "data/Utf.h"
#include "kestrel/tools/core/FileIdentity.h"

namespace kestrel {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

// The volume and the index of the file the path reaches; none when it can't be opened. The C
// library's stat can't serve: its device is the drive letter and its inode is always zero.
std::optional<std::tuple<DWORD, DWORD, DWORD>> VolumeAndIndex(std::string_view path) {
    const HANDLE opened =
        ::CreateFileW(data::Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::unique_ptr<void, HandleCloser> handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle.get(), &information)) return std::nullopt;
    return std::tuple{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

}  // namespace

bool IsOneFile(std::string_view a, std::string_view b) {
    const auto first = VolumeAndIndex(a);
    const auto second = VolumeAndIndex(b);
    return first && second && *first == *second;
}

}  // namespace kestrel
