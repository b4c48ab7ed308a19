/*
 * Carries out the file operations of data/FileSystem.h with Linux system calls. Descriptors are
 * held in a Descriptor, so an early return closes them, and a failed call's errno becomes an error
 * that carries the operation and the path. New files are created with O_EXCL, so a file that
 * exists is not written over, and a later failure unlinks the partial file. Bytes are flushed
 * before a rename gives them their final name; with Flush::Later the caller does that waiting
 * itself, through FlushFileToDisk and FlushFolderToDisk. The functions share no state.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "data/FileSystem.h"
#include "data/SystemError.h"

namespace data {

namespace {

// Owns one open descriptor; a negative number means it owns nothing. It cannot be copied, since
// two owners would close the same number twice, and the second close could hit a file opened in
// between.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership without closing. Callers that need the result of close pass this to
    // ::close, and the destructor then finds -1 and does nothing.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x". The first two cases are
// separate because they would otherwise yield the whole name or an empty path, neither of which
// opens the folder.
std::string FolderOf(std::string_view path) {
    const auto pos = path.find_last_of('/');
    if (pos == std::string_view::npos) return ".";
    if (pos == 0) return "/";
    return std::string(path.substr(0, pos));
}

}  // namespace

PathState StatPath(std::string_view path) {
    struct stat info {};
    if (::stat(std::string(path).c_str(), &info) == 0) return PathState::Exists;
    // ENOTDIR means that a part of the path is a file, so nothing can exist below it. Other
    // failures, such as a folder that may not be searched, prove nothing about the path and give
    // Unknown.
    return (errno == ENOENT || errno == ENOTDIR) ? PathState::Missing : PathState::Unknown;
}

Result<std::string> ReadWholeFile(std::string_view path, std::uint64_t maxSize) {
    const std::string name(path);
    // Without O_NONBLOCK a named pipe would wait here for a writer.
    Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return Fail(SystemError("open", path, errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Fail(SystemError("stat", path, errno));
    if (!S_ISREG(info.st_mode)) return Fail("read ", path, ": not a regular file");
    // Non-blocking mode was needed only for the open; once the file is known to be regular, the
    // reads go back to normal mode.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    // Checked before the string is sized, so maxSize also bounds the allocation. A file of exactly
    // maxSize bytes is accepted.
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) {
        return Fail("read ", path, ": file too large");
    }
    std::string content;
    content.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may return fewer bytes than asked, so it repeats until the size seen by fstat is
    // reached. Bytes appended after that are not read, and a file that reports size 0 gives an
    // empty string.
    while (done < content.size()) {
        const ssize_t n = ::read(file.get(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(SystemError("read", path, errno));
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return content;
}

Status WriteNewFile(std::string_view path, std::string_view bytes) {
    const std::string name(path);
    Descriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) return Fail(SystemError("create", path, errno));
    // The code comes in as an argument and the error is built first, because close and unlink may
    // change errno.
    const auto failed = [&](std::string_view operation, int code) {
        Error error = SystemError(operation, path, code);
        ::close(file.release());
        ::unlink(name.c_str());
        return Fail(std::move(error));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(file.get()) != 0) return failed("flush", errno);
    // Released before the result is looked at: Linux frees the descriptor even when close reports
    // an error, so it must not be closed again.
    if (::close(file.release()) != 0) {
        const int code = errno;
        ::unlink(name.c_str());
        return Fail(SystemError("close", path, code));
    }
    return {};
}

Status RenameReplacing(std::string_view from, std::string_view to) {
    const std::string source(from), target(to);
    if (::rename(source.c_str(), target.c_str()) != 0) {
        return Fail(SystemError("rename", from, errno));
    }
    // Make the new directory entry durable too.
    Descriptor folder(::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // By now the rename has taken effect, so success is returned whatever the folder's open or
    // fsync gives.
    if (folder.get() >= 0) ::fsync(folder.get());
    return {};
}

Status RenameNew(std::string_view from, std::string_view to) {
    return RenameNew(from, to, Flush::Now);
}

Status RenameNew(std::string_view from, std::string_view to, Flush flush) {
    const std::string source(from), target(to);
    // The check for a taken name and the rename in one step.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        // Saved before building the strings of the error can disturb errno. EEXIST gets its kind
        // by name, since callers tell a taken name from other failures by it.
        const int code = errno;
        return Fail(SystemError("rename", from, code,
                                code == EEXIST ? ErrorKind::Exists : SystemErrorKind(code)));
    }
    // With Flush::Later the entry is not flushed here; one FlushFolderToDisk can then serve many
    // renames into the same folder.
    if (flush == Flush::Now) {
        Descriptor folder(::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0) ::fsync(folder.get());
    }
    return {};
}

Status FlushFileToDisk(std::string_view path) {
    const std::string name(path);
    Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return Fail(SystemError("open", path, errno));
    // The size is flushed with the bytes; other metadata (times) may follow later.
    if (::fdatasync(file.get()) != 0) return Fail(SystemError("flush", path, errno));
    return {};
}

Status WriteBackAndRelease(std::string_view path) {
    const std::string name(path);
    Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return Fail(SystemError("open", path, errno));
    // Waits for pages already being written, starts the dirty ones and waits for those too. This
    // must come before the fadvise below, which cannot drop dirty pages. Offset 0 with length 0
    // covers the whole file.
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(file.get(), 0, 0, kWriteAndWait) != 0)
        return Fail(SystemError("write back", path, errno));
    // Only a hint: pages it keeps are merely not used again.
    (void)::posix_fadvise(file.get(), 0, 0, POSIX_FADV_DONTNEED);
    return {};
}

Status FlushFolderToDisk(std::string_view path) {
    Descriptor folder(::open(std::string(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return Fail(SystemError("open", path, errno));
    if (::fsync(folder.get()) != 0) return Fail(SystemError("flush", path, errno));
    return {};
}

Status RemoveFile(std::string_view path) {
    if (::unlink(std::string(path).c_str()) != 0) return Fail(SystemError("remove", path, errno));
    return {};
}

Result<std::int64_t> CopyIntoNewFile(std::string_view from, std::string_view newFile) {
    return CopyIntoNewFile(from, newFile, Flush::Now);
}

Result<std::int64_t> CopyIntoNewFile(std::string_view from, std::string_view newFile, Flush flush) {
    const std::string source(from), target(newFile);
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return Fail(SystemError("open", from, errno));
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0) return Fail(SystemError("create", newFile, errno));
    // Defined only after both opens succeeded: when the create fails because the name is taken,
    // the existing file must not be unlinked.
    const auto failed = [&](std::string_view operation, std::string_view path, int code) {
        Error error = SystemError(operation, path, code);
        ::close(out.release());
        ::unlink(target.c_str());
        return Fail(std::move(error));
    };
    std::int64_t copied = 0;
    // The kernel hands the announced bytes over itself, sparing their trip through this process.
    // What it refuses (another file system on an older kernel) or what the size did not announce
    // (a file that grew, a system file that reports no size) is read and written below.
    if (struct stat source{}; ::fstat(in.get(), &source) == 0) {
        // The null offsets make each call advance both descriptors' own positions, so the loop
        // below carries on exactly where this one stops. If the kernel copies 4 of 10 bytes and
        // then refuses, the first read below starts at byte 4.
        while (copied < source.st_size) {
            const ssize_t n =
                ::copy_file_range(in.get(), nullptr, out.get(), nullptr,
                                  static_cast<std::size_t>(source.st_size - copied), 0);
            if (n < 0 && errno == EINTR) continue;
            // Neither an error nor an early end fails the copy here; the read loop below either
            // finishes the work or reports the error.
            if (n <= 0) break;
            copied += n;
        }
    }
    constexpr std::size_t kBufferBytes = 1 << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    // Runs after a complete kernel copy too: its first read then returns 0, which confirms the end
    // of the file.
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.get(), kBufferBytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("read", from, errno);
        }
        if (n == 0) break;
        // A write may take only part of the buffer, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                ::write(out.get(), buffer.get() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return failed("write", newFile, errno);
            }
            done += w;
        }
        copied += n;
    }
    if (flush == Flush::Now) {
        if (::fsync(out.get()) != 0) return failed("flush", newFile, errno);
    } else {
        // The disk starts on these bytes while the next file is copied; the flush finds them
        // written or on their way.
        (void)::sync_file_range(out.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // A close error may be the first news of a failed write, so the copy is removed and not
    // counted as made.
    if (::close(out.release()) != 0) {
        const int code = errno;
        ::unlink(target.c_str());
        return Fail(SystemError("close", newFile, code));
    }
    return copied;
}

}  // namespace data
