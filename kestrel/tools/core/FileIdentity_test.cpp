#include "kestrel/tools/core/FileIdentity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/DirTestFolder.h"

namespace kestrel {
namespace {

constexpr int kNever = -1, kEveryRead = -2;

// Two paths on a disk whose volume number changes from one read on, as the serial number Wine
// reports does when a drive letter comes or goes between two reads: "a" is file 7 of volume 1.
struct Row {
    const char* what;
    FileId b;                     // as read before any change
    int changeAt;                 // the first read (from 0) that sees volume 1 as volume 2
    std::optional<bool> oneFile;  // none: no answer
};

// A file taken twice across the change was its own duplicate: one read of each path compared
// volume 1 with volume 2.
TEST(FileIdentity, AnswersFromReadsThatHeldStill) {
    const Row rows[] = {
        {"one file", {1, 7}, kNever, true},
        {"two files", {1, 8}, kNever, false},
        {"one number on two volumes", {3, 7}, kNever, false},
        {"one file, changed between the first reads", {1, 7}, 1, true},
        {"one file, changed before the last read", {1, 7}, 3, true},
        {"one file, changed before the second read of a", {1, 7}, 2, true},
        {"two files, changed between the first reads", {1, 8}, 1, false},
        {"one number on two volumes, changed between the first reads", {3, 7}, 1, false},
        {"one file on a volume that changes at every read", {1, 7}, kEveryRead, std::nullopt},
    };
    for (const Row& row : rows) {
        int reads = 0;
        const auto read = [&](std::string_view path) -> data::Result<FileId> {
            const int at = reads++;
            FileId id = path == "a" ? FileId{1, 7} : row.b;
            if (id.volume == 1 && row.changeAt == kEveryRead) id.volume = 100 + at;
            if (id.volume == 1 && row.changeAt != kNever && at >= row.changeAt) id.volume = 2;
            return id;
        };
        const auto same = IsOneFile("a", "b", read);
        EXPECT_EQ(same ? std::optional<bool>(*same) : std::nullopt, row.oneFile) << row.what;
    }
}

TEST(FileIdentity, APathThatCantBeReadGivesNoAnswer) {
    for (const char* unreadable : {"a", "b"}) {
        const auto read = [&](std::string_view path) -> data::Result<FileId> {
            if (path == unreadable) return data::Fail("open ", path);
            return FileId{1, 7};
        };
        const auto same = IsOneFile("a", "b", read);
        ASSERT_FALSE(same) << unreadable;
        EXPECT_EQ(same.error().Message(), std::string("open ") + unreadable);
    }
}

TEST(FileIdentity, TheDiskTellsOneFileFromAnother) {
    const data::testing_support::TempFolder temp;
    temp.Write("a.txt", "same");
    temp.Write("b.txt", "same");
    EXPECT_EQ(IsOneFile(temp / "a.txt", temp / "a.txt"), true);
    EXPECT_EQ(IsOneFile(temp / "a.txt", temp / "b.txt"), false);
    EXPECT_FALSE(IsOneFile(temp / "a.txt", temp / "gone.txt"));
}

}  // namespace
}  // namespace kestrel
