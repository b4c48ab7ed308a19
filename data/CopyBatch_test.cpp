#include "data/CopyBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"

namespace data {
namespace {

using testing_support::TempFolder;

std::string Content(const std::string& path) {
    return ReadWholeFileOrEmpty(path, 1 << 20);
}

// Every copy stands whole under its name at once, and still after the flush; the sources stay.
TEST(CopyBatch, CopiesStandCompleteAtOnceAndStayAfterTheFlush) {
    TempFolder temp;
    for (const char* folder : {"a", "b", "to/a", "to/b"})
        temp.MakeDirs(folder);
    const std::vector<std::string> names{"a/1.jpg", "a/2.jpg", "b/3.jpg"};
    CopyBatch batch;
    for (const std::string& name : names) {
        temp.Write(name, "bytes of " + name);
        ASSERT_TRUE(batch.Copy(temp / name, temp / ("to/" + name)));
        EXPECT_EQ(Content(temp / ("to/" + name)), "bytes of " + name);
    }
    EXPECT_EQ(batch.Size(), 3u);
    EXPECT_TRUE(batch.Flush().empty());
    EXPECT_EQ(batch.Size(), 0u);
    for (const std::string& name : names) {
        EXPECT_EQ(Content(temp / name), "bytes of " + name);
        EXPECT_EQ(Content(temp / ("to/" + name)), "bytes of " + name);
    }
}

// A name held by a file or a folder is never replaced, by a copy or by a move.
TEST(CopyBatch, ATakenNameIsRefusedAndLeftAsItWas) {
    TempFolder temp;
    temp.Write("photo.jpg", "new");
    temp.Write("held.jpg", "old");
    temp.MakeDirs("folder.jpg");
    CopyBatch batch;
    for (const char* target : {"held.jpg", "folder.jpg"}) {
        const Result<std::int64_t> copied = batch.Copy(temp / "photo.jpg", temp / target);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().Kind(), ErrorKind::Exists) << target;
        EXPECT_FALSE(batch.Move(temp / "photo.jpg", temp / target)) << target;
    }
    EXPECT_EQ(Content(temp / "held.jpg"), "old");
    EXPECT_TRUE(DirExists(temp / "folder.jpg"));
    EXPECT_EQ(Content(temp / "photo.jpg"), "new");
    EXPECT_TRUE(batch.Flush().empty());
}

// Within a volume a move is a rename: the file is at its target at once.
TEST(CopyBatch, AMoveWithinAVolumeRenamesAtOnce) {
    TempFolder temp;
    temp.Write("photo.jpg", "bytes");
    temp.MakeDirs("S");
    CopyBatch batch;
    ASSERT_TRUE(batch.Move(temp / "photo.jpg", temp / "S/photo.jpg"));
    EXPECT_FALSE(FileExists(temp / "photo.jpg"));
    EXPECT_TRUE(batch.Flush().empty());
    EXPECT_EQ(Content(temp / "S/photo.jpg"), "bytes");
}

// A copy that can't be flushed (here taken away before the flush) is reported with its paths,
// and its source stays.
TEST(CopyBatch, ACopyThatCannotBeFlushedIsReportedAndItsSourceStays) {
    TempFolder temp;
    temp.Write("a.jpg", "a");
    temp.Write("b.jpg", "b");
    temp.MakeDirs("S");
    CopyBatch batch;
    ASSERT_TRUE(batch.Copy(temp / "a.jpg", temp / "S/a.jpg"));
    ASSERT_TRUE(batch.Copy(temp / "b.jpg", temp / "S/b.jpg"));
    ASSERT_TRUE(RemovePath(temp / "S/a.jpg"));
    const std::vector<CopyBatch::Failure> failures = batch.Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].from, temp / "a.jpg");
    EXPECT_EQ(failures[0].to, temp / "S/a.jpg");
    EXPECT_EQ(Content(temp / "a.jpg"), "a");
    EXPECT_EQ(Content(temp / "S/b.jpg"), "b");
}

// Past a few tens of megabytes the oldest copies are waited for while the batch goes on; one
// taken away before that is reported by the flush once, with its paths, and its source stays.
TEST(CopyBatch, ACopyGoneBeforeTheBatchWaitedForItIsReportedOnceByTheFlush) {
    TempFolder temp;
    temp.MakeDirs("S");
    const std::string bytes(12 << 20, 'p');
    const std::vector<std::string> names{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    CopyBatch batch;
    for (const std::string& name : names) {
        temp.Write(name, bytes);
        ASSERT_TRUE(batch.Copy(temp / name, temp / ("S/" + name)));
        if (name == "a.jpg") {
            ASSERT_TRUE(RemovePath(temp / "S/a.jpg"));
        }
    }
    const std::vector<CopyBatch::Failure> failures = batch.Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].from, temp / "a.jpg");
    EXPECT_EQ(failures[0].to, temp / "S/a.jpg");
    EXPECT_EQ(ReadWholeFileOrEmpty(temp / "a.jpg", 16 << 20), bytes);
    for (std::size_t n = 1; n < names.size(); ++n)
        EXPECT_EQ(ReadWholeFileOrEmpty(temp / ("S/" + names[n]), 16 << 20), bytes) << names[n];
}

}  // namespace
}  // namespace data
