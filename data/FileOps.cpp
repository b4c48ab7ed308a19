/*
 * Wraps the standard file system calls for UTF-8 paths and turns their error codes into Status or
 * Result values, or into false, zero or empty for plain queries. Copies build a temporary file and
 * rename it over the target, and moves between drives fall back on such a copy. Content writes go
 * straight to the target and then set the hidden attribute where the path asks for it.
 */
#include "data/FileOps.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/SystemError.h"
#include "data/Utf.h"

namespace data {
namespace fs = std::filesystem;

namespace {

fs::path OpsPath(std::string_view utf8) {
    // The char8_t string makes the path constructor read the bytes as UTF-8; from plain char,
    // Windows would use the active code page.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// A path with a level whose name begins with a dot.
bool HasHiddenLevel(std::string_view path) {
    return path.find("\\.") != std::string_view::npos || path.find("/.") != std::string_view::npos;
}

}  // namespace

std::vector<std::string> DriveNamesFrom(const DriveStringsQuery& query) {
    // Each round either returns or finds the list longer than before, which drives being defined
    // meanwhile can do only so often.
    std::wstring buffer;
    // The first round has no room and only learns the size. For "C:\" and "D:\" the query asks for
    // 9 characters, the buffer gets 10, and the second round reports 8, which is below the room
    // and so complete. Names then start at 0 and 4, and the scan ends at 8.
    for (int round = 0; round < 64; ++round) {
        const std::uint32_t room = static_cast<std::uint32_t>(buffer.size());
        const std::uint32_t written = query(room, buffer.data());
        if (written == 0) return {};
        if (written >= room) {
            buffer.assign(written + 1, L'\0');
            continue;
        }
        std::vector<std::string> names;
        for (std::size_t start = 0; start < written;) {
            const std::size_t end = buffer.find(L'\0', start);
            if (end == std::wstring::npos || end == start || end > written) break;
            names.push_back(Utf8(std::wstring_view(buffer).substr(start, end - start)));
            start = end + 1;
        }
        return names;
    }
    return {};
}

bool FileExists(std::string_view path) {
    if (IsBlank(path)) return false;
    std::error_code error;
    const fs::file_status status = fs::status(OpsPath(path), error);
    // The status is that of a link's target, so a link to a folder is no file and a dangling link
    // doesn't exist.
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool DirExists(std::string_view path) {
    if (IsBlank(path)) return false;
    std::error_code error;
    return fs::is_directory(OpsPath(path), error) && !error;
}

Time PathModified(std::string_view path) {
    std::error_code error;
    const fs::file_time_type stamp = fs::last_write_time(OpsPath(path), error);
    if (error) return {};
    const auto since = std::chrono::file_clock::to_sys(stamp).time_since_epoch();
    // Rounding down keeps the nanoseconds from going negative before 1970: -1.5 seconds becomes -2
    // seconds and 500000000 nanoseconds.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    return Time::Unix(seconds.count(), static_cast<std::int32_t>(nanos.count()), Time::Zone::Local);
}

Status SetPathModified(std::string_view path, const Time& time) {
    const auto since =
        std::chrono::seconds(time.UnixSeconds()) + std::chrono::nanoseconds(time.Nanosecond());
    const std::chrono::sys_time<std::chrono::nanoseconds> sys(since);
    std::error_code error;
    fs::last_write_time(OpsPath(path),
                        std::chrono::file_clock::from_sys(
                            std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys)),
                        error);
    if (error) return Fail(SystemError("set time of", path, error));
    return {};
}

Result<std::int64_t> CopyPlainFile(std::string_view from, std::string_view to) {
    // The sweep must come before the copy makes its own temporary file.
    RemoveStaleTemporaries(to);
    return CopyPlainFileIntoSweptFolder(from, to);
}

Result<std::int64_t> CopyPlainFileIntoSweptFolder(std::string_view from, std::string_view to) {
    std::error_code error;
    const fs::file_status status = fs::status(OpsPath(from), error);
    if (error) return Fail(SystemError("copy", from, error));
    if (!fs::is_regular_file(status)) return Fail(std::string(from) + " is not a regular file");
    const TemporaryFile temporary(to);
    Result<std::int64_t> copied = CopyIntoNewFile(from, temporary.Path());
    if (!copied) return copied;
    // Until this rename the old target is untouched. If it is refused, the finished temporary has
    // to be removed here, or it would stay beside the target.
    if (Status replaced = RenameReplacing(temporary.Path(), to); !replaced) {
        (void)RemoveFile(temporary.Path());
        return Fail(replaced.error());
    }
    return copied;
}

Status MovePlainFile(std::string_view from, std::string_view to) {
    const PathParts target = SplitPath(to);
    // A failure here is ignored because the rename then fails too and its error is the one
    // reported.
    if (!IsBlank(target.Folder)) (void)MakeDirs(target.Folder);
    std::error_code error;
    fs::rename(OpsPath(from), OpsPath(to), error);
    if (!error) return {};
    const Error renameError = SystemError("move", from, error);
    // Another drive: a complete copy first, and only then the source goes.
    if (!CopyPlainFile(from, to)) return Fail(renameError);
    // The target is complete by now. If the source can't be removed, both files remain and the
    // caller gets the rename's error.
    if (!RemoveFile(from)) return Fail(renameError);
    return {};
}

Status RemovePath(std::string_view path) {
    std::error_code error;
    if (!fs::remove(OpsPath(path), error)) {
        // Removing a missing path returns false without an error code, so one is supplied; a
        // missing path is therefore a failure to the caller.
        if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
        return Fail(SystemError("remove", path, error));
    }
    return {};
}

Status MakeDir(std::string_view path) {
    std::error_code error;
    fs::create_directory(OpsPath(path), error);
    // An existing folder makes the call return false with no error, which is why only the error
    // code is tested.
    if (error) return Fail(SystemError("make folder", path, error));
    return {};
}

Status MakeDirs(std::string_view path) {
    std::error_code error;
    fs::create_directories(OpsPath(path), error);
    if (error) return Fail(SystemError("make folder", path, error));
    return {};
}

Status MoveDir(std::string_view from, std::string_view to) {
    // These cases report success though nothing moved, so a caller that must know has to check the
    // folders itself.
    if (from == to || !DirExists(from) || DirExists(to)) return {};
    std::error_code error;
    fs::rename(OpsPath(from), OpsPath(to), error);
    if (error) return Fail(SystemError("move", from, error));
    return {};
}

Status SetFileContent(std::string_view path, std::string_view bytes) {
    {
        std::ofstream out(OpsPath(path), std::ios::binary | std::ios::trunc);
        if (!out) return Fail("write ", path, ": can't open");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes and records a failure in the stream. Left to the
        // destructor, a full disk at that point would go unnoticed.
        out.close();
        if (!out) return Fail("write ", path, ": failed");
    }
    if (HasHiddenLevel(path)) SetFileHidden(path, true);
    return {};
}

Status AddFileContent(std::string_view path, std::string_view bytes) {
    {
        std::ofstream out(OpsPath(path), std::ios::binary | std::ios::app);
        if (!out) return Fail("append ", path, ": can't open");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // As in SetFileContent, the explicit close brings a late write error to light before the
        // check.
        out.close();
        if (!out) return Fail("append ", path, ": failed");
    }
    if (HasHiddenLevel(path)) SetFileHidden(path, true);
    return {};
}

std::string ReadFileRange(std::string_view path, std::int64_t offset, std::int64_t size) {
    if (offset < 0 || size <= 0) return {};
    std::ifstream in(OpsPath(path), std::ios::binary);
    if (!in) return {};
    in.seekg(offset);
    if (!in || in.tellg() != std::streampos(offset)) return {};
    // The result has the requested length whatever was read: 4 bytes from offset 10 of a 12-byte
    // file give two bytes and two nulls. File::Read meets this when the file has shrunk since its
    // size was recorded.
    std::string buffer(static_cast<std::size_t>(size), '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(size));
    return buffer;  // a short read leaves zeros
}

Result<bool> SameFileContent(std::string_view a, std::string_view b) {
    std::ifstream inA(OpsPath(a), std::ios::binary);
    if (!inA) return Fail("read ", a, ": can't open");
    std::ifstream inB(OpsPath(b), std::ios::binary);
    if (!inB) return Fail("read ", b, ": can't open");
    constexpr std::size_t kChunk = 1 << 16;
    std::string bufferA(kChunk, '\0'), bufferB(kChunk, '\0');
    for (;;) {
        inA.read(bufferA.data(), kChunk);
        inB.read(bufferB.data(), kChunk);
        const std::streamsize gotA = inA.gcount(), gotB = inB.gcount();
        if (gotA != gotB) return false;
        if (std::string_view(bufferA).substr(0, static_cast<std::size_t>(gotA)) !=
            std::string_view(bufferB).substr(0, static_cast<std::size_t>(gotB))) {
            return false;
        }
        // A short chunk ends the comparison, and both streams must have reached their end; a read
        // that broke off earlier counts as different. Two equal files of exactly 65536 bytes need
        // a second round, which reads 0 bytes from each and returns true.
        if (gotA < static_cast<std::streamsize>(kChunk)) return inA.eof() && inB.eof();
    }
}

}  // namespace data
