/*
 * Runs StepInFolder over real files in a temporary folder. The fixture writes the named files,
 * finds the folder through a directory tree and opens it; Step then turns a file name into a file
 * object and the result back into a name, which lets the cases compare plain text. Each test first
 * asserts that dir was found, because Step dereferences it.
 */
#include "kestrel/viewer/core/FolderSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/Dir.h"
#include "data/DirTestFolder.h"

namespace kestrel {
namespace {

using data::testing_support::TempFolder;

// A folder of pictures listed through a tree of the real drives.
struct FolderStepsFixture {
    explicit FolderStepsFixture(std::initializer_list<const char*> names) {
        for (const char* name : names)
            temp.Write(name);
        dir = tree.GetByName(temp.text);
        if (dir) (void)dir->Open(1);
    }
    // The name a step reaches from `from`, "" for none.
    std::string Step(const char* from, FileStep step) const {
        const auto [id, ext] = SplitName(from);
        data::File* shown = dir->FindFile(id, ext, false);
        // A starting file that isn't listed gives a text no case expects, so a broken setup can't
        // pass for a step that found nothing.
        if (!shown) return "no " + std::string(from);
        data::File* found = StepInFolder(*shown, step);
        return found ? found->IDE() : "";
    }
    static std::pair<std::string, std::string> SplitName(std::string name) {
        // Splits at the last dot and drops it: "a.jpg" gives "a" and "jpg". The names passed in
        // need a dot.
        const std::size_t dot = name.rfind('.');
        return {name.substr(0, dot), name.substr(dot + 1)};
    }

    TempFolder temp;
    data::DirTree tree;
    data::Dir* dir = nullptr;
};

TEST(FolderSteps, StepsGoThroughFilesOfTheShownExtensionAndWrapAround) {
    FolderStepsFixture folder{"a.jpg", "b.png", "c.jpg", "d.txt", "e.jpg"};
    ASSERT_NE(folder.dir, nullptr);
    const struct {
        const char* from;
        FileStep step;
        const char* reached;
    } cases[] = {
        {"a.jpg", FileStep::Next, "c.jpg"},  // b.png is of another kind
        {"c.jpg", FileStep::Next, "e.jpg"},
        {"e.jpg", FileStep::Next, "a.jpg"},  // round to the start
        {"a.jpg", FileStep::Previous, "e.jpg"},
        {"e.jpg", FileStep::Previous, "c.jpg"},
        {"c.jpg", FileStep::First, "a.jpg"},
        {"c.jpg", FileStep::Last, "e.jpg"},
        {"a.jpg", FileStep::First, ""},  // already there
        {"e.jpg", FileStep::Last, ""},
        {"b.png", FileStep::Next, ""},  // the only one of its kind
        {"b.png", FileStep::Previous, ""},
        {"b.png", FileStep::First, ""},
        {"d.txt", FileStep::Last, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder.Step(c.from, c.step), c.reached)
            << c.from << " step " << static_cast<int>(c.step);
}

TEST(FolderSteps, ExtensionsCompareAsTheFileModelHoldsThemInLowerCase) {
    FolderStepsFixture folder{"a.JPG", "b.png", "c.jpg"};
    ASSERT_NE(folder.dir, nullptr);
    EXPECT_EQ(folder.Step("a.jpg", FileStep::Next), "c.jpg");  // b.png is passed over
    // The file written as a.JPG is reached under the name a.jpg, which shows that its extension is
    // held in lower case.
    EXPECT_EQ(folder.Step("c.jpg", FileStep::Next), "a.jpg");
    EXPECT_EQ(folder.Step("b.png", FileStep::Next), "");
}

TEST(FolderSteps, AFileGoneSinceTheListingIsPassedOver) {
    FolderStepsFixture folder{"a.jpg", "b.jpg", "c.jpg"};
    ASSERT_NE(folder.dir, nullptr);
    // Removed after the fixture opened the folder, and the folder is opened once more before
    // stepping. While it existed, b.jpg was the neighbour in both directions tried below.
    std::filesystem::remove(folder.temp.Fs("b.jpg"));
    (void)folder.dir->Open(1);
    EXPECT_EQ(folder.Step("a.jpg", FileStep::Next), "c.jpg");
    EXPECT_EQ(folder.Step("c.jpg", FileStep::Previous), "a.jpg");
}

}  // namespace
}  // namespace kestrel
