#include "kestrel/books/core/BooksPaneMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/Path.h"

namespace kestrel {
namespace {

// One tick: the folder current then, and the change the watch asks for.
struct WatchTick {
    std::string folder;
    std::optional<bool> change;
};

// Ticks of one folder from the one before it: the change on the tick given, none on the others.
void AddTicks(std::vector<WatchTick>& ticks, const std::string& folder, int count, int at = -1,
              bool shown = false) {
    for (int k = 0; k < count; ++k)
        ticks.push_back({folder, k == at ? std::optional<bool>(shown) : std::nullopt});
}

TEST(BooksFolderWatch, TellsAChangeOnceTheFolderStayedCurrentForTenTicks) {
    const auto inBooks = [](std::string_view folder) { return folder.starts_with("/shop"); };
    struct Case {
        const char* name;
        std::string start;
        std::vector<WatchTick> ticks;
    };
    std::vector<Case> cases;
    {
        // Outside books from the start: hidden on the tenth tick, and only then.
        Case c{"outside", "/else", {}};
        AddTicks(c.ticks, "/else", 15, 9, false);
        cases.push_back(c);
    }
    {
        // Books from the start: shown on the tenth tick, whatever the window started with.
        Case c{"inside", "/shop/2024", {}};
        AddTicks(c.ticks, "/shop/2024", 15, 9, true);
        cases.push_back(c);
    }
    {
        // Told once: a second books folder after the first changes nothing.
        Case c{"inside twice", "/shop", {}};
        AddTicks(c.ticks, "/shop", 12, 9, true);
        AddTicks(c.ticks, "/shop/2024", 12);
        cases.push_back(c);
    }
    {
        // A walk through folders that never settles tells nothing.
        Case c{"walk", "/shop", {}};
        for (const char* folder : {"/a", "/b", "/c", "/d"})
            AddTicks(c.ticks, folder, 9);
        cases.push_back(c);
    }
    {
        // Out and back in: the change of folder restarts the count.
        Case c{"out and in", "/shop", {}};
        AddTicks(c.ticks, "/else", 11, 10, false);
        AddTicks(c.ticks, "/shop/2024/Q1", 12, 10, true);
        cases.push_back(c);
    }
    {
        // No folder counts as no books.
        Case c{"none", "", {}};
        AddTicks(c.ticks, "", 12, 9, false);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        BooksFolderWatch watch(c.start);
        for (std::size_t k = 0; k < c.ticks.size(); ++k)
            EXPECT_EQ(watch.Tick(c.ticks[k].folder, inBooks), c.ticks[k].change)
                << c.name << " tick " << k;
    }
}

TEST(BooksFolderWatch, SearchesASettledFolderOnce) {
    int searches = 0;
    const auto counted = [&searches](std::string_view) {
        ++searches;
        return false;
    };
    BooksFolderWatch watch("/else");
    for (int k = 0; k < 50; ++k)
        (void)watch.Tick("/else", counted);
    EXPECT_EQ(searches, 1);
}

// Books made or dropped in a settled folder are found at the next tick after the recheck (the
// pane stayed hidden in a folder that had just become books before); a folder still settling is
// searched once, when it settles.
TEST(BooksFolderWatch, ARecheckSearchesTheSettledFolderAgainAtTheNextTick) {
    const struct {
        const char* name;
        int ticksBefore;     // ticks of "/shop" before the recheck
        int searchesBefore;  // searches by then
        std::optional<bool> changeAfter;
        int searchesAfter;  // after the recheck and 10 more ticks
    } cases[] = {
        {"settled, books made since", 20, 1, true, 2},
        {"settling", 5, 0, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        bool booksThere = false;
        int searches = 0;
        const auto inBooks = [&](std::string_view) {
            ++searches;
            return booksThere;
        };
        BooksFolderWatch watch("/shop");
        for (int k = 0; k < c.ticksBefore; ++k)
            (void)watch.Tick("/shop", inBooks);
        EXPECT_EQ(searches, c.searchesBefore) << c.name;
        booksThere = true;
        watch.Recheck();
        const std::optional<bool> next = watch.Tick("/shop", inBooks);
        EXPECT_EQ(next, c.changeAfter) << c.name;
        for (int k = 0; k < 9; ++k)
            (void)watch.Tick("/shop", inBooks);
        EXPECT_EQ(searches, c.searchesAfter) << c.name;
    }
}

TEST(FolderLiesInBooks, FindsTheBooksFileInTheFolderOrAbove) {
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Shop/2024/Q1");
    temp.MakeDirs("elsewhere");
    temp.Write("Shop/Accounting.Bookings.kst");
    temp.Write("elsewhere/Accounting.Bookings.kst.old");
    const struct {
        std::string folder;
        bool inBooks;
    } cases[] = {
        {temp / "Shop", true},
        {data::JoinPath(temp.text, "Shop", "2024", "Q1"), true},
        {temp / "elsewhere", false},
        {temp / "missing", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderLiesInBooks(c.folder), c.inBooks) << c.folder;
}

TEST(BooksPaneMonitor, HidesThePaneOfAFolderOutsideBooksFromItsThread) {
    std::mutex lock;
    std::condition_variable told;
    std::vector<bool> changes;
    {
        BooksPaneMonitor monitor({.currentFolder = [] { return std::string("/else"); },
                                  .showBookings =
                                      [&](bool shown) {
                                          std::lock_guard guard(lock);
                                          changes.push_back(shown);
                                          told.notify_all();
                                      },
                                  .inBooks = [](std::string_view) { return false; }},
                                 std::chrono::milliseconds(1));
        std::unique_lock guard(lock);
        EXPECT_TRUE(
            told.wait_for(guard, std::chrono::seconds(30), [&] { return !changes.empty(); }));
    }
    // Gone: the thread has ended, and the folder never changed, so nothing more was told.
    EXPECT_EQ(changes, std::vector<bool>{false});
}

}  // namespace
}  // namespace kestrel
