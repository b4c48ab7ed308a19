// The builder over real windows: placement in grids and boxes, the defaults of layouts, common
// and own fields of widgets, failed builds (nothing left behind, AssignTo variables cleared,
// start handlers dropped), menus, tool bars, status bars and the table styler.

#include "gui/declarative/builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/containers/boxlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/controls/dateedit.h"
#include "gui/core/testing_test.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/databinder.h"
#include "gui/declarative/forms.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"

namespace gui::decl {
namespace {

using gui::testing::GuiTest;

// Tests on this fixture make real windows. The CommonFields tests use plain TEST instead, because
// reading the fields of a description needs no widget.
class BuilderTest : public GuiTest {};

// The thread's visible or hidden top-level windows of the toolkit's form classes.
int ToolkitTopLevelWindows() {
    // The address of this local travels to the callback as its LPARAM. That works because
    // EnumThreadWindows makes all its calls before it returns, and because the lambda captures
    // nothing, which it must not do to convert to a plain function pointer.
    int count = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM p) -> BOOL {
            // Windows that FromHandle doesn't recognise are left out, so helper windows the system
            // makes on this thread can't upset a comparison of the counts before and after a
            // build.
            if (gui::WindowBase::FromHandle(hwnd)) ++*reinterpret_cast<int*>(p);
            // Returning FALSE would end the enumeration at this window and leave the later ones
            // uncounted.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Descriptions of the tests' own, to read the common fields from.
struct WithOwnRowFirst {
    int Row = 0;
    WidgetFields widget;
    std::string Name;
    static constexpr auto Fields() {
        using D = WithOwnRowFirst;
        // The order of this tuple decides which Row counts, not the order of the members in the
        // struct. Swapping the first two entries would let the embedded Row win.
        return std::tuple{data::Field("Row", &D::Row), data::Embed(&D::widget),
                          data::Field("Name", &D::Name)};
    }
};
struct WithoutCommonFields {
    // This name is not among the common ones, so the reader passes over it and every common field
    // has to come from the zero values.
    int Count = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Count", &WithoutCommonFields::Count)};
    }
};
struct WithATextRow {
    // A common name on purpose with the wrong type: the reader expects an int for Row and gets a
    // std::string.
    std::string Row;
    static constexpr auto Fields() { return std::tuple{data::Field("Row", &WithATextRow::Row)}; }
};

TEST(CommonFields, AreReadByNameTheFirstOfANameCountingAndTheMissingOnesZero) {
    // The walk meets Row with 4 first and then the embedded fields, where Column is 2, Row is 9
    // and StretchFactor is 3. The 9 is passed over because Row has been taken by then.
    WithOwnRowFirst described{
        .Row = 4, .widget = {.Column = 2, .Row = 9, .StretchFactor = 3}, .Name = "amount"};
    const detail::CommonFields c = detail::ReadCommonFields(described);
    EXPECT_EQ(c.cell.row, 4);  // its own Row stands before the embedded one
    EXPECT_EQ(c.cell.column, 2);
    EXPECT_EQ(c.cell.stretchFactor, 3);
    // The reader hands out the address of the description's own member, not a copy, so a
    // CommonFields must not be used after the description it was read from is gone.
    EXPECT_EQ(c.name, &described.Name);
    // A missing DataBinder reads as null, whereas missing children read as a pointer to an empty
    // list. Code using the common fields must therefore test the binder for null but can walk the
    // children directly.
    EXPECT_EQ(c.dataBinder, nullptr);
    ASSERT_NE(c.children, nullptr);
    EXPECT_TRUE(c.children->empty());

    // The description is a temporary that ends with this statement. The pointers can still be
    // followed below because none of its fields was taken, so none of them points into it.
    const detail::CommonFields none = detail::ReadCommonFields(WithoutCommonFields{.Count = 7});
    for (const void* field :
         {static_cast<const void*>(none.background), static_cast<const void*>(none.font),
          static_cast<const void*>(none.name), static_cast<const void*>(none.onKeyDown),
          static_cast<const void*>(none.layout)})
        EXPECT_NE(field, nullptr);
    EXPECT_TRUE(none.name->empty());
    EXPECT_FALSE(*none.onKeyDown);
    EXPECT_EQ(none.cell.row, 0);
    EXPECT_EQ(none.alignment, AlignHVDefault);
    EXPECT_EQ(none.dataBinder, nullptr);
}

TEST(CommonFields, ACommonNameOnAFieldOfAnotherTypeIsAFault) {
    // The programming error surfaces as a thrown data::Fault and not as a failed result, since
    // ReadCommonFields has no error to return. The cast only discards the unused value.
    EXPECT_THROW((void)detail::ReadCommonFields(WithATextRow{.Row = "2"}), data::Fault);
}

TEST_F(BuilderTest, GridColumnsPlaceChildrenRowByRow) {
    // Sized once and never grown afterwards: each description keeps the address of its element,
    // and a reallocation would leave those AssignTo pointers dangling.
    std::vector<gui::Label*> labels(5);
    std::vector<Widget> children;
    for (auto*& label : labels)
        children.push_back(Label{.AssignTo = &label, .Text = "x"});
    gui::Dialog* dlg = nullptr;
    auto built =
        Dialog{.Layout = Grid{.Columns = 2}, .Children = children, .AssignTo = &dlg}.Create(
            nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    auto* grid = dynamic_cast<gui::GridLayout*>((*built)->Layout());
    ASSERT_NE(grid, nullptr);
    // Points are column first, then row. With two columns, label i lands at (i % 2, i / 2), so the
    // fifth label, i = 4, starts a third row at (0, 2).
    const std::vector<gui::Point> want = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto range = grid->Range(*labels[i]);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->Location(), want[i]) << "label " << i;
    }
}

TEST_F(BuilderTest, LayoutDefaultsAndZeroFlags) {
    // A layout description makes its layout without any window, so each case calls Create directly
    // and reads the result back.
    struct Case {
        const char* name;
        decl::Layout layout;
        gui::Margins margins;
        int spacing;
    };
    // With no fields a layout gets margins of 9 and a spacing of 6. The zero flags are how a
    // description asks for real zeros, as a plain 0 can't be told from a field left out. Margins
    // count as given as soon as one side is set: Left = 4 yields 4, 0, 0, 0 and the other sides
    // are not filled up with 9.
    const std::vector<Case> cases = {
        {"HBox with no fields", HBox{}, {9, 9, 9, 9}, 6},
        {"VBox with both zero flags", VBox{.MarginsZero = true, .SpacingZero = true}, {}, 0},
        {"left margin only", Flow{.Margins = {.Left = 4}}, {4, 0, 0, 0}, 6},
    };
    for (const auto& c : cases) {
        auto layout = c.layout.Create();
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ((*layout)->Margins(), c.margins) << c.name;
        EXPECT_EQ((*layout)->Spacing(), c.spacing) << c.name;
    }
}

TEST_F(BuilderTest, GridWithRowsAndColumnsFailsAndLeavesNoWindow) {
    // Counted before the build, so forms that already exist on the thread don't matter; only a
    // window left over by this build changes the number.
    const int before = ToolkitTopLevelWindows();
    gui::Dialog* dlg = nullptr;
    gui::Label* label = nullptr;
    auto built = Dialog{.Layout = Grid{.Rows = 2, .Columns = 2},
                        .Children = {Label{.AssignTo = &label}},
                        .AssignTo = &dlg}
                     .Create(nullptr);
    ASSERT_FALSE(built);
    // Giving both counts is refused outright; neither takes precedence over the other.
    EXPECT_EQ(built.error().Message(), "only one of Rows and Columns may be > 0");
    EXPECT_EQ(dlg, nullptr);
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(ToolkitTopLevelWindows(), before);
}

TEST_F(BuilderTest, NumberEditWithInvertedRangeFails) {
    gui::NumberEdit* edit = nullptr;
    auto built = Dialog{.Layout = VBox{},
                        .Children = {NumberEdit{.AssignTo = &edit, .MaxValue = 0, .MinValue = 10}}}
                     .Create(nullptr);
    ASSERT_FALSE(built);
    // A minimum of 10 above a maximum of 0 is reported as an ordinary error with both bounds
    // printed to six decimals, and the variable of the edit ends up null.
    EXPECT_EQ(built.error().Message(), "invalid range - min: 10.000000, max: 0.000000");
    EXPECT_EQ(edit, nullptr);
}

TEST_F(BuilderTest, NumberEditWithoutRangeHasNone) {
    gui::NumberEdit* edit = nullptr;
    auto built =
        Dialog{.Layout = VBox{}, .Children = {NumberEdit{.AssignTo = &edit}}}.Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    EXPECT_EQ(edit->MinValue(), 0);
    EXPECT_EQ(edit->MaxValue(), 0);
    // Both bounds at 0 mean no limit, not a range holding only 0; otherwise setting 1e9 would be
    // refused.
    EXPECT_TRUE(edit->SetValue(1e9));
}

// Regression: a date edit described without a format got the empty format and showed no date.
TEST_F(BuilderTest, ADateEditWithoutAFormatShowsItsDate) {
    gui::DateEdit* edit = nullptr;
    auto built =
        Dialog{.Layout = VBox{}, .Children = {DateEdit{.AssignTo = &edit}}}.Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    ASSERT_TRUE(edit->SetDate(data::Time::Date(2024, 7, 1)));
    // The text is read from the native window, so the test sees what the user would see and not
    // just the date the widget stores. Looking for the year alone keeps it independent of the
    // order of day and month.
    wchar_t shown[64] = {};
    ::GetWindowTextW(edit->Handle(), shown, 64);
    EXPECT_NE(std::wstring(shown).find(L"2024"), std::wstring::npos);
}

// Regression: after a failed build the AssignTo variables pointed at disposed widgets and the
// start handlers of its table views ran later, with the next form.
TEST_F(BuilderTest, FailingContextMenuItemDisposesFormAndClearsVariables) {
    // The first menu item is valid and stands before the bad one, whose Image of 2.5 is not a type
    // an image can be given as. The build thus fails inside a child's common fields, and the error
    // has to undo the form, its controls and the action alike.
    gui::Dialog* dlg = nullptr;
    gui::LineEdit* edit = nullptr;
    gui::TableView* table = nullptr;
    gui::ActionPtr first;
    int started = 0;
    auto built =
        Dialog{.Layout = VBox{},
               .Children = {LineEdit{.Window = {.ContextMenuItems =
                                                    {Action{.AssignTo = &first, .Text = "Copy"},
                                                     Action{.Text = "Bad", .Image = 2.5}}},
                                     .AssignTo = &edit},
                            TableView{.OnStarted = [&] { ++started; }, .AssignTo = &table}},
               .AssignTo = &dlg}
            .Create(nullptr);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().Message(), "invalid type");
    EXPECT_EQ(dlg, nullptr);
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(first, nullptr);
    // A second, valid form is built because a start handler left in a queue would only show itself
    // when the next form starts. The counter must still be 0 after it.
    auto next = Dialog{.Layout = VBox{}}.Create(nullptr);
    ASSERT_TRUE(next);
    EXPECT_EQ(started, 0);
}

TEST_F(BuilderTest, StartHandlersRunAfterTheBuildBeforeTheFormsOwn) {
    // The table's handler records "table" only if its AssignTo variable is filled by then, so the
    // expected list checks two things: the variable is set before start handlers run, and the
    // table's handler precedes the dialog's, although the dialog's is written first in the
    // description.
    std::vector<std::string> order;
    gui::TableView* table = nullptr;
    auto built =
        Dialog{
            .OnStarted = [&] { order.push_back("dialog"); },
            .Layout = VBox{},
            .Children = {TableView{.OnStarted = [&] { order.push_back(table ? "table" : "none"); },
                                   .AssignTo = &table}}}
            .Create(nullptr);
    ASSERT_TRUE(built);
    EXPECT_EQ(order, (std::vector<std::string>{"table", "dialog"}));
}

struct Contact {
    std::string Name;
    static constexpr auto Fields() { return std::tuple{data::Field("Name", &Contact::Name)}; }
};

TEST_F(BuilderTest, BuildIntoAnExistingContainerRunsTheRootPasses) {
    gui::Dialog* dlg = nullptr;
    // Stands in the dialog before BuildInto runs, so it must keep index 0 while the two new
    // children follow at 1 and 2.
    gui::Label* first = nullptr;
    auto built = Dialog{.Layout = VBox{},
                        .Children = {Label{.AssignTo = &first, .Text = "there before"}},
                        .AssignTo = &dlg}
                     .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    // The data source of the group box's binder. The binding "Name" is a data path into this
    // record, while "name.Text" starts with the Name given to the line edit and refers to that
    // widget's property.
    Contact contact{.Name = "Ann"};
    gui::LineEdit *name = nullptr, *follower = nullptr;
    gui::GroupBox* group = nullptr;
    std::vector<std::string> started;
    // The new children go into the container that ContainerOf finds for the dialog, its client
    // area, and not into the dialog window itself.
    auto into = BuildInto(
        *ContainerOf(*dlg),
        {GroupBox{
             .Layout = VBox{},
             .Children =
                 {LineEdit{.Window = {.Name = "name"}, .AssignTo = &name, .Text = Bind("Name")},
                  TableView{.OnStarted = [&] { started.push_back(name ? "built" : "none"); }}},
             .DataBinder = {.DataSource = &contact},
             .AssignTo = &group,
             .Title = "Contact"},
         LineEdit{.AssignTo = &follower, .Text = Bind("name.Text")}});
    ASSERT_TRUE(into) << into.error().Text();
    const auto& children = ContainerOf(*dlg)->Children()->Items();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], first);
    EXPECT_EQ(children[1], group);
    EXPECT_EQ(children[2], follower);
    EXPECT_EQ(name->Text(), "Ann");      // the binder was set and reset
    EXPECT_EQ(follower->Text(), "Ann");  // bound to another widget by the property pass
    // The handler saw the line edit's variable already filled, and a single entry shows that it
    // ran exactly once.
    EXPECT_EQ(started, (std::vector<std::string>{"built"}));
}

TEST_F(BuilderTest, AFailedBuildIntoLeavesTheContainerAsItWas) {
    gui::Dialog* dlg = nullptr;
    auto built = Dialog{.Layout = VBox{}, .AssignTo = &dlg}.Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    gui::Label* label = nullptr;
    gui::LineEdit* edit = nullptr;
    int started = 0;
    // The label and the table view come before the failing line edit, so there is finished work to
    // take back: a child, a filled variable and a queued start handler.
    auto into = BuildInto(
        *ContainerOf(*dlg),
        {Label{.AssignTo = &label, .Text = "a"}, TableView{.OnStarted = [&] { ++started; }},
         LineEdit{.Window = {.ContextMenuItems = {Action{.Text = "Bad", .Image = 2.5}}},
                  .AssignTo = &edit}});
    ASSERT_FALSE(into);
    EXPECT_EQ(into.error().Message(), "invalid type");
    EXPECT_EQ(ContainerOf(*dlg)->Children()->Len(), 0);
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(started, 0);
    // Layout is held back while children are being added. A failed build has to release it too, or
    // the surviving container would no longer lay itself out.
    EXPECT_FALSE(ContainerOf(*dlg)->Suspended());
}

// A description with a Text field whose widget has no Text property.
struct BarWithText {
    WindowFields Window;
    WidgetFields Place;
    // Being a Property, this field goes to bindProperty even when the widget has no property of
    // that name. Fields of plain types are first checked against the widget and skipped when
    // nothing matches.
    Property Text;
    static constexpr auto Fields() {
        return std::tuple{data::Embed(&BarWithText::Window), data::Embed(&BarWithText::Place),
                          data::Field("Text", &BarWithText::Text)};
    }
    // The usual shape of a Create: make the widget under the current parent, pass on a creation
    // error, then give it to InitWidget, which disposes it on failure, so no cleanup is needed
    // here. InitWidget also keeps the address of this description for the property pass, so the
    // description must outlive the whole build.
    data::Status Create(Builder& b) const {
        auto bar = gui::ProgressBar::New(*b.Parent());
        if (!bar) return std::unexpected(bar.error());
        return b.InitWidget(*this, **bar);
    }
};

TEST_F(BuilderTest, BindingOnAWidgetWithoutThePropertyIsAFault) {
    // The fault leaves the build as an exception, not as a result, so this count checks that
    // unwinding disposes the half-built form as well.
    const int before = ToolkitTopLevelWindows();
    try {
        (void)Dialog{.Layout = VBox{}, .Children = {BarWithText{.Text = Bind("Name")}}}.Create(
            nullptr);
        // Reached only when the build returns normally, which would mean the wrong binding went
        // unnoticed.
        ADD_FAILURE() << "no fault";
    } catch (const data::Fault& fault) {
        EXPECT_EQ(fault.error().Message(), "Text is not a property");
    }
    EXPECT_EQ(ToolkitTopLevelWindows(), before);
    // A plain value for a field that meets no property is left alone.
    auto built = Dialog{.Layout = VBox{}, .Children = {BarWithText{.Text = "x"}}}.Create(nullptr);
    EXPECT_TRUE(built);
}

TEST_F(BuilderTest, OwnFieldsOfControls) {
    gui::CheckBox* tristate = nullptr;
    gui::CheckBox* given = nullptr;
    gui::Label* label = nullptr;
    gui::GroupBox* group = nullptr;
    auto built =
        Dialog{.Layout = VBox{},
               .Children = {CheckBox{.AssignTo = &tristate, .Tristate = true},
                            CheckBox{.AssignTo = &given,
                                     .CheckState = int{gui::CheckChecked},
                                     .Tristate = true},
                            Label{.AssignTo = &label, .Text = "Amount"},
                            GroupBox{.Layout = HBox{}, .AssignTo = &group, .Title = "Payment"}}}
            .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    // A tristate box described without a CheckState starts indeterminate; the second box shows
    // that a state given in the description wins over that default.
    EXPECT_EQ(tristate->CheckState(), gui::CheckIndeterminate);
    EXPECT_EQ(given->CheckState(), gui::CheckChecked);
    EXPECT_EQ(label->TextAlignment(), gui::AlignNear);
    EXPECT_EQ(label->Text(), "Amount");
    EXPECT_EQ(group->Title(), "Payment");
}

TEST_F(BuilderTest, StretchFactorsInBoxesAndGrids) {
    gui::Label *a = nullptr, *b = nullptr, *c = nullptr;
    gui::Composite* box = nullptr;
    auto built =
        Dialog{.Layout = Grid{},
               .Children = {Composite{
                                .Layout = HBox{},
                                .Children = {Label{.AssignTo = &a},
                                             Label{.Place = {.StretchFactor = 3}, .AssignTo = &b}},
                                .AssignTo = &box},
                            Label{.Place = {.Column = 1, .StretchFactor = 3}, .AssignTo = &c}}}
            .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    auto* hbox = dynamic_cast<gui::BoxLayout*>(box->Layout());
    ASSERT_NE(hbox, nullptr);
    // No factor was given for this label. The description's 0 means unset, and the box layout
    // reports its own default of 1.
    EXPECT_EQ(hbox->StretchFactor(*a), 1);
    EXPECT_EQ(hbox->StretchFactor(*b), 3);
    auto* grid = dynamic_cast<gui::GridLayout*>((*built)->Layout());
    // A grid has no factor per widget: the label's 3 goes to both its column and its row. Its
    // Column is 1 and its Row is left at 0, so column 1 and row 0 each report 3.
    EXPECT_EQ(grid->ColumnStretchFactor(1), 3);
    EXPECT_EQ(grid->RowStretchFactor(0), 3);
}

TEST_F(BuilderTest, MenusActionsAndConditions) {
    gui::MainWindow* mw = nullptr;
    gui::CheckBox* box = nullptr;
    gui::ActionPtr checkedByCondition, checkedFlag, menuAction, toolAction;
    gui::MenuPtr subMenu;
    gui::StatusBarItemPtr item;
    auto built =
        MainWindow{
            .Window = {.Visible = false},
            .Children = {CheckBox{.AssignTo = &box}},
            .Layout = VBox{},
            .AssignTo = &mw,
            .MenuItems = {Menu{
                .AssignTo = &subMenu,
                .AssignActionTo = &menuAction,
                .Text = "&File",
                .Items = {Action{.AssignTo = &checkedByCondition, .Text = "Plain"}, Separator{},
                          Action{.AssignTo = &checkedFlag,
                                 .Text = "Flag",
                                 .Checked = true,
                                 .Enabled = Bind("Some.Path")}}}},
            .StatusBarItems = {StatusBarItem{.AssignTo = &item, .Text = "ready"}},
            .ToolBarItems = {Action{.AssignTo = &toolAction, .Text = "Go"}}}
            .Create();
    ASSERT_TRUE(built) << built.error().Text();
    EXPECT_FALSE(mw->Visible());
    ASSERT_NE(menuAction, nullptr);
    // A menu description fills two variables: AssignTo receives the menu and AssignActionTo the
    // action that opens it, and the two must belong together.
    EXPECT_EQ(menuAction->Menu(), subMenu);
    // The separator is an action of the menu too, so two actions and one separator make three.
    EXPECT_EQ(subMenu->Actions()->Len(), 3);
    // A plain true sets the checked state without making the action checkable; a condition, as in
    // the next test, does both.
    EXPECT_FALSE(checkedFlag->Checkable());
    EXPECT_TRUE(checkedFlag->Checked());
    EXPECT_TRUE(checkedFlag->Enabled());  // a plain data path changes nothing
    EXPECT_EQ(mw->ToolBar()->Actions()->Len(), 1);
    EXPECT_EQ(mw->ToolBar()->Actions()->At(0), toolAction);
    // The description gives no width, so the item takes the default of 100.
    EXPECT_EQ(item->Width(), 100);
}

TEST_F(BuilderTest, CheckedConditionMakesActionCheckable) {
    gui::MainWindow* mw = nullptr;
    gui::CheckBox* box = nullptr;
    gui::ActionPtr action;
    auto built =
        MainWindow{.Window = {.Visible = false},
                   .Children = {CheckBox{.Window = {.Name = "cb"}, .AssignTo = &box}},
                   .Layout = VBox{},
                   .AssignTo = &mw,
                   .ToolBarItems = {Action{
                       .AssignTo = &action, .Text = "Follows", .Checked = Bind("cb.Checked")}}}
            .Create();
    ASSERT_TRUE(built) << built.error().Text();
    EXPECT_TRUE(action->Checkable());
    EXPECT_FALSE(action->Checked());
    // No message loop runs between this call and the check after it, so the action has to follow
    // the box's change at once, within the call.
    box->SetChecked(true);
    EXPECT_TRUE(action->Checked());
}

TEST_F(BuilderTest, TabPagesWithContentTakeTheTabWidgetsMargins) {
    gui::TabPage *content = nullptr, *own = nullptr;
    auto built = Dialog{.Layout = VBox{},
                        .Children = {TabWidget{.ContentMargins = {.Left = 2, .Top = 3},
                                               .Pages = {TabPage{.AssignTo = &content,
                                                                 .Content = Label{.Text = "a"},
                                                                 .Title = "One"},
                                                         TabPage{.Layout = Grid{.Columns = 1},
                                                                 .Children = {Label{.Text = "b"}},
                                                                 .AssignTo = &own,
                                                                 .Title = "Two"}}}}}
                     .Create(nullptr);
    ASSERT_TRUE(built) << built.error().Text();
    // A page described by Content alone names no layout, so it gets one with the tab widget's
    // ContentMargins: 2 left, 3 top and 0 for the sides left out. The second page brings its own
    // grid, which keeps the usual 9 on every side.
    EXPECT_EQ(content->Layout()->Margins(), (gui::Margins{2, 3, 0, 0}));
    EXPECT_EQ(content->Children()->Len(), 1);
    EXPECT_EQ(content->Title(), "One");
    EXPECT_NE(dynamic_cast<gui::GridLayout*>(own->Layout()), nullptr);
    EXPECT_EQ(own->Layout()->Margins(), (gui::Margins{9, 9, 9, 9}));
}

TEST_F(BuilderTest, ToolBarWithItemsReplacesTheDefaultOne) {
    gui::MainWindow* mw = nullptr;
    gui::ToolBar* bar = nullptr;
    auto built = MainWindow{.Window = {.Visible = false},
                            .AssignTo = &mw,
                            .ToolBar = {.AssignTo = &bar,
                                        .Items = {Action{.Text = "One"}, Action{.Text = "Two"}}},
                            .ToolBarItems = {Action{.Text = "ignored"}}}
                     .Create();
    ASSERT_TRUE(built) << built.error().Text();
    EXPECT_EQ(mw->ToolBar(), bar);
    // Two actions, not three: once ToolBar has items of its own, ToolBarItems is not added to
    // them.
    ASSERT_EQ(bar->Actions()->Len(), 2);
    EXPECT_EQ(bar->Actions()->At(1)->Text(), "Two");
    EXPECT_EQ(bar->MaxTextRows(), 1);
}

TEST_F(BuilderTest, EveryControlDescriptionBuilds) {
    struct Case {
        const char* name;
        // Widget can hold any control or container description, which lets one table mix them all.
        Widget description;
    };
    const std::vector<Case> cases = {
        {"push button", PushButton{.Text = "Go", .ImageAboveText = true}},
        {"list box", ListBox{.Model = gui::ModelSource(std::vector<std::string>{"a", "b"}),
                             .MultiSelection = true}},
        {"text edit", TextEdit{.MaxLength = 10, .Text = "x", .VScroll = true}},
        {"date edit", DateEdit{.Format = "yyyy-MM-dd", .Optional = true}},
        {"text label", TextLabel{.Text = "wrapped"}},
        {"image view", ImageView{.Margin = 2, .Mode = gui::ImageViewModeZoom}},
        {"progress bar", ProgressBar{.MaxValue = 10, .Value = 4}},
        {"slider", Slider{.LineSize = 2, .MaxValue = 10, .PageSize = 5, .Value = 3}},
        {"spacers", Composite{.Layout = HBox{}, .Children = {HSpacer{.Size = 20}, VSpacer{}}}},
        {"scroll view",
         ScrollView{.Layout = Flow{}, .Children = {Label{.Text = "in"}}, .HorizontalFixed = true}},
        {"vertical splitter", VSplitter{.Children = {Label{}, Label{}}, .HandleWidth = 8}},
        {"editable combo box", ComboBox{.Editable = true, .MaxLength = 5}},
        {"line edit", LineEdit{.CaseMode = gui::CaseModeUpper,
                               .CueBanner = "name",
                               .PasswordMode = true,
                               .TextAlignment = gui::AlignFar}},
    };
    for (const auto& c : cases) {
        // Each description gets a dialog of its own, so a failure is reported under its case name
        // and the remaining cases still run. The error is only asked for when the check fails, as
        // a successful result has none.
        auto built = Dialog{.Layout = VBox{}, .Children = {c.description}}.Create(nullptr);
        EXPECT_TRUE(built) << c.name << ": " << built.error().Text();
    }
}

TEST_F(BuilderTest, ChecksBeforeMakingAWidget) {
    auto combo =
        Dialog{.Layout = VBox{},
               .Children = {ComboBox{.DisplayMember = "Name",
                                     .Model = gui::ModelSource(std::vector<std::string>{"a"})}}}
            .Create(nullptr);
    ASSERT_FALSE(combo);
    // Plain texts have no members to name, so a DisplayMember can't apply to such a model and is
    // refused instead of being ignored.
    EXPECT_EQ(combo.error().Message(),
              "ComboBox.Create: BindingMember and DisplayMember must be empty for a model "
              "of plain texts.");
    // The bounds are checked by the description's own Create, without a window or a builder: 1 is
    // less than 2.
    auto range = Range{.Min = 2, .Max = 1}.Create();
    ASSERT_FALSE(range);
    EXPECT_EQ(range.error().Message(), "max < min");
}

// Regression: styling a cell of a column added after the description read past the list of
// column functions; such cells get the whole-table styler only.
TEST_F(BuilderTest, CellsOfLaterColumnsGetTheWholeTableStylerOnly) {
    std::vector<std::string> calls;
    auto whole = std::make_shared<styleCellFunc>(
        [&](gui::CellStyle& s) { calls.push_back("table " + std::to_string(s.Col())); });
    // The list holds functions for two columns: none for column 0 and one for column 1. A null
    // entry must be skipped, not called.
    tvStyler styler(whole.get(), whole, {nullptr, [&](gui::CellStyle& s) {
                                             calls.push_back("column " + std::to_string(s.Col()));
                                         }});
    // Column 0 has a null function, column 1 a real one, 2 lies past the end of the list and -1 is
    // no column at all. The styler must check both ends before it indexes.
    for (int col : {0, 1, 2, -1}) {
        gui::CellStyle style;
        style.prepare(0, col, {}, nullptr);
        styler.StyleCell(style);
    }
    // Only column 1 has a second entry, and it comes after the table's, so a column function can
    // override what the whole-table styler set.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"table 0", "table 1", "column 1", "table 2", "table -1"}));
}

}  // namespace
}  // namespace gui::decl
