/*
 * Tests the key mapping and plays the maintenance menu against scripted answers on the shop's
 * books. A run queues its answers, goes through the whole menu loop and returns how often the
 * periods screen was told. The tests then read the locks, the changed mark, the tabs shown and the
 * questions asked. A script has to match the menu's questions one for one, with a closing cancel
 * wherever the loop would ask again.
 */
#include "kestrel/books/core/PeriodMaintenance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/books/core/ShopBooksOnDisk_test.h"

namespace kestrel {
namespace {

using testing_shop::ShopBooksTest;

// The row with 8 and all modifiers held shows that the back keys win whatever else is down; the
// three rows with one modifier missing show that each of them is needed.
TEST(BooksKeyUpAction, BackKeysGoBackAndOnlyTheFullChordOpensTheMenu) {
    const struct {
        std::uint16_t key;
        bool control, alt, shift;
        BooksKeyAction action;
    } cases[] = {
        {8, false, false, false, BooksKeyAction::Back},
        {166, false, false, false, BooksKeyAction::Back},
        {8, true, true, true, BooksKeyAction::Back},
        {'O', true, true, true, BooksKeyAction::PeriodMaintenance},
        {'O', true, true, false, BooksKeyAction::None},
        {'O', true, false, true, BooksKeyAction::None},
        {'O', false, true, true, BooksKeyAction::None},
        {'O', false, false, false, BooksKeyAction::None},
        {'P', true, true, true, BooksKeyAction::None},
        {'o', true, true, true, BooksKeyAction::None},  // key codes are the capitals
        {46, false, false, false, BooksKeyAction::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BooksKeyUpAction(c.key, c.control, c.alt, c.shift), c.action)
            << c.key << " " << c.control << c.alt << c.shift;
    }
}

// Each tab asked for: "tab <name>".
class MaintenanceNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view) override {}
    void GotoDirExpanded(std::string_view) override {}
    void GotoFile(std::string_view) override {}
    void ShowTab(std::string_view name) override { tabs.push_back("tab " + std::string(name)); }
    void UpdateStatus() override {}
    std::vector<std::string> tabs;
};

// The books are marked unchanged after the base set-up, so that a later IsChanged speaks of the
// menu's run alone.
class PeriodMaintenanceTest : public ShopBooksTest {
  protected:
    void SetUp() override {
        ShopBooksTest::SetUp();
        books_->MarkUnchanged();
    }
    // Runs the menu over the scripted answers; how often the periods screen was told.
    int Run(const std::vector<ScriptedAsker::Answer>& answers) {
        for (const auto& answer : answers)
            asker_->Push(answer);
        int told = 0;
        RunPeriodMaintenance({AccountRegistry(), *asker_, navigation_, [&told] { ++told; }});
        // Both checks tie the script to the menu: no answer may be left over when the loop ends,
        // and no question may come without one.
        EXPECT_EQ(asker_->Left(), 0u);
        EXPECT_EQ(asker_->Unexpected(), 0);
        return told;
    }
    // The lock flags in the books' own order of periods, which the expected lists follow position
    // by position.
    std::vector<bool> Locks() const {
        std::vector<bool> locks;
        for (const auto& period : books_->Periods)
            locks.push_back(period->Locked);
        return locks;
    }
    // The second member is the same for every answer, because the menu reads the answer's text and
    // nothing else of the selection.
    static Selection Pick(const char* answer) { return Selection{answer, 0}; }

    MaintenanceNavigation navigation_;
};

constexpr const char* kMaintenanceQuestion = "Select: Unlock dangerous function";
std::string MaintenancePeriodsTab() {
    return "tab Periods";
}

// The periods in list order: 2024, 2024 Q1, Jan, Feb (locked), Mar.
TEST_F(PeriodMaintenanceTest, EachFunctionWarnsRunsOnEveryPeriodSaysDoneAndAsksAgain) {
    const struct {
        const char* answer;
        std::vector<bool> locks;
    } cases[] = {
        {kLockPeriods, {true, true, true, true, true}},
        {kUnlockPeriods, {false, false, false, false, false}},
    };
    // The cases share one set of books: the second starts with all five periods locked by the
    // first, so its unlocking is seen on every one.
    for (const auto& c : cases) {
        navigation_.tabs.clear();
        books_->MarkUnchanged();
        // The asker keeps the questions of earlier runs. The first case leaves four entries
        // (choice, warning, note, choice), so the second compares from index 4 on.
        const std::size_t before = asker_->Asked().size();
        EXPECT_EQ(Run({Pick(c.answer), true, Selection{}}), 1) << c.answer;
        EXPECT_EQ(Locks(), c.locks) << c.answer;
        EXPECT_TRUE(books_->IsChanged()) << c.answer;
        EXPECT_EQ(navigation_.tabs, std::vector<std::string>{MaintenancePeriodsTab()}) << c.answer;
        const std::vector<std::string> asked = asker_->Asked();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<long>(before), asked.end()),
                  (std::vector<std::string>{
                      std::string(kMaintenanceQuestion), std::string("Confirm: Danger:") + c.answer,
                      std::string("Note: Done:") + c.answer, std::string(kMaintenanceQuestion)}));
    }
}

TEST_F(PeriodMaintenanceTest, RebuildStoresTheBalanceAndCountOfTheUnlockedPeriodsOnly) {
    // The same two bookings count for March, its quarter and its year, hence 2 on all three.
    EXPECT_EQ(Run({Pick(kRebuildPeriods), true, Selection{}}), 1);
    EXPECT_EQ(PeriodOf("2024 Q1 Mar").Count, 2);
    EXPECT_EQ(PeriodOf("2024 Q1").Count, 2);
    EXPECT_EQ(PeriodOf("2024").Count, 2);
    EXPECT_FALSE(PeriodOf("2024 Q1 Mar").Balance.Posts.empty());
    // Locked: its stored figures stay as they were.
    EXPECT_EQ(PeriodOf("2024 Q1 Feb").Count, 0);
    EXPECT_TRUE(PeriodOf("2024 Q1 Feb").Balance.Posts.empty());
    EXPECT_TRUE(books_->IsChanged());
}

TEST_F(PeriodMaintenanceTest, AFunctionRunsAfterTheOtherInOneMenu) {
    // Two full rounds and a cancel: the unlock runs on what the lock left, and the callback and
    // the tab each come twice.
    EXPECT_EQ(Run({Pick(kLockPeriods), true, Pick(kUnlockPeriods), true, Selection{}}), 2);
    EXPECT_EQ(Locks(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(navigation_.tabs,
              (std::vector<std::string>{MaintenancePeriodsTab(), MaintenancePeriodsTab()}));
}

TEST_F(PeriodMaintenanceTest, ACancelledChoiceOrARefusedWarningChangesNothing) {
    // The last script needs no closing cancel: its text is confirmed but matches no function,
    // which ends the loop by itself.
    const std::vector<std::vector<ScriptedAsker::Answer>> scripts{
        {Selection{}},
        {Pick(kLockPeriods), false},
        {Pick(kUnlockPeriods), false},
        {Selection{"Format disk", -1}, true},  // no function of the menu
    };
    for (const auto& script : scripts) {
        EXPECT_EQ(Run(script), 0);
        // The state the shop starts with, only February locked. One set of books serves all
        // scripts, since none of them may change it.
        EXPECT_EQ(Locks(), (std::vector<bool>{false, false, false, true, false}));
        EXPECT_FALSE(books_->IsChanged());
        EXPECT_TRUE(navigation_.tabs.empty());
    }
}

TEST_F(PeriodMaintenanceTest, WithoutBooksTheFunctionsDoNothingAndTheMenuGoesOn) {
    // The registry now has no current books, while books_ can still be read to see that it was
    // left alone.
    ReloadAccount(AccountRegistry(), nullptr);
    EXPECT_EQ(Run({Pick(kLockPeriods), true, Selection{}}), 0);
    EXPECT_EQ(Locks(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_FALSE(books_->IsChanged());
    EXPECT_TRUE(navigation_.tabs.empty());
    // The last thing asked is the choice again, so the round without books did not end the menu.
    EXPECT_EQ(asker_->Asked().back(), kMaintenanceQuestion);
}

}  // namespace
}  // namespace kestrel
