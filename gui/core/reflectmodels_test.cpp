/*
 * Tests the list model that newReflectListModel makes from a ModelSource: values read through
 * member paths, rows of texts and pointers, refused sources and forwarded changes. The tests cast
 * the ListModel they get to reach the member setters and BindingValue. The display member steers
 * Value, the binding member BindingValue. With a CurrencyModel as source the tie runs both ways:
 * the source's Value answers by the model's display member, and events published by the source
 * come out of the model.
 */
#include "gui/core/reflectmodels.h"

#include "gui/core/models_test.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::Currencies;
using testing::Currency;
using testing::CurrencyModel;
using testing::GuiTest;

// Compared in full with the error of each refused source, so a new wording in the factory has to
// be repeated here.
const std::string kInvalidSource =
    "dataSource must be a list of records or of pointers to records, or a "
    "ReflectListModel.";

TEST_F(GuiTest, ReflectListModelReadsMemberPathsOfRecords) {
    auto made = newReflectListModel(ModelSource(Currencies()));
    ASSERT_TRUE(made) << made.error().Text();
    ListModel& model = **made;
    auto* members = dynamic_cast<bindingAndDisplayMemberSetter*>(&model);
    auto* bound = dynamic_cast<BindingValueProvider*>(&model);
    ASSERT_TRUE(members && bound);
    EXPECT_EQ(model.ItemCount(), 3);
    // Members start empty: a list of records then shows empty texts.
    EXPECT_EQ(model.Value(0), data::Value(""));
    members->setDisplayMember("Name");
    members->setBindingMember("Rate");
    struct Case {
        int index;
        data::Value shown, boundValue;
    };
    // The rows follow the order of Currencies(). Rates are exact fractions, such as 27/25 for the
    // dollar, so they compare equal without a tolerance.
    const std::vector<Case> cases = {
        {0, data::Value("Euro"), data::Value(data::Rational(1))},
        {1, data::Value("Dollar"), data::Value(data::Rational(27, 25))},
        {2, data::Value("Pound"), data::Value(data::Rational(2, 3))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.Value(c.index), c.shown);
        EXPECT_EQ(bound->BindingValue(c.index), c.boundValue);
    }
    // A failed lookup gives the error as the value.
    members->setDisplayMember("Symbol");
    // The bad name surfaces when a value is read. The message gives the member and the whole path,
    // which are the same here because the path has one part.
    const data::Value failed = model.Value(0);
    ASSERT_TRUE(failed.IsError());
    EXPECT_EQ(failed.If<data::Error>()->Message(), "bad member: 'Symbol', path: 'Symbol'");
}

TEST_F(GuiTest, ReflectListModelOfTextsAndOfPointers) {
    // Texts need no display member: row 1 reads as "b" although none is set.
    auto texts = newReflectListModel(ModelSource(std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(texts);
    EXPECT_EQ((*texts)->ItemCount(), 2);
    EXPECT_EQ((*texts)->Value(1), data::Value("b"));

    auto owned = std::make_shared<Currency>(Currency{"CHF", "Franc", data::Rational(1)});
    std::vector<std::shared_ptr<Currency>> pointers{owned, nullptr};
    auto made = newReflectListModel(ModelSource(pointers));
    ASSERT_TRUE(made);
    dynamic_cast<bindingAndDisplayMemberSetter&>(**made).setDisplayMember("Code");
    EXPECT_EQ((*made)->Value(0), data::Value("CHF"));
    EXPECT_TRUE((*made)->Value(1).IsNull());  // a null record reads null
}

TEST_F(GuiTest, ReflectListModelRefusesOtherSources) {
    struct Case {
        const char* name;
        ModelSource source;
    };
    // The last case shows that being a list model is not enough to be accepted as a source.
    const std::vector<Case> cases = {
        {"number", ModelSource::Other(42)},
        {"list of numbers", ModelSource::Other(std::vector<int>{1, 2})},
        {"null", ModelSource()},
        {"plain list model", ModelSource(std::make_shared<testing::ValueListModel>())},
    };
    for (const auto& c : cases) {
        auto made = newReflectListModel(c.source);
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().Text(), kInvalidSource) << c.name;
    }
}

TEST_F(GuiTest, ReflectListModelFollowsItsSourceAndLetsGoOfIt) {
    auto source = std::make_shared<CurrencyModel>();
    source->Records() = Currencies();
    auto made = newReflectListModel(ModelSource(source));
    ASSERT_TRUE(made);
    // A second owner besides *made: both must let go before the model is destroyed.
    std::shared_ptr<ListModel> model = *made;
    dynamic_cast<bindingAndDisplayMemberSetter&>(*model).setDisplayMember("Code");
    EXPECT_EQ(source->Value(2), data::Value("GBP"));  // through the installed value function

    std::vector<std::string> seen;
    // The handler asks for the count during the event, so the model must already see the new row:
    // three records and one more give "of 4".
    model->ItemsInserted().Attach([&](int from, int to) {
        seen.push_back("inserted " + std::to_string(from) + ".." + std::to_string(to) + " of " +
                       std::to_string(model->ItemCount()));
    });
    model->ItemsRemoved().Attach([&](int from, int to) {
        seen.push_back("removed " + std::to_string(from) + ".." + std::to_string(to));
    });
    model->ItemChanged().Attach([&](int i) { seen.push_back("changed " + std::to_string(i)); });
    model->ItemsReset().Attach(
        [&] { seen.push_back("reset " + *model->Value(0).If<std::string>()); });
    // Each change is made to the records before it is published, because the handlers read the
    // model at once. Ranges include both ends, so 3..3 is one row.
    source->Records().push_back({"JPY", "Yen", data::Rational(1, 160)});
    source->PublishItemsInserted(3, 3);
    source->Records()[0].Code = "EURO";
    source->PublishItemChanged(0);
    source->Records().erase(source->Records().begin() + 1);
    source->PublishItemsRemoved(1, 1);
    source->Records() = {{"SEK", "Krona", data::Rational(1, 11)}};
    source->PublishItemsReset();
    EXPECT_EQ(seen, (std::vector<std::string>{"inserted 3..3 of 4", "changed 0", "removed 1..1",
                                              "reset SEK"}));

    // Once the model goes, the source keeps nothing of it.
    model.reset();
    *made = nullptr;
    // The source still holds the SEK record, so a null from Value(0) shows that the value function
    // is gone, not that the list is empty.
    EXPECT_FALSE(source->HasHandlers());
    EXPECT_TRUE(source->Value(0).IsNull());
}

}  // namespace
}  // namespace gui
