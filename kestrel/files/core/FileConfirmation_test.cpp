/*
 * Checks column texts, folder matching, ticking and filtering on rows made from invented paths,
 * without touching a disk. Rows builds a list with one common tick state, and Sources reduces a
 * list to its source paths. Several tests copy the list before filtering: the copy holds the same
 * row objects, so it still reaches the rows taken out and shows their ticks.
 */
#include "kestrel/files/core/FileConfirmation.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// An empty second text stands for an operation without a target.
FileConfirmations Rows(std::initializer_list<std::pair<const char*, const char*>> paths,
                       bool ticked) {
    FileConfirmations rows;
    for (auto [from, to] : paths)
        rows.push_back(
            std::make_shared<FileConfirmation>(FileConfirmation{from, to, ticked, 0, false}));
    return rows;
}

std::vector<std::string> Sources(const FileConfirmations& rows) {
    std::vector<std::string> sources;
    for (const auto& row : rows)
        sources.push_back(row->From);
    return sources;
}

TEST(FileConfirmation, ARepeatedAdjacentSourceShowsPlus) {
    auto rows =
        Rows({{"C:\\a.jpg", "D:\\1"}, {"C:\\a.jpg", "D:\\2"}, {"C:\\b.jpg", ""}, {"C:\\a.jpg", ""}},
             true);
    EXPECT_EQ(ConfirmationSourceText(rows, 0), "C:\\a.jpg");
    EXPECT_EQ(ConfirmationSourceText(rows, 1), " + ");
    EXPECT_EQ(ConfirmationSourceText(rows, 2), "C:\\b.jpg");
    EXPECT_EQ(ConfirmationSourceText(rows, 3), "C:\\a.jpg");  // not adjacent
}

TEST(FileConfirmation, LiesUnderIsATruePrefixIgnoringCase) {
    struct Case {
        const char* path;
        const char* answer;
        bool under;
    };
    // The answer goes through ConfirmationDirPrefix, so both functions are tested together. "C:\A"
    // becomes "C:\A\", and C:\AB\x.txt then fails at the fifth character, where B meets the
    // separator.
    const Case cases[] = {
        {"C:\\A.txt", "C:\\A", false},  // a sibling file whose name begins like the folder
        {"C:\\A\\x.txt", "C:\\A", true},
        {"c:\\a\\x.txt", "C:\\A", true},
        {"C:\\É\\x.txt", "c:\\é", true},
        {"C:\\AB\\x.txt", "C:\\A", false},
        {"C:/A/x.txt", "C:\\A", true},
        {"C:\\x.txt", "C:\\", true},  // a drive root keeps its one separator
        {"C:\\A\\x.txt", "", false},  // Cancel: "\" holds no drive path
        {"C:\\A", "C:\\A", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiesUnder(c.path, ConfirmationDirPrefix(c.answer)), c.under)
            << c.path << " under " << c.answer;
}

TEST(FileConfirmation, FilterThisFileTypeKeepsEveryCase) {
    auto rows = Rows(
        {{"C:\\a.jpg", ""}, {"C:\\b.JPG", ""}, {"C:\\c.png", ""}, {"C:\\d.jpg.txt", ""}}, true);
    // Copies the pointers, not the rows, so the ticks of removed rows can be checked below.
    const FileConfirmations all = rows;
    // The type taken from the first row is "jpg". b.JPG stays because types are in lower case, and
    // d.jpg.txt goes because only its last extension counts.
    FilterRowsByType(rows, ConfirmationFileType(*rows[0]), true);
    EXPECT_EQ(Sources(rows), (std::vector<std::string>{"C:\\a.jpg", "C:\\b.JPG"}));
    EXPECT_TRUE(all[0]->Confirmed && all[1]->Confirmed);
    EXPECT_FALSE(all[2]->Confirmed || all[3]->Confirmed);

    auto others = Rows({{"C:\\a.jpg", ""}, {"C:\\b.JPG", ""}, {"C:\\c.png", ""}}, true);
    FilterRowsByType(others, "jpg", false);
    EXPECT_EQ(Sources(others), (std::vector<std::string>{"C:\\c.png"}));
}

TEST(FileConfirmation, FilterThisDirectoryThenCancelEmptiesTheList) {
    auto rows = Rows({{"C:\\A\\x.jpg", "D:\\x.jpg"}, {"C:\\B\\y.jpg", "D:\\y.jpg"}}, true);
    const FileConfirmations all = rows;
    // The empty answer turns into "\", which matches neither source nor target here, so keeping
    // the rows under it keeps none and unticks them all.
    FilterRowsUnder(rows, ConfirmationDirPrefix(""), true);
    EXPECT_TRUE(rows.empty());
    for (const auto& row : all)
        EXPECT_FALSE(row->Confirmed);
}

TEST(FileConfirmation, DirectoryActionsLookAtSourceOrTarget) {
    auto rows = Rows(
        {{"C:\\A\\x.jpg", "D:\\K\\x.jpg"}, {"C:\\B\\y.jpg", ""}, {"C:\\B\\z.jpg", "C:\\A\\z.jpg"}},
        false);
    // Row 0 matches by its source and row 2 by its target; row 1 has no target and its source lies
    // elsewhere.
    EXPECT_EQ(TickRowsUnder(rows, ConfirmationDirPrefix("C:\\A")),
              (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(rows[0]->Confirmed && rows[2]->Confirmed);
    EXPECT_FALSE(rows[1]->Confirmed);

    // A second list over the same rows: filtering it leaves rows at three entries.
    auto hide = rows;
    FilterRowsUnder(hide, ConfirmationDirPrefix("D:\\K"), false);
    EXPECT_EQ(Sources(hide), (std::vector<std::string>{"C:\\B\\y.jpg", "C:\\B\\z.jpg"}));
    // Ticked a few lines above, this row was unticked through the other list when the filter took
    // it out.
    EXPECT_FALSE(rows[0]->Confirmed);
}

TEST(FileConfirmation, SpaceOnOneRowOfASelectionTicksThemAll) {
    auto rows = Rows({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}, false);
    rows[2]->Confirmed = true;  // the list flipped the focused row
    EXPECT_EQ(CopyTickToSelection(rows, {0, 2, 3}, 2), (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_TRUE(rows[0]->Confirmed && rows[2]->Confirmed && rows[3]->Confirmed);
    EXPECT_FALSE(rows[1]->Confirmed);
    EXPECT_TRUE(CopyTickToSelection(rows, {}, 2).empty());
    // Index 9 lies beyond the four rows, so there is no tick to copy and row 1 stays as it was.
    EXPECT_TRUE(CopyTickToSelection(rows, {1}, 9).empty());
    EXPECT_FALSE(rows[1]->Confirmed);

    // Before this call a, c and d are ticked and b is not; afterwards only b is.
    TickInvert(rows);
    EXPECT_TRUE(rows[1]->Confirmed && !rows[0]->Confirmed);
    TickAll(rows);
    EXPECT_TRUE(rows[0]->Confirmed);
    TickNone(rows);
    EXPECT_FALSE(rows[1]->Confirmed);
}

TEST(FileConfirmation, CurrentDirNames) {
    const std::vector<std::string> source{"C:\\A\\B", "C:\\A", "C:\\"};
    const std::vector<std::string> target{"C:\\A\\C", "C:\\A", "C:\\"};
    EXPECT_EQ(CurrentDirNames(source, target, false),
              (std::vector<std::string>{"C:\\A\\B", "C:\\A\\C"}));
    // The source chain comes first and whole; of the target chain only C:\A\C is still new.
    EXPECT_EQ(CurrentDirNames(source, target, true),
              (std::vector<std::string>{"C:\\A\\B", "C:\\A", "C:\\", "C:\\A\\C"}));
    // With no target chain nothing is shared, so the source chain comes back unchanged.
    EXPECT_EQ(CurrentDirNames(source, {}, false), source);
    EXPECT_TRUE(CurrentDirNames({}, {}, true).empty());
}

}  // namespace
}  // namespace kestrel
