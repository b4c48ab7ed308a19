// The reflection table model over lists of records and data sources, and the map table model.

#include "gui/itemviews/reflecttablemodel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Rational.h"

namespace gui {
namespace {

// Reached only through Person::Home, to try a path of two steps.
struct City {
    std::string Name;
    static constexpr auto Fields() { return std::tuple{data::Field("Name", &City::Name)}; }
};

// Fields lists the methods beside the data members, so a column may name either; a name left out
// of it cannot be a path.
struct Person {
    std::string Name;
    double Score = 0;
    std::shared_ptr<City> Home;
    int Group = 0;
    std::string Greeting() const { return "Hi " + Name; }
    // Can fail, to show how an error reaches a cell. A score that is not negative loses its
    // fraction: 3.5 gives 3.
    data::Result<int> Checked() const {
        if (Score < 0) return data::Fail("negative score");
        return static_cast<int>(Score);
    }
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("Name", &Person::Name),          data::Field("Score", &Person::Score),
            data::Field("Home", &Person::Home),          data::Field("Group", &Person::Group),
            data::Method("Greeting", &Person::Greeting), data::Method("Checked", &Person::Checked)};
    }
};

// The values are chosen for ties and gaps. Ann and Cid share the score 2.0, the groups run 2, 1,
// 2, 1, 2, only Bob has a Home, and Dan's negative score makes Checked fail.
std::shared_ptr<std::vector<Person>> FivePeople() {
    return std::make_shared<std::vector<Person>>(std::vector<Person>{
        {"Eve", 3.5, nullptr, 2},
        {"Bob", 1.0, std::make_shared<City>(City{"Gent"}), 1},
        {"Ann", 2.0, nullptr, 2},
        {"Dan", -1.0, nullptr, 1},
        {"Cid", 2.0, nullptr, 2},
    });
}

// Reads the caller's vector and not the model, so the order it returns shows whether the list
// itself was sorted.
std::vector<std::string> Names(const std::vector<Person>& people) {
    std::vector<std::string> names;
    for (const Person& p : people)
        names.push_back(p.Name);
    return names;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value, which a function with a
// result does not allow. A failure gives null, which a caller can test before going on.
std::shared_ptr<TableModel> MustModel(const TableSource& source, std::vector<std::string> members) {
    auto model = newReflectTableModel(source);
    EXPECT_TRUE(model) << model.error().Message();
    if (!model) return nullptr;
    // The model is handed out as a TableModel, so the setter is found by a cast; the reference
    // form throws if the interface is absent.
    dynamic_cast<dataMembersSetter&>(**model).setDataMembers(std::move(members));
    return *model;
}

TEST(ReflectTableModel, CellsAtMemberPathsMethodsIncluded) {
    auto people = FivePeople();
    auto model = MustModel(people, {"Name", "Score", "Home.Name", "Greeting", "Checked", "Nope"});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->RowCount(), 5);
    EXPECT_EQ(model->Value(0, 0), data::Value("Eve"));
    EXPECT_EQ(model->Value(0, 1), data::Value(3.5));
    EXPECT_EQ(model->Value(0, 2), data::Value());  // a null pointer on the way: null
    EXPECT_EQ(model->Value(1, 2), data::Value("Gent"));
    EXPECT_EQ(model->Value(2, 3), data::Value("Hi Ann"));
    EXPECT_EQ(model->Value(0, 4), data::Value(3));
    // Both failing cells hold the error as their value. For "Nope" the bad path does not stop
    // setDataMembers: it shows up only when a cell of that column is read.
    EXPECT_EQ(model->Value(3, 4), data::Value(data::Error("negative score")));
    EXPECT_EQ(model->Value(0, 5), data::Value(data::Error("bad member: 'Nope', path: 'Nope'")));
    // A plain list sorts by itself; a list of records has no check boxes of its own.
    EXPECT_NE(dynamic_cast<Sorter*>(model.get()), nullptr);
    // A plain list offers no images, so the interface itself is absent. ItemChecker, by contrast,
    // is part of each reflection model and answers false when the source has no checks.
    EXPECT_EQ(dynamic_cast<ImageProvider*>(model.get()), nullptr);
    EXPECT_FALSE(dynamic_cast<ItemChecker&>(*model).Checked(0));
}

TEST(ReflectTableModel, SortingReordersTheCallersList) {
    auto people = FivePeople();
    auto model = MustModel(people, {"Name", "Score"});
    auto& sorter = dynamic_cast<Sorter&>(*model);
    int changes = 0;
    sorter.SortChanged().Attach([&] { ++changes; });
    ASSERT_TRUE(sorter.Sort(1, data::SortAscending));
    // By score: -1, 1, 2, 2, 3.5. Ann was before Cid in the list and stays so.
    EXPECT_EQ(Names(*people), (std::vector<std::string>{"Dan", "Bob", "Ann", "Cid", "Eve"}));
    ASSERT_TRUE(sorter.Sort(1, data::SortDescending));
    // Not the ascending result reversed: the tie at 2.0 still has Ann before Cid, because the sort
    // is stable in both directions.
    EXPECT_EQ(Names(*people), (std::vector<std::string>{"Eve", "Ann", "Cid", "Bob", "Dan"}));
    EXPECT_EQ(sorter.SortedColumn(), 1);
    EXPECT_EQ(sorter.SortOrder(), data::SortDescending);
    // One SortChanged for each Sort call.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(model->Value(0, 0), data::Value("Eve"));
}

TEST(ReflectTableModel, DescendingWithALessFunctionKeepsEqualRowsInOrder) {
    // The regression: descending order negated the less function, which reversed rows it calls
    // equal; now it is called with its arguments swapped.
    auto people = FivePeople();
    auto model = MustModel(people, {"Name", "Group"});
    // The empty entry leaves Name to be compared by value. The Group function gets row numbers and
    // looks them up in the shared list, so it sees the order in force when the sort runs.
    dynamic_cast<lessFuncsSetter&>(*model).setLessFuncs(
        {nullptr, [people](int i, int j) { return (*people)[i].Group < (*people)[j].Group; }});
    ASSERT_TRUE(dynamic_cast<Sorter&>(*model).Sort(1, data::SortDescending));
    // Group 2 comes first with Eve, Ann and Cid in their old order, then group 1 with Bob and Dan.
    EXPECT_EQ(Names(*people), (std::vector<std::string>{"Eve", "Ann", "Cid", "Bob", "Dan"}));
    ASSERT_TRUE(dynamic_cast<Sorter&>(*model).Sort(1, data::SortAscending));
    // This sort starts from the order the last one left; the groups change places, and within each
    // the rows stay as they were.
    EXPECT_EQ(Names(*people), (std::vector<std::string>{"Bob", "Dan", "Eve", "Ann", "Cid"}));
}

// A data source with its own list, sorted by the model that shows it, with row images and check
// boxes.
class PeopleSource : public SortedReflectTableModelBase<Person>,
                     public ImageProvider,
                     public ItemChecker {
  public:
    // Kept by row position, one for each of the five people, and not tied to the records.
    std::vector<bool> checks = std::vector<bool>(5);
    PropertyValue Image(int row) const override { return std::string("img") + Records()[row].Name; }
    bool Checked(int row) const override { return checks[row]; }
    data::Status SetChecked(int row, bool checked) override {
        checks[row] = checked;
        return {};
    }
};

TEST(ReflectTableModel, DataSourceIsSortedShownAndLetGo) {
    auto source = std::make_shared<PeopleSource>();
    source->Records() = *FivePeople();
    {
        // The model lives only in this block, so its end can be seen from the source, which lives
        // on.
        auto model = MustModel(source, {"Name", "Score"});
        ASSERT_TRUE(model);
        EXPECT_NE(dynamic_cast<ImageProvider*>(model.get()), nullptr);
        EXPECT_EQ(std::any_cast<std::string>(dynamic_cast<ImageProvider&>(*model).Image(1)),
                  "imgBob");
        auto& checker = dynamic_cast<ItemChecker&>(*model);
        ASSERT_TRUE(checker.SetChecked(2, true));
        // The check went through the model to the source's own vector and is read back the same
        // way.
        EXPECT_TRUE(checker.Checked(2));
        // The data source's own Value answers with the model's cells.
        EXPECT_EQ(source->Value(4, 0), data::Value("Cid"));

        // Sort called on the data source sorts the shown list.
        int resets = 0;
        model->RowsReset().Attach([&] { ++resets; });
        ASSERT_TRUE(source->Sort(0, data::SortAscending));
        EXPECT_EQ(Names(source->Records()),
                  (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan", "Eve"}));
        // The state is kept in the source's SorterBase, which the model uses in place of one of
        // its own.
        EXPECT_EQ(source->SortedColumn(), 0);

        // A reset takes the list anew and sorts it again by the stored column and order.
        source->Records().push_back({"Abe", 0, nullptr, 0});
        // The model learns of the added record only through this call. It then sorts by column 0
        // ascending again, which moves Abe from the end of the list to the front.
        source->PublishRowsReset();
        // Sorting again publishes SortChanged and not a second reset.
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(model->RowCount(), 6);
        EXPECT_EQ(source->Records().front().Name, "Abe");
    }
    // The dropped model left nothing behind in the data source.
    EXPECT_FALSE(source->HasHandlers());
    // The value function was cleared when the model went, so even a row that exists gives a null
    // value.
    EXPECT_EQ(source->Value(0, 0), data::Value());
    ASSERT_TRUE(source->Sort(1, data::SortDescending));  // only records now
    EXPECT_EQ(source->SortedColumn(), 1);
    // A real sort by descending score would have put Eve with 3.5 first; Abe with 0 is still
    // there, so the records did not move.
    EXPECT_EQ(source->Records().front().Name, "Abe");
}

// A list of pointers whose rows are filled in when first shown.
class LazySource : public ReflectTableModelBase<std::shared_ptr<Person>>, public Populator {
  public:
    int populated = 0;
    // One outcome for each row: row 0 is loaded, row 1 fails, and row 2 succeeds but stays null.
    // The counter shows how often the model asked.
    data::Status Populate(int row) override {
        ++populated;
        if (row == 1) return data::Fail("cannot load row 1");
        if (row == 0) Records()[row] = std::make_shared<Person>(Person{"Loaded", 1, nullptr, 0});
        return {};
    }
};

TEST(ReflectTableModel, NullRowsArePopulatedFirst) {
    auto source = std::make_shared<LazySource>();
    // Makes three null pointers, so each row has to be populated before it can be read.
    source->Records().resize(3);
    auto model = MustModel(source, {"Name"});
    EXPECT_EQ(dynamic_cast<Sorter*>(model.get()), nullptr);  // a plain data source: no sorting
    EXPECT_EQ(model->Value(0, 0), data::Value("Loaded"));
    EXPECT_EQ(model->Value(1, 0), data::Value(data::Error("cannot load row 1")));
    EXPECT_EQ(model->Value(2, 0), data::Value());  // still null
    // One call for each of the three cells read. Reading row 0 again would add none, while row 2
    // would be asked for again.
    EXPECT_EQ(source->populated, 3);
}

TEST(ReflectTableModel, OtherSourcesFail) {
    // Other keeps the value but sets neither rows nor maps, so both factories turn it down, each
    // with its own error.
    auto texts = TableSource::Other(std::vector<std::string>{"a"});
    auto reflect = newReflectTableModel(texts);
    ASSERT_FALSE(reflect);
    EXPECT_EQ(reflect.error().Message(), ErrInvalidTableDataSource().Message());
    auto map = newMapTableModel(texts);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().Message(), "dataSource must be a list of maps of names to values");
}

TEST(MapTableModel, EntriesByMemberAndStableSort) {
    auto maps = std::make_shared<std::vector<std::shared_ptr<ValueMap>>>();
    // The value 2 appears twice, for b and c, to test that equal rows keep their order.
    for (auto [name, n] : std::vector<std::pair<const char*, int>>{{"b", 2}, {"a", 1}, {"c", 2}})
        maps->push_back(std::make_shared<ValueMap>(ValueMap{{"Name", name}, {"N", n}}));
    maps->push_back(std::make_shared<ValueMap>(ValueMap{{"Name", "d"}}));  // no N
    auto model = newMapTableModel(maps);
    ASSERT_TRUE(model);
    dynamic_cast<dataMembersSetter&>(**model).setDataMembers({"Name", "N"});
    EXPECT_EQ((*model)->Value(0, 1), data::Value(2));
    EXPECT_EQ((*model)->Value(3, 1), data::Value());  // a missing key: an empty cell
    ASSERT_TRUE(dynamic_cast<Sorter&>(**model).Sort(1, data::SortDescending));
    std::vector<std::string> names;
    for (const auto& m : *maps)
        names.push_back(*m->at("Name").If<std::string>());
    // The two rows with 2 come first in their old order, then a with 1, and d without an entry
    // comes last. The names are read from the caller's vector, which was itself reordered.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "a", "d"}));
}

}  // namespace
}  // namespace gui
