#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/CopyBatch.h"
#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/ToolBox.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A move to another file system (here from /dev/shm) goes by a complete copy and then the removal
// of the source; it used to report success after a failed copy.
TEST(FileOps, MoveToAnotherFileSystemCopiesThenRemoves) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
    TempFolder temp;
    const std::string source = "/dev/shm/kestrel-move-" + std::to_string(RandomNumber());
    std::ofstream(source, std::ios::binary) << "moved bytes";
    ASSERT_TRUE(MovePlainFile(source, temp / "moved.txt"));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(*ReadWholeFile(temp / "moved.txt", 100), "moved bytes");

    std::ofstream(source, std::ios::binary) << "kept";
    temp.Write("file.txt");
    const Status refused = MovePlainFile(source, temp / "file.txt/x.txt");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(fs::exists(source)) << "a failed copy leaves the source";
    fs::remove(source);
}

TEST(FileOps, FailedCopyLeavesNoTarget) {
    TempFolder temp;
    temp.Write("old.txt", "old content");
    EXPECT_FALSE(CopyPlainFile(temp / "absent.txt", temp / "old.txt"));
    EXPECT_EQ(*ReadWholeFile(temp / "old.txt", 100), "old content");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file stays";
}

// Opening a named pipe for reading waited for a writer: a books or settings file that is one
// hung the start.
TEST(FileOps, ReadingSomethingOtherThanARegularFileIsRefusedAtOnce) {
    TempFolder temp;
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
    temp.MakeDirs("folder");
    for (const char* name : {"pipe", "folder"}) {
        const Result<std::string> read = ReadWholeFile(temp / name, 100);
        ASSERT_FALSE(read) << name;
        EXPECT_EQ(read.error().Text(), "read " + (temp / name) + ": not a regular file");
    }
}

// A temporary name was the target's name and 21 bytes more: past 255 bytes for a long name.
TEST(FileOps, ANameOf255BytesIsCopiedAndSaved) {
    TempFolder temp;
    const std::string name = std::string(251, 'n') + ".txt";
    ASSERT_EQ(name.size(), 255u);
    temp.Write("source.txt", "bytes");
    ASSERT_TRUE(CopyPlainFile(temp / "source.txt", temp / name));
    EXPECT_EQ(*ReadWholeFile(temp / name, 100), "bytes");
    ASSERT_TRUE(SaveFileAtomically(temp / name, "saved"));
    EXPECT_EQ(*ReadWholeFile(temp / name, 100), "saved");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 2);
}

// A save killed between writing its temporary and the rename left the temporary for good.
TEST(FileOps, TheNextSaveRemovesTemporariesThatKilledSavesLeft) {
    TempFolder temp;
    const std::string target = temp / "Accounting.Bookings.kst";
    temp.Write("other.txt", "other");
    const std::string otherTemporary = TemporaryPathFor(temp / "other.txt");
    std::ofstream(otherTemporary) << "another file's";
    const std::string big(1 << 20, 'b');
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                (void)SaveFileAtomically(target, big);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(SaveFileAtomically(target, "last"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Accounting.Bookings.kst", "other.txt",
                                               std::string(PathName(otherTemporary))}));
    EXPECT_EQ(*ReadWholeFile(target, 100), "last");
}

// A batch's move to another file system copies at once and removes the source only once the
// copy is flushed to the disk: until then the photograph is in both places.
TEST(FileOps, ABatchMoveToAnotherFileSystemRemovesTheSourceOnlyAtTheFlush) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
    TempFolder temp;
    const std::string source = "/dev/shm/kestrel-batch-" + std::to_string(RandomNumber());
    std::ofstream(source, std::ios::binary) << "moved bytes";
    CopyBatch batch;
    ASSERT_TRUE(batch.Move(source, temp / "moved.txt"));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(*ReadWholeFile(temp / "moved.txt", 100), "moved bytes");
    EXPECT_TRUE(batch.Flush().empty());
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(*ReadWholeFile(temp / "moved.txt", 100), "moved bytes");
}

// The system's files that report no size still have their bytes copied, all of them.
TEST(FileOps, AFileThatReportsNoSizeIsCopiedWhole) {
    TempFolder temp;
    int tried = 0;
    for (const char* path : {"/proc/version", "/proc/filesystems", "/proc/self/cmdline"}) {
        std::error_code error;
        if (fs::file_size(path, error) != 0 || error) continue;
        ++tried;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << path;
        const std::string copy = temp / (fs::path(path).filename().string() + ".txt");
        const Result<std::int64_t> copied = CopyIntoNewFile(path, copy);
        ASSERT_TRUE(copied) << path;
        EXPECT_EQ(*copied, static_cast<std::int64_t>(bytes.size())) << path;
        EXPECT_EQ(*ReadWholeFile(copy, 1 << 16), bytes) << path;
    }
    if (tried == 0) GTEST_SKIP() << "no system file without a size";
}

// A large batch runs through a few tens of megabytes of the system's cache: the oldest copies are
// written out and given up by the cache while the batch goes on, the newest stay until the flush.
TEST(FileOps, ABatchGivesUpTheCacheOfItsOldestCopies) {
    TempFolder temp;
    if (struct statfs disk{}; ::statfs(temp.path.c_str(), &disk) != 0 ||
                              disk.f_type == TMPFS_MAGIC || disk.f_type == RAMFS_MAGIC)
        GTEST_SKIP() << "a file system held in the cache";
    const std::string bytes(16 << 20, 'p');
    temp.Write("photo.jpg", bytes);
    temp.MakeDirs("S");
    CopyBatch batch;
    for (const char* name : {"S/1.jpg", "S/2.jpg", "S/3.jpg"})
        ASSERT_TRUE(batch.Copy(temp / "photo.jpg", temp / name));
    const auto cachedPages = [&](const char* name) {
        const int fd = ::open((temp / name).c_str(), O_RDONLY | O_CLOEXEC);
        void* map = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, fd, 0);
        std::vector<unsigned char> pages((bytes.size() + 4095) / 4096);
        const int asked = ::mincore(map, bytes.size(), pages.data());
        ::munmap(map, bytes.size());
        ::close(fd);
        return asked != 0 ? -1 : std::count_if(pages.begin(), pages.end(), [](unsigned char p) {
            return (p & 1) != 0;
        });
    };
    EXPECT_EQ(cachedPages("S/1.jpg"), 0);
    EXPECT_GT(cachedPages("S/3.jpg"), 0);
    EXPECT_TRUE(batch.Flush().empty());
    for (const char* name : {"S/1.jpg", "S/2.jpg", "S/3.jpg"})
        EXPECT_EQ(*ReadWholeFile(temp / name, 32 << 20), bytes) << name;
}

}  // namespace
}  // namespace data
