/*
 * Runs the history against folder nodes looked up in the file tree for a real temporary folder.
 * The fixture builds one folder with one file and a fresh history for each test, so the steps
 * climb through live parent links and no kept text carries over.
 */
#include "kestrel/files/core/DirNavigation.h"

#include <gtest/gtest.h>

#include "data/Dir.h"
#include "data/DirTestFolder.h"
#include "data/File.h"
#include "kestrel/files/core/FileModel.h"

namespace kestrel {
namespace {

class DirNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp.MakeDirs("photos");
        temp.Write("photos/a.jpg", "x");
        photos = FileTree().GetByName(temp / "photos");
        ASSERT_NE(photos, nullptr);
        (void)photos->Refresh(0);
        file = photos->FindFile("a", "jpg", false);
        ASSERT_NE(file, nullptr);
    }

    data::testing_support::TempFolder temp;
    data::Dir* photos = nullptr;
    data::File* file = nullptr;
    DirNavigationHistory history;
};

TEST_F(DirNavigationTest, BackClimbsFromTheFileToItsFolderThenTheParentAndForwardReturns) {
    const std::string filePath = file->Title.Str();
    auto first = history.Backward(filePath, file, photos);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, photos->Title.Str());
    // The file is still passed, but its title no longer equals the shown text, so this step climbs
    // from the folder.
    auto second = history.Backward(*first, file, photos);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, photos->Parent->Title.Str());
    // The last text kept comes out first: the folder, then the file, then nothing.
    EXPECT_EQ(history.Forward(), photos->Title.Str());
    EXPECT_EQ(history.Forward(), filePath);
    EXPECT_EQ(history.Forward(), std::nullopt);
}

TEST_F(DirNavigationTest, AnEqualTextIsKeptOnce) {
    (void)history.Backward("C:\\x", nullptr, photos);
    (void)history.Backward("C:\\y", nullptr, photos);
    (void)history.Backward("C:\\x", nullptr, photos);
    // The third step finds its text on the stack already, so neither the count nor the order
    // changes.
    EXPECT_EQ(history.Kept(), (std::vector<std::string>{"C:\\x", "C:\\y"}));
}

TEST_F(DirNavigationTest, ATopFolderOrNoFolderHasNoStepBack) {
    data::Dir* top = photos;
    while (top->Parent)
        top = top->Parent;
    EXPECT_EQ(history.Backward(top->Title.Str(), nullptr, top), std::nullopt);
    EXPECT_EQ(history.Backward("anything", nullptr, nullptr), std::nullopt);
    // Both texts were kept although neither step had a parent to return.
    EXPECT_EQ(history.Kept().size(), 2u);
}

}  // namespace
}  // namespace kestrel
