/*
 * Checks the word splitting, the title score, the docked rectangle and the search over several
 * polls. Handles are plain numbers and titles are literals, so no real window is needed. Each
 * search test builds its own WindowSearch, because the titles it has checked stay with it.
 */
#include "kestrel/shell/core/DockedViewerSearch.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using Words = std::vector<std::string>;

TEST(SearchWordsTest, CutsAtEveryOtherByteAndLowers) {
    // Neighbouring separators such as ":" and "\" make one cut and no empty word, and the bytes of
    // the accented letter cut "Année" into "ann" and "e".
    EXPECT_EQ(SearchWords("C:\\Tools\\My_Viewer.EXE report-2023 Année"),
              (Words{"c", "tools", "my_viewer", "exe", "report", "2023", "ann", "e"}));
    EXPECT_EQ(SearchWords(""), Words{});
    EXPECT_EQ(CommandSearchWords("C:\\x\\viewer.exe", "report 2023", {"viewer.exe", "a.pdf"}),
              (Words{"c", "x", "viewer", "exe", "report", "2023", "viewer", "exe", "a", "pdf"}));
}

TEST(TitleScoreTest, CountsEqualPairsOfLongerWords) {
    // The lone "a" stays among the search words; the title side is where short words are dropped.
    // The first case adds 2 for "report", 1 for "2023" and 1 for "viewer".
    const Words words = SearchWords("viewer report 2023 report a");
    struct Case {
        const char* title;
        int score;
    };
    const Case cases[] = {
        {"report 2023 - Viewer", 4},  // "report" twice in the search words scores twice
        {"a b c", 0},                 // one-byte title words never score
        {"REPORT", 2},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleScore(c.title, words), c.score) << c.title;
}

TEST(DockedPlacementTest, WidensAndLowersThePage) {
    EXPECT_EQ(DockedPlacement(100, 200, 640, 480), (ScreenRect{94, 200, 652, 486}));
}

TEST(WindowSearchTest, PicksTheBestNewWindow) {
    // Handle 2 is in front but not in the list, so the candidates are the new handles 10, 11 and
    // 12. The last two score 3 each.
    WindowSearch search(SearchWords("viewer report 2023"), {1, 2, 3}, 1);
    std::vector<std::string> checked;
    const WindowHandle found = search.Poll(2,
                                           {{1, "Kestrel report 2023"},
                                            {3, "report 2023 old"},
                                            {10, "Untitled"},
                                            {11, "report 2023 - Viewer"},
                                            {12, "report - Viewer 2023"}},
                                           &checked);
    EXPECT_EQ(found, 11u);  // equal scores: the first enumerated wins
    // The main window and an old window that is not in front are no candidates.
    EXPECT_EQ(checked, (Words{"untitled", "report 2023 - viewer", "report - viewer 2023"}));
}

TEST(WindowSearchTest, OldWindowInFrontIsACandidate) {
    WindowSearch search(SearchWords("viewer report"), {1, 5}, 1);
    // Both titles score 2 and both windows are old; being in front, and not the main window, lets
    // 5 through.
    EXPECT_EQ(search.Poll(5, {{1, "viewer report"}, {5, "Viewer - report"}}), 5u);
}

TEST(WindowSearchTest, DockedWindowInFrontIsNoCandidate) {
    WindowSearch search(SearchWords("viewer b"), {1, 5}, 1, {5});
    // The title would score 1 through "viewer", so the 0 comes from the docked set.
    EXPECT_EQ(search.Poll(5, {{5, "viewer a"}}), 0u);
}

TEST(WindowSearchTest, CmdWindowsNeverWin) {
    WindowSearch search(SearchWords("cmd exe report"), {}, 0);
    // Without the "cmd.exe" rule this title would score 3, for "cmd", "exe" and "report".
    EXPECT_EQ(search.Poll(0, {{7, "C:\\Windows\\cmd.exe - report"}}), 0u);
}

TEST(WindowSearchTest, TitleIsCheckedOncePerSearchUnlessItChanges) {
    WindowSearch search(SearchWords("report"), {}, 0);
    std::vector<std::string> checked;
    EXPECT_EQ(search.Poll(0, {{7, "Loading"}}, &checked), 0u);
    // Window 7 counts as new in each poll, since the set of earlier windows is empty; the repeated
    // title is what stops it here.
    EXPECT_EQ(search.Poll(0, {{7, "Loading"}}, &checked), 0u);
    EXPECT_EQ(search.Poll(0, {{7, "report"}}, &checked), 7u);
    EXPECT_EQ(search.Poll(0, {{7, "report"}}, &checked), 0u);  // already checked
    EXPECT_EQ(checked, (Words{"loading", "report"}));
}

TEST(WindowSearchTest, NoScoreNoWindow) {
    WindowSearch search(SearchWords("report"), {}, 0);
    // The window is a candidate, but a score of 0 does not beat the starting score.
    EXPECT_EQ(search.Poll(0, {{7, "Calculator"}}), 0u);
}

}  // namespace
}  // namespace kestrel
