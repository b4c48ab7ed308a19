/*
 * Checks how LoadEXIF and HasGeoTag answer for files listed through the program's own tree: a
 * photo, a picture without EXIF data, a text file and a file gone from disk. Listed refreshes the
 * folder and returns the data::File record whose address keys the cache.
 */
#include "kestrel/files/core/FileExif.h"

#include <gtest/gtest.h>

#include "data/DirTestFolder.h"
#include "data/photo_fixtures_test.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

class FileExifTest : public ::testing::Test {
  protected:
    data::File* Listed(std::string_view name) {
        data::Dir* dir = FileTree().GetByName(temp.text);
        if (!dir) return nullptr;
        (void)dir->Refresh(0);
        auto parts = data::SplitPath(name);
        return dir->FindFile(parts.Name, parts.Extension, false);
    }

    data::testing_support::TempFolder temp;
};

TEST_F(FileExifTest, APhotoIsReadOnceAndKept) {
    temp.Write("photo.jpg", data::testing::PhotoFixture("photo.jpg"));
    data::File* file = Listed("photo.jpg");
    ASSERT_NE(file, nullptr);
    auto record = LoadEXIF(file, true);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->dummy);
    EXPECT_EQ(record->exposure, 8);
    // A second demand gives the kept record, even after the file changed on disk.
    temp.Write("photo.jpg", "no longer a photo");
    // Compares the pointers, not the contents: a second read would make a new record and fail
    // here.
    EXPECT_EQ(LoadEXIF(file, true), record);
}

TEST_F(FileExifTest, APngWithoutExifGetsADummyWithItsSizeAndTime) {
    temp.Write("plain.png", data::testing::PhotoFixture("plain.png"));
    data::File* file = Listed("plain.png");
    ASSERT_NE(file, nullptr);
    auto record = LoadEXIF(file, true);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->dummy);
    EXPECT_GT(record->w, 0);
    EXPECT_GT(record->h, 0);
    EXPECT_EQ(record->taken, file->LastModified());
    // A record alone is not enough, since HasGeoTag also wants latitude and longitude non-zero.
    EXPECT_FALSE(HasGeoTag(file, true));
}

TEST_F(FileExifTest, NoRecordWhenReadingIsOffOrTheTypeIsNoPhoto) {
    temp.Write("text.txt", "text");
    temp.Write("photo.jpg", data::testing::PhotoFixture("photo.jpg"));
    EXPECT_EQ(LoadEXIF(Listed("text.txt"), true), nullptr);
    EXPECT_EQ(LoadEXIF(nullptr, true), nullptr);
    // The switch is tested before the cache, so nothing is read or stored while it is off.
    EXPECT_EQ(LoadEXIF(Listed("photo.jpg"), false), nullptr);
}

TEST_F(FileExifTest, AFileThatCannotBeReadGetsTheEmptyRecord) {
    temp.Write("gone.jpg", "x");
    // Listed while it still exists, because the file record has to outlive the file on disk.
    data::File* file = Listed("gone.jpg");
    ASSERT_NE(file, nullptr);
    std::filesystem::remove(temp.Fs("gone.jpg"));
    EXPECT_EQ(LoadEXIF(file, true), EmptyEXIF());
}

}  // namespace
}  // namespace kestrel
