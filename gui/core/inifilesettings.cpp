/*
 * Holds settings as entries in memory and carries them to and from an ini file. Put, PutExpiring
 * and Remove touch the map only, so changes last beyond the process only after Save. Load and Save
 * both ask FilePath, which works out the location anew at each call; outside portable mode the
 * organisation and product names must therefore be set before either runs. The functions at the
 * end query Windows for folders and drives.
 */
#include "gui/core/inifilesettings.h"

#include <windows.h>

#include <shlobj.h>

#include "data/Log.h"
#include "gui/core/application.h"
#include "win/handles.h"
#include "win/win.h"

namespace gui {
namespace {

// Makes missing parent folders too. The call returns its error code directly instead of through
// GetLastError, and a folder that already exists is success.
data::Status CreateFolders(const std::wstring& path) {
    int result = ::SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    if (result != ERROR_SUCCESS && result != ERROR_ALREADY_EXISTS && result != ERROR_FILE_EXISTS)
        return data::Fail(win::ErrorWithCode("SHCreateDirectoryEx", static_cast<DWORD>(result)));
    return {};
}

std::wstring FolderOf(const std::wstring& path) {
    auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// WriteFile takes a 32-bit length, so at most 1 GiB goes per call, and the loop advances by what
// was really written.
data::Status WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return data::Fail(win::LastError("WriteFile"));
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace

std::optional<std::string> IniFileSettings::Get(std::string_view key) const {
    auto it = entries_.find(std::string(key));
    if (it == entries_.end()) return std::nullopt;
    return it->second.value;
}

std::optional<data::Time> IniFileSettings::Timestamp(std::string_view key) const {
    auto it = entries_.find(std::string(key));
    if (it == entries_.end()) return std::nullopt;
    return it->second.timestamp;
}

// Both checks come before the map is touched, so a refused value leaves the old entry. The default
// time replaces any stamp an earlier PutExpiring left on the key.
data::Status IniFileSettings::Put(std::string_view key, std::string value) {
    if (auto s = data::CheckIniKey(key); !s) return s;
    if (auto s = data::CheckIniValue(value); !s) return s;
    entries_.insert_or_assign(std::string(key), data::IniEntry{std::move(value), data::Time()});
    return {};
}

// Stamps the entry with the current time. Reading it through Get does not renew the stamp; another
// PutExpiring does.
data::Status IniFileSettings::PutExpiring(std::string_view key, std::string value) {
    if (auto s = data::CheckIniKey(key); !s) return s;
    if (auto s = data::CheckIniValue(value); !s) return s;
    entries_.insert_or_assign(std::string(key), data::IniEntry{std::move(value), data::Now()});
    return {};
}

void IniFileSettings::Remove(std::string_view key) {
    entries_.erase(std::string(key));
}

// An empty result means the path could not be found. A portable name is resolved against the
// current directory, so a change of that directory moves the file.
std::string IniFileSettings::FilePath() const {
    if (portable_) {
        std::wstring name = win::Wide(fileName_);
        wchar_t buffer[MAX_PATH * 4];
        DWORD n = ::GetFullPathNameW(name.c_str(), MAX_PATH * 4, buffer, nullptr);
        // When the buffer is too small, the return value is the size required, hence the upper
        // test.
        if (n == 0 || n >= MAX_PATH * 4) return {};
        return win::Narrow(std::wstring_view(buffer, n));
    }
    auto folder = AppDataPath();
    if (!folder) return {};
    return *folder + "\\" + App().OrganizationName() + "\\" + App().ProductName() + "\\" +
           fileName_;
}

// Merges into the map: keys in the file replace those in memory, and others stay. With no path or
// no file yet, it succeeds and changes nothing.
data::Status IniFileSettings::Load() {
    std::string path = FilePath();
    if (path.empty()) return {};
    std::wstring wide = win::Wide(path);
    win::KernelHandle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        data::Error error = win::LastError("CreateFile");
        if (error.IsNotFound()) return {};
        return data::Fail(std::move(error));
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            return data::Fail(win::LastError("ReadFile"));
        if (read == 0) break;
        text.append(buffer, read);
    }
    // Entries the parser skips are logged and do not fail the load.
    auto parsed = data::ParseIni(text, data::Now());
    for (const auto& message : parsed.skipped)
        data::LogLine("Load GUI settings " + path + " " + message + " SKIPPED");
    for (auto& [key, entry] : parsed.entries)
        entries_.insert_or_assign(key, std::move(entry));
    return {};
}

// Writes a temporary file beside the target and renames it over the old one, so a failed write
// leaves the previous settings intact.
data::Status IniFileSettings::Save() {
    std::string path = FilePath();
    std::wstring wide = win::Wide(path);
    if (auto s = CreateFolders(FolderOf(wide)); !s) return s;
    std::string text = data::FormatIni(entries_, data::Now(), expireDuration_);
    std::wstring temporary = wide + L".tmp";
    {
        // Share mode 0 keeps others out while writing; the block closes the handle, without which
        // the rename below would fail.
        win::KernelHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) return data::Fail(win::LastError("CreateFile"));
        auto written = WriteAll(file.get(), text);
        // Forces the bytes to disk before the rename, so the final name does not come to stand for
        // data still in the cache.
        if (written && !::FlushFileBuffers(file.get()))
            written = data::Fail(win::LastError("FlushFileBuffers"));
        if (!written) {
            // Closed first, since a file opened without delete sharing cannot be deleted.
            file.reset();
            ::DeleteFileW(temporary.c_str());
            return written;
        }
    }
    if (!::MoveFileExW(temporary.c_str(), wide.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Read before DeleteFileW, which may overwrite the last error.
        auto error = win::LastError("MoveFileEx");
        ::DeleteFileW(temporary.c_str());
        return data::Fail(error);
    }
    return {};
}

data::Result<std::string> KnownFolderPath(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE))
        return data::Fail("SHGetSpecialFolderPath failed");
    return win::Utf16PtrToString(buffer);
}

data::Result<std::string> AppDataPath() {
    return KnownFolderPath(CSIDL_APPDATA);
}

// The first call only asks for the size. The names come back to back, each ended by a null.
data::Result<std::vector<std::string>> DriveNames() {
    DWORD needed = ::GetLogicalDriveStringsW(0, nullptr);
    if (needed == 0) return data::Fail(win::LastError("GetLogicalDriveStrings"));
    std::wstring buffer(needed + 1, L'\0');
    DWORD n = ::GetLogicalDriveStringsW(needed + 1, buffer.data());
    if (n == 0) return data::Fail(win::LastError("GetLogicalDriveStrings"));
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < n;) {
        std::size_t end = buffer.find(L'\0', pos);
        if (end == pos || end == std::wstring::npos) break;
        names.push_back(win::Narrow(std::wstring_view(buffer).substr(pos, end - pos)));
        pos = end + 1;
    }
    return names;
}

}  // namespace gui
