/*
 * Checks the menu state, the recent-list rule, the splitting of played titles and the favourite
 * lookup. Lambdas stand in for the toolkit's hook and the menu's callback and record what they are
 * told. The case with a task thread also goes through the GUI hand-over; it registers its menu
 * globally before the task starts and has to take it out again at the end.
 */
#include "kestrel/shell/core/MenuActions.h"

#include <gtest/gtest.h>

#include "data/Log.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/shell/core/TestGuiLoop.h"

namespace kestrel {
namespace {

// Numbers start at 1, so Paths(n).back() names the nth path of any longer list as well.
std::vector<std::string> Paths(int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        paths.push_back(R"(C:\Data\file)" + std::to_string(i) + ".txt");
    }
    return paths;
}

TEST(MenuActions, RecentLists) {
    const std::vector<std::string> three = {"a", "b", "c"};
    struct Case {
        // Printed when the case fails, to tell which row it was.
        const char* what;
        std::vector<std::string> values;
        std::string path;
        std::optional<std::vector<std::string>> list;
    };
    const Case cases[] = {
        {"the third moves to the top", three, "c", std::vector<std::string>{"c", "a", "b"}},
        {"the first stays", three, "a", three},
        {"a new one goes in front", three, "d", std::vector<std::string>{"d", "a", "b", "c"}},
        {"compared byte for byte", three, "A", std::vector<std::string>{"A", "a", "b", "c"}},
        {"XXX is never recorded", three, R"(C:\tmp\XXX\x.txt)", std::nullopt},
        {"nor xXx", three, "notes.xXx", std::nullopt},
        {"nor a blank path", three, "  ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecentList(c.values, c.path, kRecentCount), c.list) << c.what;
    }
    auto full = RecentList(Paths(20), "new", kRecentCount);
    ASSERT_TRUE(full);
    // The new path and twenty old ones would make 21, so file20 falls off and file19 is now the
    // last.
    EXPECT_EQ(full->size(), 20u);
    EXPECT_EQ(full->front(), "new");
    EXPECT_EQ(full->back(), Paths(19).back());
}

TEST(MenuActions, DeclaredEntriesStartHiddenAndFollowTheValues) {
    MenuActions menu(50, false, false, nullptr);
    // Filled with a state the menu never sends in this test, so an entry the hook missed would
    // show up in the comparison.
    std::vector<MenuEntry> mirrored(50, MenuEntry{"?", true, true});
    menu.Bind([&mirrored](int i, const MenuEntry& entry) { mirrored[i] = entry; });
    // Empty values are live but hidden: all fifty count, and their text is empty instead of the
    // default dash.
    menu.Declares(std::vector<std::string>(50, ""));
    EXPECT_EQ(menu.CountActions(), 50);
    EXPECT_EQ(mirrored, std::vector<MenuEntry>(50, MenuEntry{"", false, false}));

    menu.Declares({"v1", "v2"}, {"Title 1", "Title 2"});
    EXPECT_EQ(menu.CountActions(), 2);
    EXPECT_EQ(mirrored[0], (MenuEntry{"Title 1", true, false}));
    // Entry 2 was live before and has no value now, so it must be back at the default.
    EXPECT_EQ(mirrored[2], MenuEntry{});

    menu.Undeclares();
    EXPECT_EQ(menu.CountActions(), 0);
    EXPECT_EQ(mirrored[0], MenuEntry{});
}

TEST(MenuActions, DeclareOnAFullMenuChangesNothing) {
    MenuActions menu(2, false, false, nullptr);
    menu.Declare("a");
    menu.Declare("b", "Bee");
    // Starts after the two declarations that fit, so the overflow message is the one expected.
    data::LogCapture log;
    menu.Declare("c");
    EXPECT_EQ(menu.Values(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(menu.Titles(), (std::vector<std::string>{"a", "Bee"}));
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"MenuActions.DeclareAction max count exceeded"});
}

TEST(MenuActions, ASingleCheckMenuUnchecksThePreviousEntryFirst) {
    std::vector<std::string> calls;
    MenuActions menu(3, true, false, [&calls](MenuActions&, const std::string& value, bool on) {
        calls.push_back(value + (on ? " on" : " off"));
    });
    menu.Declares({"a", "b", "c"});
    // Set marks b without calling the callback, which is why the expected calls below begin with
    // "b off".
    menu.Set(true, {"b"});
    EXPECT_TRUE(menu.Entries()[1].Checked);
    menu.SetChecked(2, true);  // the toolkit toggles the chosen entry
    // Both b and c are marked at this point. DoAction has to clear b and leave the mark of c
    // alone.
    menu.DoAction(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"b off", "c on"}));
    EXPECT_FALSE(menu.Entries()[1].Checked);
    EXPECT_TRUE(menu.Entries()[2].Checked);
    menu.DoAction(3);  // beyond the values: nothing
    EXPECT_EQ(calls.size(), 2u);
}

TEST(MenuActions, SetWithMultipleChecksEachValue) {
    MenuActions menu(3, true, true, nullptr);
    menu.Declares({"a", "b", "c"});
    menu.Set(true, {"a", "c"});
    EXPECT_TRUE(menu.Entries()[0].Checked);
    EXPECT_FALSE(menu.Entries()[1].Checked);
    EXPECT_TRUE(menu.Entries()[2].Checked);
    // With multiple marks `selected` counts: a is cleared by its value.
    menu.Set(false, {"a"});
    EXPECT_FALSE(menu.Entries()[0].Checked);
}

TEST(MenuActions, RecentFilesFromTasks) {
    auto files = std::make_shared<MenuActions>(kRecentCount, false, false, nullptr);
    // Fills the menu to its limit, so moving a path to the top must not lose or add one.
    files->Declares(Paths(20));
    GuiHandOver handOver;
    SetRecentMenus(handOver, files, nullptr);
    {
        // Lives in an inner block, so the loop object is destroyed before this thread reads the
        // menu.
        GuiLoop gui;
        std::thread task([] {
            SetRecentFile(Paths(3).back());
            SetRecentFile(R"(C:\Temp\xxx.txt)");
            SetRecentDir(R"(C:\Data)");  // no folders menu: nothing
        });
        // The task has made all its calls before the loop object goes away.
        task.join();
    }
    // The registration keeps a plain pointer to the local hand-over, so it is withdrawn before
    // that object ends.
    SetRecentMenus(handOver, nullptr, nullptr);
    std::vector<std::string> expected = Paths(20);
    // Turns file1, file2, file3 into file3, file1, file2 and leaves the other seventeen in place.
    std::rotate(expected.begin(), expected.begin() + 2, expected.begin() + 3);
    EXPECT_EQ(files->Values(), expected);
    EXPECT_EQ(files->Entries()[0].Text, Paths(3).back());
}

TEST(MenuActions, PlayedSongs) {
    // The second part holds two separators; the split at the first keeps "Live" in the title.
    EXPECT_EQ(PlayedSongs("Adele - Hello | Queen - Bohemian Rhapsody - Live"),
              (std::vector<PlayedSong>{{"Adele", "Hello"}, {"Queen", "Bohemian Rhapsody - Live"}}));
    EXPECT_EQ(PlayedSongs("Radio 1|News - 20:00"), (std::vector<PlayedSong>{{"News", "20:00"}}));
    EXPECT_TRUE(PlayedSongs("Just a title").empty());
    EXPECT_TRUE(PlayedSongs("").empty());
}

TEST(MenuActions, Favourites) {
    // One usable path, one of spaces and one empty; index 3 below lies just past the end.
    const std::vector<std::string> favourites = {R"(C:\Data)", "  ", ""};
    EXPECT_EQ(Favourite(favourites, 0), R"(C:\Data)");
    EXPECT_EQ(Favourite(favourites, 1), std::nullopt);  // F6 with a blank second: nothing
    EXPECT_EQ(Favourite(favourites, 2), std::nullopt);
    EXPECT_EQ(Favourite(favourites, 3), std::nullopt);
}

}  // namespace
}  // namespace kestrel
