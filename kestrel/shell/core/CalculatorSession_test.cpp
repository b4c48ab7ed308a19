/*
 * Drives a CalculatorSession as the dialog would, with a real calculator and a list held in
 * memory, and checks the list after each sequence of choosing, evaluating, naming and deleting.
 * Many expectations rest on Choose saving the current calculation first, which is why
 * "Calculator", the fixture's title, turns up in lists where no test added it.
 */
#include "kestrel/shell/core/CalculatorSession.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using Names = std::vector<std::string>;

class CalculatorSessionTest : public ::testing::Test {
  protected:
    data::Calculator calculator_ = data::NewCalculator("Calculator", "");
    Calculations saved_;
    // Declared last because it keeps references to the two members above and reads the
    // calculator's input when constructed.
    CalculatorSession session_{calculator_, saved_};
};

TEST_F(CalculatorSessionTest, SumLineShowsTheSum) {
    // The "=" line shows the sum of the lines above it, 2 + 3 = 5; the input keeps the "=".
    EXPECT_EQ(session_.Recalculate("2\r\n3\r\n="), "2\r\n3\r\n5");
    EXPECT_EQ(calculator_.Input, (Names{"2", "3", "="}));
}

TEST_F(CalculatorSessionTest, NamesListInNaturalOrderIgnoringCase) {
    AddCalculation(saved_, "a10", "1");
    AddCalculation(saved_, "a9", "2");
    calculator_.Title = "";
    session_.Rename(" b ");
    // 9 sorts before 10 as a number, and " b " was trimmed before saving.
    EXPECT_EQ(session_.NameList(), (Names{"", "a9", "a10", "b"}));
    EXPECT_EQ(session_.NameIndex(), 3);
}

TEST_F(CalculatorSessionTest, SavingUnderAnExistingNameReplacesIt) {
    AddCalculation(saved_, "x", "1");
    AddCalculation(saved_, "x", "2");
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].Value, "2");
}

TEST_F(CalculatorSessionTest, FirstOpeningSavesTheEmptyCalculatorAndLaterLoadsIt) {
    // Opening: the list holds only its empty entry, which selects itself.
    EXPECT_EQ(session_.Choose(""), std::nullopt);
    // Choosing the empty entry found nothing to load, but saved the titled calculator on the way.
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].Name, "Calculator");
    EXPECT_EQ(saved_[0].Value, "");

    (void)session_.Recalculate("2*21\r\n1");
    session_.SaveCurrent();  // OK
    // The text differs from the loaded empty one, so the entry is overwritten although the name
    // was saved already.
    EXPECT_EQ(saved_[0].Value, "2*21\r\n1");

    data::Calculator next = data::NewCalculator("Calculator", "");
    CalculatorSession again(next, saved_);
    EXPECT_EQ(again.Choose("Calculator"), "2*21\r\n1");
}

TEST_F(CalculatorSessionTest, EmptyEntryKeepsTheName) {
    AddCalculation(saved_, "a9", "9");
    ASSERT_EQ(session_.Choose("a9"), "9");
    (void)session_.Recalculate("7");
    EXPECT_EQ(session_.Choose(""), std::nullopt);
    EXPECT_EQ(calculator_.Title, "a9");
    session_.SaveCurrent();
    // "Calculator" was added when "a9" was chosen; the later "7" went to "a9", whose title the
    // empty entry left alone.
    EXPECT_EQ(session_.NameList(), (Names{"", "a9", "Calculator"}));
    EXPECT_EQ(saved_[0].Value, "7");
}

TEST_F(CalculatorSessionTest, UntouchedCalculationNeverOverwritesTheSavedOne) {
    AddCalculation(saved_, "Calculator", "2*21");
    AddCalculation(saved_, "x", "1");
    session_.SaveCurrent();  // OK at once on the new, empty calculator
    // The name is saved and nothing was evaluated, so the empty input isn't written over "2*21".
    EXPECT_EQ(saved_[0].Value, "2*21");
    ASSERT_EQ(session_.Choose("x"), "1");
    (void)session_.Recalculate("1");  // the loaded formula, evaluated
    session_.SaveCurrent();
    EXPECT_EQ(saved_[1].Value, "1");
}

TEST_F(CalculatorSessionTest, NamingUnderAnExistingNameReplacesItsFormula) {
    AddCalculation(saved_, "x", "1");
    AddCalculation(saved_, "y", "2");
    ASSERT_EQ(session_.Choose("x"), "1");
    session_.Rename("y");
    EXPECT_EQ(session_.NameList(), (Names{"", "Calculator", "x", "y"}));
    // Index 2 is "y" behind "Calculator" and "x"; it now holds the formula loaded from "x".
    EXPECT_EQ(saved_[2].Value, "1");
}

TEST_F(CalculatorSessionTest, DeletedCalculationStaysDeleted) {
    calculator_.Title = "gone";
    session_.SaveCurrent();
    session_.Delete();
    // The title is empty now, so nothing is saved.
    session_.SaveCurrent();  // OK after the deletion
    EXPECT_TRUE(saved_.empty());
    EXPECT_EQ(session_.NameIndex(), 0);
}

TEST_F(CalculatorSessionTest, EmptyNameLeavesTheCalculationUnnamed) {
    session_.Rename("  ");
    EXPECT_EQ(calculator_.Title, "");
    EXPECT_TRUE(saved_.empty());
}

TEST(CalculatorCopyTextTest, ShortestFixedText) {
    data::Calculator calculator = data::NewCalculator("", "0.1+0.2");
    // The sum of the two doubles isn't the double nearest to 0.3, so all 17 digits are needed to
    // read it back.
    EXPECT_EQ(CalculatorCopyText(calculator.Result), "0.30000000000000004");
    EXPECT_EQ(CalculatorCopyText(1e6), "1000000");
    EXPECT_EQ(CalculatorCopyText(-2.5), "-2.5");
}

}  // namespace
}  // namespace kestrel
