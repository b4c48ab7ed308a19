/*
 * Tries the rules mostly through a real folder tree: a temporary folder is filled, a DirTree gets
 * the rules, and opening the folder yields the order, labels and types to compare. PeriodWords is
 * checked on its own, as it needs no folder.
 */
#include "kestrel/files/core/MirrorRules.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/Dir.h"
#include "data/DirTestFolder.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {
namespace {

using data::testing_support::IDs;
using data::testing_support::TempFolder;

TEST(MirrorRules, PeriodWordsComeFirstInTheirOrder) {
    TempFolder temp;
    for (const char* name : {"Archive", "2024", "Mar", "10 Notes", "9 Notes", "2023"})
        temp.MakeDirs(name);
    FileTypeRegistry types;
    auto rules = std::make_shared<MirrorRules>(FileData(), types);
    rules->SetPeriods("2023 2024", "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec",
                      "Start Q1 Q2 Q3 Q4 End", "In Out Contract Proposal Doc");
    data::DirTree tree(rules);
    data::Dir* dir = tree.GetByName(temp.text);
    ASSERT_NE(dir, nullptr);
    (void)dir->Open(0);
    // Year words are listed before month words, so Mar follows 2024, and it matches whatever its
    // letter case. The remaining names sort naturally, with 9 before 10.
    EXPECT_EQ(IDs(dir->SubDirs()),
              (std::vector<std::string>{"2023", "2024", "Mar", "9 Notes", "10 Notes", "Archive"}));
}

TEST(MirrorRules, PeriodWordsAreLowerCaseAsciiRuns) {
    // The "ä" is not ASCII and cuts its word into "j" and "n", while the underscore keeps "in_out"
    // whole.
    EXPECT_EQ(PeriodWords("2023,2024", "Jän Mar", "", "In_Out"),
              (std::vector<std::string>{"2023", "2024", "j", "n", "mar", "in_out"}));
}

TEST(MirrorRules, ScanRegistersNewExtensionsAndReadsLabels) {
    TempFolder temp;
    temp.Write("scan.Rare1");
    temp.Write("label.txt");
    FileTypeRegistry types;
    FileDataStore store;
    // The label is stored before the folder is opened, so the scan can find it.
    store.SetLabel(temp / "label.txt", "red");
    auto rules = std::make_shared<MirrorRules>(store, types);
    data::DirTree tree(rules);
    data::Dir* dir = tree.GetByName(temp.text);
    (void)dir->Open(0);
    EXPECT_TRUE(types.Has("rare1"));
    // An extension first met in a scan, here Rare1 registered as rare1, is viewed externally and
    // not internally.
    const DocumentType type = types.Find("rare1");
    EXPECT_TRUE(type.ViewExtern);
    EXPECT_FALSE(type.ViewIntern);
    EXPECT_EQ(dir->FindFile("label", "txt", false)->Label, "red");
    EXPECT_EQ(dir->FindFile("scan", "rare1", false)->Label, "");
}

}  // namespace
}  // namespace kestrel
