/*
 * Carries out the file operations of data/FileSystem.h with Win32 calls, after Wide has turned the
 * paths into wide strings. Handles are held in a FileHandle, so an early return closes them, and
 * GetLastError supplies the code of an error. New files are created with CREATE_NEW, which refuses
 * an existing name, and a later failure deletes the partial file. Renames write through to the
 * disk, so Flush makes a difference only to copies, and the functions for folder flushes and
 * write-back have nothing to do.
 */
#include <windows.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "data/FileSystem.h"
#include "data/SystemError.h"
#include "data/Utf.h"

namespace data {

namespace {

// Owns one handle. Both INVALID_HANDLE_VALUE, which CreateFileW returns on failure, and null count
// as owning nothing. Copying is barred because two owners would close the same handle twice.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) ::CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Gives up ownership without closing, for callers that close the handle themselves to see the
    // result or to delete the file afterwards.
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

  private:
    HANDLE handle_;
};

}  // namespace

PathState StatPath(std::string_view path) {
    const std::wstring name = Wide(path);
    if (::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return PathState::Exists;
    const DWORD code = ::GetLastError();
    // Only these two codes prove that nothing is there; others, such as a denied access, give
    // Unknown.
    return (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) ? PathState::Missing
                                                                          : PathState::Unknown;
}

Result<std::string> ReadWholeFile(std::string_view path, std::uint64_t maxSize) {
    const std::wstring name = Wide(path);
    // Others may read and write the file meanwhile, but without FILE_SHARE_DELETE they cannot
    // delete or rename it while this handle is open.
    FileHandle file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Fail(SystemError("open", path, ::GetLastError()));
    // A pipe, a console or another device would wait for input here.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return Fail("read ", path, ": not a regular file");
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        return Fail(SystemError("size of", path, ::GetLastError()));
    }
    // Checked before the string is sized, so maxSize also bounds the allocation; a file of exactly
    // maxSize bytes is accepted.
    if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > maxSize) {
        return Fail("read ", path, ": file too large");
    }
    std::string content;
    content.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
        // ReadFile counts in a DWORD, so the length is cut to 16 MiB before the cast, which could
        // otherwise truncate it. A file of 40 MiB takes at least three reads: 16, 16 and 8.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 24));
        DWORD read = 0;
        if (!::ReadFile(file.get(), content.data() + done, chunk, &read, nullptr)) {
            return Fail(SystemError("read", path, ::GetLastError()));
        }
        // The file ended before the size it had announced; the string is cut to what was read.
        if (read == 0) break;
        done += read;
    }
    content.resize(done);
    return content;
}

Status WriteNewFile(std::string_view path, std::string_view bytes) {
    const std::wstring name = Wide(path);
    // Share mode 0 keeps others from opening the file until it is complete and closed.
    FileHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Fail(SystemError("create", path, ::GetLastError()));
    // Takes the code from GetLastError itself, so it must be called straight after the failing
    // call. The error is built before the clean-up can change that code, and the handle is closed
    // first because an open file without delete sharing cannot be deleted.
    const auto failed = [&](std::string_view operation) {
        Error error = SystemError(operation, path, ::GetLastError());
        ::CloseHandle(file.release());
        ::DeleteFileW(name.c_str());
        return Fail(std::move(error));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) {
            return failed("write");
        }
        done += written;
    }
    if (!::FlushFileBuffers(file.get())) return failed("flush");
    if (!::CloseHandle(file.release())) {
        // Built before DeleteFileW, which may replace the last error code.
        Error error = SystemError("close", path, ::GetLastError());
        ::DeleteFileW(name.c_str());
        return Fail(std::move(error));
    }
    return {};
}

Status RenameReplacing(std::string_view from, std::string_view to) {
    const std::wstring source = Wide(from), target = Wide(to);
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails; it is not turned into a copy,
    // which would not be a single step.
    if (!::MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Fail(SystemError("rename", from, ::GetLastError()));
    }
    return {};
}

// The flush choice is ignored because the rename below writes through in either case.
Status RenameNew(std::string_view from, std::string_view to, Flush) {
    return RenameNew(from, to);
}

Status FlushFileToDisk(std::string_view path) {
    const std::wstring name = Wide(path);
    // Flushing needs a handle that may write; nothing is written through it.
    FileHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Fail(SystemError("open", path, ::GetLastError()));
    if (!::FlushFileBuffers(file.get())) return Fail(SystemError("flush", path, ::GetLastError()));
    return {};
}

Status WriteBackAndRelease(std::string_view) {
    return {};
}

Status FlushFolderToDisk(std::string_view) {
    return {};
}

Status RenameNew(std::string_view from, std::string_view to) {
    const std::wstring source = Wide(from), target = Wide(to);
    // Leaving out MOVEFILE_REPLACE_EXISTING makes a taken name an error, so the check and the
    // rename are one call, with no gap for another process to take the name.
    if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        // Either code means a taken name, and both become ErrorKind::Exists, the kind that callers
        // test for.
        const bool taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
        return Fail(
            SystemError("rename", from, static_cast<long>(code),
                        taken ? ErrorKind::Exists : SystemErrorKind(static_cast<long>(code))));
    }
    return {};
}

Status RemoveFile(std::string_view path) {
    if (!::DeleteFileW(Wide(path).c_str())) {
        return Fail(SystemError("remove", path, ::GetLastError()));
    }
    return {};
}

Result<std::int64_t> CopyIntoNewFile(std::string_view from, std::string_view newFile) {
    return CopyIntoNewFile(from, newFile, Flush::Now);
}

Result<std::int64_t> CopyIntoNewFile(std::string_view from, std::string_view newFile, Flush flush) {
    const std::wstring source = Wide(from), target = Wide(newFile);
    FileHandle in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.valid()) return Fail(SystemError("open", from, ::GetLastError()));
    FileHandle out(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid()) {
        return Fail(SystemError("create", newFile, ::GetLastError()));
    }
    // The code is an argument, read by the caller right after the failure. Defined after both
    // opens, so a target that already existed is never deleted.
    const auto failed = [&](std::string_view operation, std::string_view path, DWORD code) {
        Error error = SystemError(operation, path, code);
        ::CloseHandle(out.release());
        ::DeleteFileW(target.c_str());
        return Fail(std::move(error));
    };
    std::int64_t copied = 0;
    constexpr DWORD kBufferBytes = 1 << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in.get(), buffer.get(), kBufferBytes, &got, nullptr)) {
            return failed("read", from, ::GetLastError());
        }
        // A successful read of zero bytes is the end of the file, so the source's size is never
        // asked for and a file that grows meanwhile is copied up to the end found.
        if (got == 0) break;
        for (DWORD done = 0; done < got;) {
            DWORD put = 0;
            if (!::WriteFile(out.get(), buffer.get() + done, got - done, &put, nullptr)) {
                return failed("write", newFile, ::GetLastError());
            }
            done += put;
        }
        copied += got;
    }
    // With Flush::Later the bytes may still be in the system's cache on return; the caller makes
    // them durable with FlushFileToDisk.
    if (flush == Flush::Now && !::FlushFileBuffers(out.get()))
        return failed("flush", newFile, ::GetLastError());
    // A copy whose close fails is deleted and reported as failed, even though all its bytes were
    // accepted.
    if (!::CloseHandle(out.release())) {
        const DWORD code = ::GetLastError();
        ::DeleteFileW(target.c_str());
        return Fail(SystemError("close", newFile, code));
    }
    return copied;
}

}  // namespace data
