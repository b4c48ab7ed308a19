// The table view: the model's events and the current row, cell texts, header clicks and the sort
// mark, selection, the delayed current-row event, check boxes, mouse positions beside a frozen
// part, the saved layout, and leaving the model.

#include "gui/itemviews/tableview.h"

#include <windowsx.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Rational.h"
#include "data/TimeHelpers.h"
#include "gui/core/application.h"
#include "gui/core/testing_test.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/screenpicture_test.h"
#include "win/handles.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// A model of n rows computing each value on demand: column 0 the row number as text, column 1 a
// value the test sets for every row.
class ComputedModel : public TableModelBase, public SorterBase, public ItemChecker {
  public:
    explicit ComputedModel(int rows) : rows_(rows) {}
    int RowCount() const override { return rows_; }
    // The row number is turned into text on each call, so no row is stored however large rows_ is.
    // Column 1 and any column after it show the one shared value in every row; row 7 reads "row 7"
    // in column 0.
    data::Value Value(int row, int col) const override {
        if (col == 0) return "row " + std::to_string(row);
        return value;
    }
    // Changes the number only and publishes nothing. The tests call it first and then the matching
    // Publish call, so a handler that asks for RowCount already gets the new count.
    // TableView::ItemCount reads the model directly and so follows at once.
    void SetRows(int rows) { rows_ = rows; }
    bool Checked(int row) const override { return checks.contains(row); }
    // The set holds only checked rows: checking a checked row or clearing a clear one changes
    // nothing. No event is published from here.
    data::Status SetChecked(int row, bool checked) override {
        if (checked) {
            checks.insert(row);
        } else {
            checks.erase(row);
        }
        return {};
    }
    // True while at least one of the five events has a subscriber. The table holds a subscription
    // for each of them, so a false result after SetModel(nullptr) or Dispose shows that all five
    // were given up.
    bool HasHandlers() {
        return RowChanged().HasHandlers() || RowsInserted().HasHandlers() ||
               RowsRemoved().HasHandlers() || RowsReset().HasHandlers() ||
               SortChanged().HasHandlers();
    }

    // Read afresh by each Value call, so a test may assign it between two questions and see the
    // new text without publishing an event.
    data::Value value;
    std::set<int> checks;

  private:
    int rows_;
};

class TableViewTest : public GuiTest {
  protected:
    // The base class is set up before the form exists, and the form must be created before its
    // client composite can take the table. The table covers the whole 400 by 300 client area,
    // which later size and scroll bar checks count on.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(form.Create());
        form.SetName("Main");
        ASSERT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        ASSERT_TRUE(form.SetClientSizePixels({400, 300}));
        table = *TableView::New(*form.ClientComposite());
        table->SetName("table");
        ASSERT_TRUE(table->SetBoundsPixels({0, 0, 400, 300}));
    }
    // The form is disposed while what the base class set up still stands, the reverse of the order
    // in SetUp.
    void TearDown() override {
        form.Dispose();
        GuiTest::TearDown();
    }
    // Builds the column completely before adding it. The returned plain pointer is used after the
    // local handle is gone, so it relies on the column list keeping the column. The width is in 96
    // DPI units, not in screen pixels.
    TableViewColumn* AddColumn(std::string name, bool frozen = false, int width = 50) {
        auto column = TableViewColumn::New();
        column->SetName(std::move(name));
        EXPECT_TRUE(column->SetWidth(width));
        EXPECT_TRUE(column->SetFrozen(frozen));
        EXPECT_TRUE(table->Columns().Add(column));
        return column.get();
    }
    // The text a part shows in a cell, asked for as the list view asks for it.
    std::wstring CellText(HWND part, int row, int subItem, int buffer = 1024) {
        std::wstring text(buffer, L'\0');
        LVITEMW item{};
        item.iSubItem = subItem;
        item.cchTextMax = buffer;
        item.pszText = text.data();
        // The message takes the row as wParam and the column from iSubItem, and returns the number
        // of characters copied without the terminator. Cutting the string to that number drops the
        // unused zeros of the buffer.
        const auto n = ::SendMessageW(part, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        text.resize(n);
        return text;
    }
    // Plays the notification a part sends its parent for a header click, so no mouse or visible
    // window is needed. subItem counts within the given part: with one frozen column, 0 in the
    // normal part is the table's second column. iItem is -1, as in a real column click.
    void ClickHeader(HWND part, int subItem) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = part;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = subItem;
        table->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    }
    // Returns just the two sort bits, so 0 means no mark and other format bits do not disturb a
    // comparison. The item is zeroed first, so a header item that does not exist reads as 0 too.
    int HeaderFormat(HWND part, int item) {
        HWND header = reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
        HDITEMW hd{};
        hd.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, item, reinterpret_cast<LPARAM>(&hd));
        return hd.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }
    LPARAM RowPoint(int row) {
        // LVM_GETITEMRECT reads the wanted portion from the left field of the rectangle it then
        // fills, which is why r starts with LVIR_BOUNDS.
        RECT r{LVIR_BOUNDS};
        ::SendMessageW(table->NormalListView(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        // A point 20 pixels into the row at half its height, in client coordinates of the normal
        // part. A row from 24 to 42 gives y = 33. The row has to be in view for a click there to
        // reach it.
        return MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
    }

    FormBase form;
    TableView* table = nullptr;
};

// A handler that fails inside a part's own message reaches the message loop's error path; the part
// still answers the message.
TEST_F(TableViewTest, AFailingHandlerInAPartIsKeptForTheLoop) {
    AddColumn("A");
    // The subscription lasts until the end of the test, so the failing handler is gone before the
    // form is torn down and cannot fail again there.
    const Subscription failing =
        table->FocusedChanged().Subscribe([] { throw std::runtime_error("in the part"); });
    ::SendMessageW(table->NormalListView(), WM_SETFOCUS, 0, 0);
    // An exception must not travel through the system's window procedure frames. It is stored when
    // the handler throws, and SendMessage returns normally; this check needs it stored before it
    // is raised below.
    ASSERT_TRUE(detail::HasKeptErrors());
    try {
        detail::RaiseKeptErrors();
        ADD_FAILURE() << "nothing raised";
    } catch (const std::runtime_error& e) {
        // Comparing the text proves that the handler's own exception object came back, not another
        // runtime_error.
        EXPECT_STREQ(e.what(), "in the part");
    }
}

TEST_F(TableViewTest, CurrentRowFollowsInsertionsAndRemovals) {
    AddColumn("A");
    auto model = std::make_shared<ComputedModel>(10);
    ASSERT_TRUE(table->SetModel(model));
    int currentChanges = 0;
    table->CurrentIndexChanged().Attach([&] { ++currentChanges; });

    // Both ends of a range count. Removing 2 to 4 takes three rows: current row 6 becomes 3, row 3
    // lies inside and becomes -1, row 1 stands before the range and stays. Inserting 2 to 3 adds
    // two rows: row 2 becomes 4, row 1 stays.
    struct Case {
        int current;
        bool removed;
        int from, to, want;
        bool setCalled;
    };
    for (const Case& c : std::vector<Case>{{6, true, 2, 4, 3, true},
                                           {3, true, 2, 4, -1, true},
                                           {1, true, 2, 4, 1, false},
                                           {2, false, 2, 3, 4, true},
                                           {1, false, 2, 3, 1, false}}) {
        // Back to ten rows without an event. The later cases start from rows 3, 1, 2 and 1, which
        // also exist among the seven rows a removal leaves.
        model->SetRows(10);
        ASSERT_TRUE(table->SetCurrentIndex(c.current));
        // SetCurrentIndex may publish a change itself; starting the count after it leaves only
        // what the insertion or removal causes.
        currentChanges = 0;
        if (c.removed) {
            // The + 1 is there because from and to are both removed: 4 - 2 + 1 = 3, leaving 7
            // rows. The model shrinks before it publishes, so the table finds the new count when
            // it handles the event.
            model->SetRows(10 - (c.to - c.from + 1));
            model->PublishRowsRemoved(c.from, c.to);
        } else {
            model->SetRows(10 + (c.to - c.from + 1));
            model->PublishRowsInserted(c.from, c.to);
        }
        EXPECT_EQ(table->CurrentIndex(), c.want) << c.current;
        // Tests whether a change was published, not how often. A current row whose number stays
        // the same must publish nothing.
        EXPECT_EQ(currentChanges > 0, c.setCalled) << c.current;
        EXPECT_EQ(table->ItemCount(), model->RowCount());
    }

    ASSERT_TRUE(table->SetModel(nullptr));
    EXPECT_EQ(table->ItemCount(), 0);
    // The property hands its value out as std::any, and any_cast throws unless the stored type is
    // exactly int.
    EXPECT_EQ(std::any_cast<int>(table->Property("ItemCount")->Get()), 0);
    EXPECT_EQ(table->CurrentIndex(), -1);
    // The test still owns the model, so the handlers are gone because the table left it, not
    // because the model died.
    EXPECT_FALSE(model->HasHandlers());
}

TEST_F(TableViewTest, CellTexts) {
    AddColumn("A");
    TableViewColumn* b = AddColumn("B");
    auto model = std::make_shared<ComputedModel>(3);
    ASSERT_TRUE(table->SetModel(model));
    HWND part = table->NormalListView();
    EXPECT_EQ(CellText(part, 1, 0), L"row 1");

    // Precision 0 still gives two decimals for the numbers here: 1234.5 becomes 1,234.50 and 2/3
    // is rounded to 0.67. Precision 3 pads to 1,234.500. True is a check mark, while false and the
    // 1601 date leave the cell empty.
    struct Case {
        data::Value value;
        int precision;
        std::wstring want;
    };
    const std::vector<Case> cases = {
        {data::Value(1234.5), 0, L"1,234.50"},
        {data::Value(1234.5), 3, L"1,234.500"},
        {data::Value(data::Rational(2, 3)), 0, L"0.67"},
        {data::Value(true), 0, L"\u2714"},
        {data::Value(false), 0, L""},
        {data::Value(data::Time::Date(1601, 6, 1)), 0, L""},
    };
    for (const Case& c : cases) {
        // No event is needed between the cases, because the text is computed anew each time
        // CellText asks.
        model->value = c.value;
        ASSERT_TRUE(b->SetPrecision(c.precision));
        EXPECT_EQ(CellText(part, 0, 1), c.want) << c.value.TypeName();
    }
    model->value = data::Value(std::string(300, 'x'));
    // Only 263 of the 300 characters arrive although the buffer has 1024 places, so this limit
    // does not come from the buffer. With 100 places the buffer decides: 99 characters and the
    // terminator.
    EXPECT_EQ(CellText(part, 0, 1).size(), 263u);
    EXPECT_EQ(CellText(part, 0, 1, 100).size(), 99u);
    // The length 8 counts the zero in the middle; without it the string would end after "cut" and
    // hold nothing to cut off. The cell text stops at that zero.
    model->value = data::Value(std::string("cut\0here", 8));
    EXPECT_EQ(CellText(part, 0, 1), L"cut");
}

TEST_F(TableViewTest, HeaderClicksSortAndOneHeaderCarriesTheMark) {
    AddColumn("A");
    TableViewColumn* b = AddColumn("B");
    AddColumn("C");
    auto model = std::make_shared<ComputedModel>(3);
    ASSERT_TRUE(table->SetModel(model));
    std::vector<int> clicked;
    table->ColumnClicked().Attach([&](int col) { clicked.push_back(col); });
    HWND part = table->NormalListView();

    std::vector<data::SortOrder> orders;
    // Three clicks on one column: the first sorts ascending, and each further click turns the
    // order round, giving ascending, descending, ascending.
    for (int i = 0; i < 3; ++i) {
        ClickHeader(part, 1);
        orders.push_back(model->SortOrder());
    }
    EXPECT_EQ(orders, (std::vector<data::SortOrder>{data::SortAscending, data::SortDescending,
                                                    data::SortAscending}));
    // A click on another column starts with ascending again, and the mark has to move: items 0 and
    // 1 must be bare while item 2 carries the upward arrow.
    ClickHeader(part, 2);
    EXPECT_EQ(model->SortedColumn(), 2);
    EXPECT_EQ(model->SortOrder(), data::SortAscending);
    EXPECT_EQ(clicked, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(HeaderFormat(part, 0), 0);
    EXPECT_EQ(HeaderFormat(part, 1), 0);
    EXPECT_EQ(HeaderFormat(part, 2), HDF_SORTUP);

    // The sort column hidden: no header carries the mark.
    ClickHeader(part, 1);
    ASSERT_TRUE(b->SetVisible(false));
    // Sorts through the model, since a hidden column has no header to click. The table hears of it
    // by the sort event and must not put the mark on a neighbour of the hidden column.
    ASSERT_TRUE(model->Sort(1, data::SortDescending));
    EXPECT_EQ(HeaderFormat(part, 0), 0);
    EXPECT_EQ(HeaderFormat(part, 1), 0);
}

struct Record {
    std::string Name;
    double Score = 0;
    // Pairs each name with a pointer to its member. The function is static, so the fields can be
    // listed without a Record at hand. The test names its columns like these fields.
    static constexpr auto Fields() {
        return std::tuple{data::Field("Name", &Record::Name), data::Field("Score", &Record::Score)};
    }
};

TEST_F(TableViewTest, ReflectionModelReordersTheCallersVector) {
    AddColumn("Name");
    AddColumn("Score");
    // Scores 1 to 5 go with the letters a to e, so the order of the names alone shows the order of
    // the scores.
    auto records = std::make_shared<std::vector<Record>>(
        std::vector<Record>{{"e", 5}, {"b", 2}, {"d", 4}, {"a", 1}, {"c", 3}});
    // The vector is shared, not copied: the test keeps its own pointer and reads the sorted order
    // from the same records.
    ASSERT_TRUE(table->SetModel(records));
    ClickHeader(table->NormalListView(), 1);
    ClickHeader(table->NormalListView(), 1);
    std::string names;
    for (const Record& r : *records)
        names += r.Name;
    // The first click gives abcde, the second turns it to edcba. The loop reads the caller's
    // vector, so the records themselves have moved and not just an index over them.
    EXPECT_EQ(names, "edcba");
    EXPECT_EQ(CellText(table->NormalListView(), 0, 0), L"e");
}

TEST_F(TableViewTest, SelectionAndTheDelayedCurrentRowEvent) {
    AddColumn("A");
    auto model = std::make_shared<ComputedModel>(20);
    ASSERT_TRUE(table->SetModel(model));
    form.SetVisible(true);
    ASSERT_TRUE(table->SetSelectedIndexes({3, 1, 3}));
    // The list is returned as it was given, with its order and the repeated 3, and not as the
    // sorted set of rows that are selected.
    EXPECT_EQ(table->SelectedIndexes(), (std::vector<int>{3, 1, 3}));

    table->SetItemStateChangedEventDelay(300);
    int published = 0;
    table->CurrentIndexChanged().Attach([&] { ++published; });
    ASSERT_TRUE(table->SetCurrentIndex(5));
    // With a delay set, the change must not be published before SetCurrentIndex returns.
    EXPECT_EQ(published, 0);

    HWND part = table->NormalListView();
    ASSERT_TRUE(table->SetCurrentIndex(-1));
    // Whatever clearing the current row published is taken out of the count, so the count below
    // belongs to the click on row 5.
    published = 0;
    ::SendMessageW(part, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(5));
    ::SendMessageW(part, WM_LBUTTONUP, 0, RowPoint(5));
    // The current row changes with the click, while its event is still waiting; a reader of
    // CurrentIndex can therefore be ahead of the handlers.
    EXPECT_EQ(table->CurrentIndex(), 5);
    EXPECT_EQ(published, 0);
    // Twice the delay of 300 ms, with messages running so that the delayed event can arrive. The
    // exact count of 1 also rules out a second event for the same click.
    testing::PumpMessagesFor(600);
    EXPECT_EQ(published, 1);

    // An activation publishes at once and voids the pending event.
    published = 0;
    ::SendMessageW(part, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(7));
    ::SendMessageW(part, WM_LBUTTONUP, 0, RowPoint(7));
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = part;
    activate.hdr.code = LVN_ITEMACTIVATE;
    activate.iItem = 7;
    int activated = 0;
    table->ItemActivated().Attach([&] { ++activated; });
    table->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&activate));
    // Taken before any messages are pumped, so it holds only what the activation published itself.
    // If the event waiting since the click on row 7 were still alive, the count would grow during
    // the next 600 ms.
    const int atOnce = published;
    testing::PumpMessagesFor(600);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(published, atOnce);
}

TEST_F(TableViewTest, EveryRowSelectedByMinusOne) {
    // Regression: the request for every row asked for the focus too, which the list view
    // refuses, and the selection then read as empty.
    AddColumn("A");
    ASSERT_TRUE(table->SetModel(std::make_shared<ComputedModel>(4)));
    // A single-selection list view holds at most one selected row, so the request for every row
    // needs this first.
    ASSERT_TRUE(table->SetMultiSelection(true));
    form.SetVisible(true);
    ASSERT_TRUE(table->SetSelectedIndexes({-1}));
    // The -1 is not kept as given: it is read back as the rows it stands for. The next check asks
    // the list view itself, so the table's list and the selection on the screen must agree.
    EXPECT_EQ(table->SelectedIndexes(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(::SendMessageW(table->NormalListView(), LVM_GETSELECTEDCOUNT, 0, 0), 4);
}

// Rows whose first column names files: each row's file path, its shell icon shown.
class FileRowsModel : public ComputedModel, public ImageProvider {
  public:
    // Base classes are initialised before members, so the row count is taken from paths before the
    // move empties it.
    explicit FileRowsModel(std::vector<std::string> paths)
        : ComputedModel(static_cast<int>(paths.size())), paths_(std::move(paths)) {}
    // The image is given as a file path, which the table turns into an icon. There is one path per
    // row and no range check, so the row count must not be raised above the number of paths.
    PropertyValue Image(int row) const override { return paths_[row]; }

  private:
    std::vector<std::string> paths_;
};

TEST_F(TableViewTest, EveryFileRowHasAnIconAlsoOfATypeTheShellDoesNotKnow) {
    // Regression: a file of a type without a shell icon got none, and the list view starts the
    // text of a row without an icon 3 pixels further right than that of the rows beside it.
    const std::string folder = testing::TempFolder();
    // A common type, a made-up extension and a name without any extension.
    const std::vector<std::string> names = {"known.txt", "unknown.kestrel-no-such-type", "bare"};
    AddColumn("Name");
    // A model set anew starts a new image list: its first row decides which list it is.
    for (const char* order : {"known first", "unknown first"}) {
        SCOPED_TRACE(order);
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            paths.push_back(folder + "\\" + name);
            // The files are empty but must exist when the table looks up their icons.
            // CREATE_ALWAYS makes them anew in the second round.
            HANDLE file = ::CreateFileA(paths.back().c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            ::CloseHandle(file);
        }
        // Made into a std::string because == on two char pointers would compare addresses.
        // Swapping the first two paths puts the file of the unknown type in row 0.
        if (order == std::string("unknown first")) std::swap(paths[0], paths[1]);
        ASSERT_TRUE(table->SetModel(std::make_shared<FileRowsModel>(paths)));
        for (int row = 0; row < 3; ++row) {
            LVITEMW item{};
            // Asks for the image alone. An owner-data list view stores none, so the question goes
            // on to the table.
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            ASSERT_TRUE(::SendMessageW(table->NormalListView(), LVM_GETITEMW, 0,
                                       reinterpret_cast<LPARAM>(&item)));
            // An index below zero stands for no image of the row's own, so 0 is the smallest good
            // answer.
            EXPECT_GE(item.iImage, 0) << paths[row];
        }
        for (const std::string& path : paths)
            ::DeleteFileA(path.c_str());
    }
}

// Rows without an image of their own; the second cell of the first row shows the image.
class FirstRowCellImageModel : public ComputedModel, public CellStyler {
  public:
    explicit FirstRowCellImageModel(std::string image)
        : ComputedModel(3), image_(std::move(image)) {}
    // Only one cell gets an image, and it is in the row painted first. The test never calls
    // SetCellStyler, so the table has to find this interface on the model itself.
    void StyleCell(CellStyle& style) override {
        if (style.Row() == 0 && style.Col() == 1) style.Image = image_;
    }

  private:
    std::string image_;
};

TEST_F(TableViewTest, RowsPaintedBeforeTheFirstImageArePaintedAgain) {
    // Regression: the table's first image, asked for while its first row was painted, gave the
    // list view its image list after that row was laid out without the room the rows after it
    // got, and nothing painted it again.
    const std::string image = testing::TempFolder() + "\\known.txt";
    HANDLE file = ::CreateFileA(image.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    AddColumn("Name");
    AddColumn("Kind");
    ASSERT_TRUE(table->SetModel(std::make_shared<FirstRowCellImageModel>(image)));
    form.Show();
    HWND part = table->NormalListView();
    // Makes sure that no image has been asked for yet; otherwise the paint below would not be the
    // one that brings the image list.
    ASSERT_EQ(::SendMessageW(part, LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
    ::UpdateWindow(part);
    EXPECT_NE(::SendMessageW(part, LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
    // A paint normally leaves nothing to update. A region still waiting right after UpdateWindow
    // was therefore marked during that paint, when the image list arrived.
    EXPECT_TRUE(::GetUpdateRect(part, nullptr, FALSE));
    ::DeleteFileA(image.c_str());
}

TEST_F(TableViewTest, ActivationWithoutARowTakesTheFocusedRow) {
    // Regression: Enter on a row reached with the keyboard can notify no row; the row then
    // became current as -1 and the focused row was never published.
    AddColumn("A");
    ASSERT_TRUE(table->SetModel(std::make_shared<ComputedModel>(10)));
    form.SetVisible(true);
    HWND part = table->NormalListView();
    ::SetFocus(part);
    ::SendMessageW(part, WM_KEYDOWN, VK_HOME, 0);
    ::SendMessageW(part, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(part, WM_KEYDOWN, VK_DOWN, 0);
    // Home goes to row 0 and two steps down lead to row 2. The test stops here if the keys did not
    // move the focus.
    ASSERT_EQ(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 2);
    ASSERT_TRUE(table->SetCurrentIndex(5));
    ::SendMessageW(part, WM_KEYDOWN, VK_UP, 0);
    ::SendMessageW(part, WM_KEYDOWN, VK_UP, 0);
    ::SendMessageW(part, WM_KEYDOWN, VK_UP, 0);
    ASSERT_EQ(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 2);
    int published = 0, activated = 0;
    table->CurrentIndexChanged().Attach([&] { ++published; });
    table->ItemActivated().Attach([&] { ++activated; });
    // The three Up keys may already have made row 2 current. Then the activation has nothing to
    // change and no event is required; otherwise at least one must come.
    const int before = table->CurrentIndex();
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = part;
    activate.hdr.code = LVN_ITEMACTIVATE;
    // An activation that names no row. The table has to use the focused row, 2, and not take -1 as
    // the new current row.
    activate.iItem = -1;
    table->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&activate));
    EXPECT_EQ(table->CurrentIndex(), 2);
    EXPECT_EQ(activated, 1);
    EXPECT_GE(published, before == 2 ? 0 : 1);
}

TEST_F(TableViewTest, ActivationRaisesAChangeOfTheCurrentRowOnlyWhenTheRowChanges) {
    // Regression: Enter on the current row raised a change before the activation, and a row made
    // current by the activation raised it twice.
    AddColumn("A");
    ASSERT_TRUE(table->SetModel(std::make_shared<ComputedModel>(10)));
    form.SetVisible(true);
    HWND part = table->NormalListView();
    struct Case {
        int delay, current, activated;
        const char* events;
    };
    // With row 4 current, activating row 4 gives only the activation; activating row 6 gives the
    // change first and then the activation. The delay makes no difference, since an activation
    // does not wait for it.
    for (const Case& c : {Case{0, 4, 4, "activated"}, Case{0, 4, 6, "changed activated"},
                          Case{300, 4, 4, "activated"}, Case{300, 4, 6, "changed activated"}}) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + ", row " + std::to_string(c.activated));
        table->SetItemStateChangedEventDelay(c.delay);
        ASSERT_TRUE(table->SetCurrentIndex(c.current));
        // Lets messages already under way pass before the handlers are attached. It is far shorter
        // than the 300 ms delay, so in those cases the change from SetCurrentIndex can still be
        // waiting when the activation comes.
        testing::PumpMessagesFor(10);
        std::string events;
        const int changed = table->CurrentIndexChanged().Attach([&] { events += "changed "; });
        const int activated = table->ItemActivated().Attach([&] { events += "activated"; });
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = part;
        activate.hdr.code = LVN_ITEMACTIVATE;
        activate.iItem = c.activated;
        table->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&activate));
        // Compared before any messages are pumped: in the delayed cases too, the change must be
        // published inside the activation. One string for both handlers also records their order.
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(table->CurrentIndex(), c.activated);
        // Both handlers refer to the events string of this round, which ends with it; left
        // attached, they would write to a dead string in the next round.
        table->CurrentIndexChanged().Detach(changed);
        table->ItemActivated().Detach(activated);
    }
}

TEST_F(TableViewTest, NavigationKeysMoveTheCurrentRowAsTheListViewDoes) {
    AddColumn("A");
    // The frozen column brings the second part into play, so each key pressed in the normal part
    // must move the selection in both.
    AddColumn("B", /*frozen=*/true);
    ASSERT_TRUE(table->SetModel(std::make_shared<ComputedModel>(100)));
    form.SetVisible(true);
    HWND part = table->NormalListView();
    ::SetFocus(part);
    // With p = 10, Page Down goes from row 0 to 9, then to 18, because the old bottom row becomes
    // the new top one. Page Up goes back to 9 and 0, and from the last row, 99, to 90.
    const int p = table->RowsPerPage();
    // On very small pages the targets fall together: with p = 1, p - 1 and 2 * p - 2 are both row
    // 0.
    ASSERT_GT(p, 2);
    const int last = 99;
    // Each key from where the previous one left the focus; page keys go to the edge of the
    // visible rows first, then a page beyond.
    const struct {
        WPARAM key;
        int row;
    } steps[] = {
        {VK_HOME, 0},     {VK_DOWN, 1},         {VK_UP, 0},        {VK_UP, 0},
        {VK_NEXT, p - 1}, {VK_NEXT, 2 * p - 2}, {VK_PRIOR, p - 1}, {VK_PRIOR, 0},
        {VK_END, last},   {VK_DOWN, last},      {VK_NEXT, last},   {VK_PRIOR, last - p + 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "key " << step.key << " to row " << step.row);
        ::SendMessageW(part, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), step.row);
        EXPECT_EQ(::SendMessageW(part, LVM_GETSELECTEDCOUNT, 0, 0), 1);
        EXPECT_EQ(::SendMessageW(part, LVM_GETNEXTITEM, -1, LVNI_SELECTED), step.row);
        EXPECT_EQ(::SendMessageW(table->FrozenListView(), LVM_GETNEXTITEM, -1, LVNI_SELECTED),
                  step.row);
        EXPECT_EQ(table->CurrentIndex(), step.row);
        // The row must also be in view, that is between the top row and top + p - 1. With top 9
        // and p = 10 these are rows 9 to 18.
        const int top = static_cast<int>(::SendMessageW(part, LVM_GETTOPINDEX, 0, 0));
        EXPECT_LE(top, step.row);
        EXPECT_GT(top + p, step.row);
    }
}

// Records the header cells it is asked to style.
struct HeaderStyler : CellStyler {
    void StyleCell(CellStyle& style) override {
        // Row -1 stands for the header. Using a set makes it irrelevant how often a cell is
        // painted.
        if (style.Row() == -1) headerColumns.insert(style.Col());
    }
    std::set<int> headerColumns;
};

TEST_F(TableViewTest, ACustomHeaderHeightSizesAndStylesTheHeader) {
    for (const int height : {0, 40}) {
        SCOPED_TRACE(height);
        // The fixture's table was made without a header height, which is given at creation, so
        // each round builds its own form and table.
        FormBase host;
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(host.SetLayout(std::make_unique<StackLayout>()));
        ASSERT_TRUE(host.SetClientSizePixels({300, 200}));
        TableViewCfg cfg;
        cfg.CustomHeaderHeight = height;
        auto* view = *TableView::NewWithCfg(*host.ClientComposite(), cfg);
        ASSERT_TRUE(view->SetBoundsPixels({0, 0, 300, 200}));
        for (const char* name : {"A", "B"}) {
            auto column = TableViewColumn::New();
            column->SetName(name);
            ASSERT_TRUE(view->Columns().Add(column));
        }
        HeaderStyler styler;
        view->SetCellStyler(&styler);
        ASSERT_TRUE(view->SetModel(std::make_shared<ComputedModel>(3)));
        host.SetVisible(true);
        HWND header =
            reinterpret_cast<HWND>(::SendMessageW(view->NormalListView(), LVM_GETHEADER, 0, 0));
        ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // Wine's header stops after the item pre-paint; the post-paint is sent as Windows does.
        HDC dc = ::GetDC(header);
        for (int item = 0; item < 2; ++item) {
            // The notification is filled in as the header would send it, and goes to the list view
            // because that is the header's parent. Each item passes its own rectangle and the
            // header's device context.
            NMCUSTOMDRAW draw{};
            draw.hdr.hwndFrom = header;
            draw.hdr.idFrom = ::GetDlgCtrlID(header);
            draw.hdr.code = NM_CUSTOMDRAW;
            draw.dwDrawStage = CDDS_ITEMPOSTPAINT;
            draw.dwItemSpec = item;
            draw.hdc = dc;
            ::SendMessageW(header, HDM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&draw.rc));
            EXPECT_EQ(::SendMessageW(view->NormalListView(), WM_NOTIFY, draw.hdr.idFrom,
                                     reinterpret_cast<LPARAM>(&draw)),
                      CDRF_DODEFAULT);
        }
        ::ReleaseDC(header, dc);
        RECT r{};
        ::GetWindowRect(header, &r);
        if (height == 0) {
            // Without a custom height the system's header is lower than 40 pixels and the styler
            // is never asked about it. With 40 the header has exactly that height, and both
            // columns are styled.
            EXPECT_LT(r.bottom - r.top, 40);
            EXPECT_TRUE(styler.headerColumns.empty());
        } else {
            EXPECT_EQ(r.bottom - r.top, 40);
            EXPECT_EQ(styler.headerColumns, (std::set<int>{0, 1}));
        }
        // The table keeps a plain pointer to the styler, which dies at the end of this round
        // before the host does. It is cleared first so that nothing painted while disposing can
        // reach it.
        view->SetCellStyler(nullptr);
        host.Dispose();
    }
}

TEST_F(TableViewTest, SpaceAndTheBoxFlipChecks) {
    AddColumn("A");
    auto model = std::make_shared<ComputedModel>(5);
    ASSERT_TRUE(table->SetModel(model));
    table->SetCheckBoxes(true);
    form.SetVisible(true);
    // Space acts on the current row, so one has to be set. The check goes to the model, which the
    // table uses as its item checker without being told to.
    ASSERT_TRUE(table->SetCurrentIndex(2));
    ::SendMessageW(table->NormalListView(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(model->Checked(2));
    ::SendMessageW(table->NormalListView(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(model->Checked(2));

    RECT r{LVIR_ICON};
    ::SendMessageW(table->NormalListView(), LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    LVHITTESTINFO hit{};
    // The check box is the state image just left of the icon, so 8 pixels left of the icon's edge
    // should lie in it.
    hit.pt = {r.left - 8, (r.top + r.bottom) / 2};
    ::SendMessageW(table->NormalListView(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Confirms with the list view that the point is on the check box. A different layout then
    // fails here and not as a puzzling missing check below.
    ASSERT_TRUE(hit.flags & LVHT_ONITEMSTATEICON) << hit.flags;
    ::SendMessageW(table->NormalListView(), WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM(hit.pt.x, hit.pt.y));
    ::SendMessageW(table->NormalListView(), WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
    EXPECT_TRUE(model->Checked(3));
}

TEST_F(TableViewTest, MouseBesideAFrozenPartIsInTableCoordinates) {
    AddColumn("Frozen", true, 120);
    AddColumn("B");
    auto model = std::make_shared<ComputedModel>(5);
    ASSERT_TRUE(table->SetModel(model));
    int x = -1;
    table->MouseDown().Attach([&](int mx, int, MouseButton) { x = mx; });
    ::SendMessageW(table->NormalListView(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    ::SendMessageW(table->NormalListView(), WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    // The part reports x = 10 from its own left edge; the table must add the width of the frozen
    // part. At 96 DPI this gives 130, at 144 DPI 10 + 180 = 190.
    EXPECT_EQ(x, 10 + table->IntFrom96DPI(120));
}

TEST_F(TableViewTest, TheLastColumnStretchesOnceTheTableHasAWidth) {
    // Regression: asking for the stretch while the table had no width yet failed, and with it
    // the build of a described table inside a container not laid out yet.
    ASSERT_TRUE(table->SetBoundsPixels({0, 0, 0, 0}));
    AddColumn("A");
    AddColumn("B");
    // Has to succeed although the table is 0 pixels wide at this point; the widening itself can
    // only follow once the bounds are set.
    ASSERT_TRUE(table->SetLastColumnStretched(true));
    ASSERT_TRUE(table->SetBoundsPixels({0, 0, 400, 300}));
    form.Show();
    testing::PumpMessagesFor(200);
    // Column A takes 50 of about 400 pixels, so a stretched B is well over 200 wide, while an
    // unstretched one would keep its 50.
    EXPECT_GT(::SendMessageW(table->NormalListView(), LVM_GETCOLUMNWIDTH, 1, 0), 200);
}

// Counts a part's style changes on the subclass's reference data.
LRESULT CALLBACK TableViewCountStyleChanges(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR changes) {
    // The system sends this message before each change of a window's style, so every attempt
    // counts, even one that ends with the style it began with.
    if (msg == WM_STYLECHANGING) ++*reinterpret_cast<int*>(changes);
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

TEST_F(TableViewTest, ResetsRedrawBothPartsAndKeepTheFrozenPartWithoutScrollBars) {
    // Regression: a count that gave the list view a scroll bar nested the frozen part's style
    // changes dozens deep, and a reset of an unchanged count set it anew all the same.
    AddColumn("Frozen", true, 60);
    AddColumn("B");
    auto model = std::make_shared<ComputedModel>(0);
    ASSERT_TRUE(table->SetModel(model));
    form.Show();
    testing::PumpMessagesFor(50);
    HWND frozen = table->FrozenListView(), normal = table->NormalListView();
    int styleChanges = 0;
    ASSERT_TRUE(::SetWindowSubclass(frozen, TableViewCountStyleChanges, 1,
                                    reinterpret_cast<DWORD_PTR>(&styleChanges)));
    struct Case {
        int rows;
        bool scrollBar;
    };
    // Pairs of equal counts test a reset that changes nothing. 3 rows fit into the 300 pixels,
    // 4000 and 4100 do not, and the last case goes back to an empty table without a scroll bar.
    for (const Case& c : std::vector<Case>{
             {3, false}, {3, false}, {4000, true}, {4000, true}, {4100, true}, {0, false}}) {
        // Painting both parts first empties their update regions, so a region found after the
        // reset was caused by the reset.
        for (HWND part : {frozen, normal})
            ::UpdateWindow(part);
        styleChanges = 0;
        model->SetRows(c.rows);
        model->PublishRowsReset();
        for (HWND part : {frozen, normal}) {
            EXPECT_EQ(::SendMessageW(part, LVM_GETITEMCOUNT, 0, 0), c.rows);
            EXPECT_TRUE(::GetUpdateRect(part, nullptr, FALSE)) << c.rows;  // drawn again
        }
        // The frozen part must have no scroll bar even while the normal part has one: it is
        // scrolled along with that part.
        EXPECT_EQ(::GetWindowLongW(frozen, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0) << c.rows;
        EXPECT_EQ((::GetWindowLongW(normal, GWL_STYLE) & WS_VSCROLL) != 0, c.scrollBar) << c.rows;
        EXPECT_LE(styleChanges, 2) << c.rows;
    }
    // The subclass holds the address of styleChanges, while the window lives until TearDown. It
    // must go before the counter does.
    ASSERT_TRUE(::RemoveWindowSubclass(frozen, TableViewCountStyleChanges, 1));
}

// Counts one message a window receives, on the subclass's reference data.
struct TableViewMessageCount {
    UINT message = 0;
    int count = 0;
};

LRESULT CALLBACK TableViewCountMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR counted) {
    auto* count = reinterpret_cast<TableViewMessageCount*>(counted);
    // Counts first and always passes the message on, so the part behaves as if it were not
    // watched.
    if (msg == count->message) ++count->count;
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

TEST_F(TableViewTest, RowsDrawnAgainLeaveTheHeaderThePartsAndTheStretchedColumnAlone) {
    // Regression: a reset painted the headers again with the rows, a sort mark moved both parts
    // to where they stood, and every erase set the stretched column's width anew: a layout and a
    // paint more each time, dozens of server calls under Wine.
    AddColumn("A");
    AddColumn("B");
    ASSERT_TRUE(table->SetLastColumnStretched(true));
    auto model = std::make_shared<ComputedModel>(50);
    ASSERT_TRUE(table->SetModel(model));
    form.Show();
    testing::PumpMessagesFor(100);
    HWND normal = table->NormalListView();
    HWND header = reinterpret_cast<HWND>(::SendMessageW(normal, LVM_GETHEADER, 0, 0));
    const LRESULT stretched = ::SendMessageW(normal, LVM_GETCOLUMNWIDTH, 1, 0);
    ASSERT_GT(stretched, 200);
    // One counter for requests to move or resize the part, one for requests to set a column width.
    // Both messages are sent even when the new value equals the old, so needless work shows up
    // too.
    TableViewMessageCount moves{WM_WINDOWPOSCHANGING}, widths{LVM_SETCOLUMNWIDTH};
    ASSERT_TRUE(
        ::SetWindowSubclass(normal, TableViewCountMessage, 1, reinterpret_cast<DWORD_PTR>(&moves)));
    // The same procedure is installed twice; the differing ids, 1 and 2, keep the two entries and
    // their counters apart.
    ASSERT_TRUE(::SetWindowSubclass(normal, TableViewCountMessage, 2,
                                    reinterpret_cast<DWORD_PTR>(&widths)));
    struct Case {
        const char* name;
        std::function<void()> change;
        bool headerDrawn;  // the sort mark is the header's own change
    };
    // A reset changes rows only, so the header must stay as it is. The first click on A sorts
    // ascending and the second descending; both change the mark, which the header has to draw.
    const Case cases[] = {{"reset", [&] { model->PublishRowsReset(); }, false},
                          {"sort", [&] { ClickHeader(normal, 0); }, true},
                          {"sorted back", [&] { ClickHeader(normal, 0); }, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::UpdateWindow(form.Handle());
        // Reset after everything is painted, so the counts cover just the change and the paint it
        // causes.
        moves.count = widths.count = 0;
        c.change();
        EXPECT_TRUE(::GetUpdateRect(normal, nullptr, FALSE));
        EXPECT_EQ(::GetUpdateRect(header, nullptr, FALSE) != FALSE, c.headerDrawn);
        ::UpdateWindow(table->Handle());
        // Checked after the UpdateWindow above, since a move or a new width could come from the
        // painting as well as from the change itself.
        EXPECT_EQ(moves.count, 0);
        EXPECT_EQ(widths.count, 0);
        EXPECT_EQ(::SendMessageW(normal, LVM_GETCOLUMNWIDTH, 1, 0), stretched);
    }
    // Both counters are locals whose addresses the subclasses hold, so the subclasses are removed
    // before the test ends.
    ASSERT_TRUE(::RemoveWindowSubclass(normal, TableViewCountMessage, 2));
    ASSERT_TRUE(::RemoveWindowSubclass(normal, TableViewCountMessage, 1));
}

TEST_F(TableViewTest, AnEmptyTableShowsItsOwnBackgroundAlsoWhereItHasGrown) {
    // Regression: the parts' erase was taken from the list view, whose double-buffered paint then
    // kept what lay on the screen where no row was drawn: the parent's colour, also in the room a
    // growing table gained.
    form.SetBackground(std::shared_ptr<Brush>(*NewSolidColorBrush(RGB(200, 10, 30))));
    AddColumn("A");
    AddColumn("B");
    // Without rows, the area below the header is background alone, which is exactly where the
    // pixels are read.
    ASSERT_TRUE(table->SetModel(std::make_shared<ComputedModel>(0)));
    form.Show();
    struct Case {
        const char* name;
        Rectangle bounds;
    };
    // The second size is applied to the table already shown at the first, so the space from 150 to
    // 380 pixels is gained while it is visible.
    for (const Case& c : {Case{"first shown", {0, 0, 150, 120}}, Case{"grown", {0, 0, 380, 280}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(table->SetBoundsPixels(c.bounds));
        testing::PumpMessagesFor(150);
        HWND part = table->NormalListView();
        RECT client{};
        ASSERT_TRUE(::GetClientRect(part, &client));
        ASSERT_GT(client.right, 100);
        // The expected colour is asked from the list view, so the test does not depend on the
        // theme. The form's strong red makes leftover parent pixels easy to tell apart.
        const auto background = static_cast<COLORREF>(::SendMessageW(part, LVM_GETBKCOLOR, 0, 0));
        win::WindowDC dc(part);
        for (const POINT p :
             {POINT{client.right - 3, client.bottom - 3}, POINT{3, client.bottom - 3},
              POINT{client.right / 2, client.bottom / 2}})
            EXPECT_EQ(::GetPixel(dc.get(), p.x, p.y), background) << p.x << ", " << p.y;
    }
}

TEST_F(TableViewTest, AMovedTableIsPaintedAgainOverItsParentsErase) {
    // Regression: a table moved along in a growing parent kept the picture copied with it, and
    // the parent's later erase of the room it had gained stayed over it where no row was drawn.
    form.SetBackground(std::shared_ptr<Brush>(*NewSolidColorBrush(RGB(200, 10, 30))));
    AddColumn("A");
    ASSERT_TRUE(table->SetModel(std::make_shared<ComputedModel>(0)));
    ASSERT_TRUE(table->SetBoundsPixels({0, 0, 150, 120}));
    form.Show();
    testing::PumpMessagesFor(150);
    // The table covered 0 to 150 and now covers 100 to 250, so its old picture overlaps its new
    // place.
    ASSERT_TRUE(table->SetBoundsPixels({100, 0, 150, 120}));
    HWND parent = ::GetParent(table->Handle());
    // The strip from 150 to 250 is the part of the new place that the table did not cover before.
    // The parent erases it without involving its children.
    const RECT gained{150, 0, 250, 120};
    ::RedrawWindow(parent, &gained, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_ERASENOW);
    testing::PumpMessagesFor(150);
    HWND part = table->NormalListView();
    RECT client{};
    ASSERT_TRUE(::GetClientRect(part, &client));
    const auto background = static_cast<COLORREF>(::SendMessageW(part, LVM_GETBKCOLOR, 0, 0));
    win::WindowDC dc(part);
    // Three pixels in from the corner is near x = 247 in the parent, inside the strip that was
    // erased, so the parent's red would show here if the table had not painted again.
    EXPECT_EQ(::GetPixel(dc.get(), client.right - 3, client.bottom - 3), background);
}

// How many pixels of two pictures of one size differ.
int TableViewPixelsApart(const RgbaImage& a, const RgbaImage& b) {
    // Pictures of different sizes give -1, which can never pass for the 0 the test expects.
    if (a.Width != b.Width || a.Height != b.Height) return -1;
    int apart = 0;
    // Four bytes make a pixel; the first three are compared and the fourth is ignored. A pixel
    // that differs in several bytes still counts once.
    for (std::size_t i = 0; i < a.Pix.size(); i += 4)
        apart +=
            a.Pix[i] != b.Pix[i] || a.Pix[i + 1] != b.Pix[i + 1] || a.Pix[i + 2] != b.Pix[i + 2];
    return apart;
}

TEST_F(TableViewTest, TheHeaderOnTheScreenIsWhatAFreshPaintDrawsAfterEveryChange) {
    // Regression: the column titles went blank after the rows, the sort or a row's flags changed,
    // or the table was resized, moved or drawn over by its parent, and came back one by one as
    // the mouse passed over them: an erase covered the header, which the parts clip and so left
    // out of their paint.
    form.SetBackground(std::shared_ptr<Brush>(*NewSolidColorBrush(RGB(200, 10, 30))));
    AddColumn("Name");
    AddColumn("Flags");
    ASSERT_TRUE(table->SetLastColumnStretched(true));
    auto model = std::make_shared<ComputedModel>(20);
    ASSERT_TRUE(table->SetModel(model));
    form.Show();
    testing::PumpMessagesFor(150);
    HWND normal = table->NormalListView();
    HWND header = reinterpret_cast<HWND>(::SendMessageW(normal, LVM_GETHEADER, 0, 0));
    HWND parent = ::GetParent(table->Handle());
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run on one table, each starting from what the one before left: the move keeps the
    // size set by the resize, so it changes the position alone.
    const Case cases[] = {
        {"rows",
         [&] {
             model->SetRows(40);
             model->PublishRowsReset();
         }},
        {"sort", [&] { ClickHeader(normal, 0); }},
        {"flags",
         [&] {
             model->value = "flagged";
             (void)table->UpdateItem(3);
         }},
        {"table drawn again", [&] { (void)table->Invalidate(); }},
        {"parent drawn again", [&] { ::InvalidateRect(parent, nullptr, TRUE); }},
        {"resized",
         [&] {
             (void)table->SetBoundsPixels({0, 0, 360, 260});
         }},
        {"moved",
         [&] {
             (void)table->SetBoundsPixels({20, 10, 360, 260});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        testing::PumpMessagesFor(150);
        // Taken before the header is forced to paint, so it shows what the change left on the
        // screen. The second picture, after a full redraw, is the measure; a missing title would
        // appear as differing pixels.
        const data::Result<RgbaImage> seen = testing::ScreenPicture(header);
        ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testing::PumpMessagesFor(50);
        const data::Result<RgbaImage> fresh = testing::ScreenPicture(header);
        ASSERT_TRUE(seen);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(TableViewPixelsApart(*seen, *fresh), 0);
    }
}

TEST_F(TableViewTest, DisposedTableLeavesItsModel) {
    AddColumn("A");
    auto model = std::make_shared<ComputedModel>(5);
    ASSERT_TRUE(table->SetModel(model));
    table->Dispose();
    // The test still holds the model, which thus outlives the disposed table. A handler left
    // behind would call into that table at the next event.
    EXPECT_FALSE(model->HasHandlers());
    model->PublishRowsReset();  // reaches nothing
}

using TableLayoutTest = testing::SettingsFileTest;

struct LayoutForm {
    FormBase form;
    TableView* table = nullptr;
    // Default member initialisers run before the constructor's body, so the model exists when the
    // body hands it to the table.
    std::shared_ptr<ComputedModel> model = std::make_shared<ComputedModel>(4);
    // frozenA concerns only the column named A; the others are never frozen. The names given to
    // form and table go into the path the layout is saved under, so a second LayoutForm finds the
    // entry of the first.
    LayoutForm(bool frozenA, std::vector<std::string> names = {"A", "B", "C"}) {
        EXPECT_TRUE(form.Create());
        form.SetName("Main");
        EXPECT_TRUE(form.SetLayout(std::make_unique<StackLayout>()));
        table = *TableView::New(*form.ClientComposite());
        table->SetName("table");
        for (const std::string& name : names) {
            auto column = TableViewColumn::New();
            column->SetName(name);
            EXPECT_TRUE(column->SetFrozen(name == "A" && frozenA));
            EXPECT_TRUE(table->Columns().Add(column));
        }
        EXPECT_TRUE(table->SetModel(model));
    }
    // Reads the order as the user sees it: hidden columns are left out, and the result can differ
    // from the order in which the columns were added.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (TableViewColumn* c : table->VisibleColumnsInDisplayOrder())
            names.push_back(c->Name());
        return names;
    }
};

TEST_F(TableLayoutTest, SavedLineAndRestart) {
    const std::string today = data::DateYYMMDD(data::Now());
    {
        auto store = Store();
        // The application gets a plain pointer to the store, so each test sets it back to null
        // before the store is destroyed.
        App().SetSettings(store.get());
        LayoutForm t(true);
        // Sorted descending by B; the user drags C before B in the normal part.
        NMLISTVIEW click{};
        click.hdr.hwndFrom = t.table->NormalListView();
        click.hdr.code = LVN_COLUMNCLICK;
        // Subitem 0 of the normal part is B, since A stands in the frozen part. Sent twice, the
        // click sorts ascending and then descending.
        click.iSubItem = 0;
        t.table->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
        t.table->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
        // Positions count within the normal part, where B is 0 and C is 1. The array {1, 0} shows
        // C before B; A is not part of it.
        int order[] = {1, 0};
        ::SendMessageW(t.table->NormalListView(), LVM_SETCOLUMNORDERARRAY, 2,
                       reinterpret_cast<LPARAM>(order));
        ASSERT_TRUE(t.table->SaveState());
        const std::string entry = R"("Title":"","Width":50,"Visible":true,"Frozen":)";
        // The display order is saved as A, C, B, but the list of columns keeps the order in which
        // they were added. SortOrder 1 is descending.
        EXPECT_EQ(store->Get(t.table->Path()).value_or(""),
                  R"({"SortColumnName":"B","SortOrder":1,"ColumnDisplayOrder":["A","C","B"],)"
                  R"("Columns":[{"Name":"A",)" +
                      entry + R"(true,"LastSeenDate":")" + today + R"("},{"Name":"B",)" + entry +
                      R"(false,"LastSeenDate":")" + today + R"("},{"Name":"C",)" + entry +
                      R"(false,"LastSeenDate":")" + today + R"("}]})");
        EXPECT_EQ(store->Timestamp(t.table->Path()).has_value(), true);
        // Writes the entry to the file. The second half starts with a new store and a new form, so
        // what it restores can only have come from there.
        ASSERT_TRUE(store->Save());
        App().SetSettings(nullptr);
    }
    auto store = Store();
    ASSERT_TRUE(store->Load());
    App().SetSettings(store.get());
    LayoutForm t(true);
    ASSERT_TRUE(t.table->RestoreState());
    EXPECT_EQ(t.Shown(), (std::vector<std::string>{"A", "C", "B"}));
    // The sorted column is the model's column number: B is 1, although it is now shown in the
    // third place.
    EXPECT_EQ(t.model->SortedColumn(), 1);
    EXPECT_EQ(t.model->SortOrder(), data::SortDescending);
    App().SetSettings(nullptr);
}

TEST_F(TableLayoutTest, OrderThatNoLongerFitsTheFrozenSplitAndBadText) {
    auto store = Store();
    App().SetSettings(store.get());
    LayoutForm t(true);
    // Saved when nothing was frozen, C first: A is frozen now.
    ASSERT_TRUE(store->Put(
        t.table->Path(),
        R"({"SortColumnName":"","SortOrder":0,"ColumnDisplayOrder":["C","A","B"],"Columns":[]})"));
    ASSERT_TRUE(t.table->RestoreState());
    // The frozen A comes first whatever the saved order says; C and B keep their saved order
    // behind it.
    EXPECT_EQ(t.Shown(), (std::vector<std::string>{"A", "C", "B"}));

    ASSERT_TRUE(store->Put(t.table->Path(), "no json"));
    // Text that cannot be read makes the restore fail, but the layout restored before must stay,
    // and the table must not be left suspended.
    EXPECT_FALSE(t.table->RestoreState());
    EXPECT_EQ(t.Shown(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_FALSE(t.table->Suspended());
    App().SetSettings(nullptr);
}

TEST_F(TableLayoutTest, ATableOnAPathWithoutANameIsNeitherSavedNorRestored) {
    // Regression: the state of such a table was never written but was read back.
    auto store = Store();
    App().SetSettings(store.get());
    LayoutForm t(false);
    t.form.SetName("");
    const std::string path = t.table->Path();
    // With the form's name empty the path begins with a slash, which marks it as a path with a
    // missing name.
    ASSERT_TRUE(path.starts_with('/')) << path;
    ASSERT_TRUE(store->Put(
        path,
        R"({"SortColumnName":"","SortOrder":0,"ColumnDisplayOrder":["C","A","B"],"Columns":[]})"));
    // Skipping such a path counts as success; the order put into the store, C first, must have no
    // effect.
    ASSERT_TRUE(t.table->RestoreState());
    EXPECT_EQ(t.Shown(), (std::vector<std::string>{"A", "B", "C"}));
    // The entry planted above has to go first, or the check below could not tell it from one
    // written by SaveState.
    store->Remove(path);
    ASSERT_TRUE(t.table->SaveState());
    EXPECT_FALSE(store->Get(path).has_value());
    App().SetSettings(nullptr);
}

TEST_F(TableLayoutTest, GoneColumnsLiveNinetyDays) {
    auto store = Store();
    App().SetSettings(store.get());
    const data::Time start = data::Time::Date(2026, 1, 10, 12, 0);
    {
        // Within this block the current time is the fixed start, so the saved last-seen dates do
        // not depend on the day the test runs.
        data::ScopedClock clock([&] { return start; });
        LayoutForm t(false, {"A", "B", "Old"});
        ASSERT_TRUE(t.table->SaveState());
    }
    // The path is written out because the table that saved the entry no longer exists here.
    const std::string saved = store->Get("Main/clientComposite/table").value_or("");
    ASSERT_NE(saved.find("\"Old\""), std::string::npos) << saved;
    // One day on either side of the limit of ninety: after 89 days the entry of the missing column
    // is kept, after 91 it is dropped.
    for (auto [days, kept] : std::vector<std::pair<int, bool>>{{89, true}, {91, false}}) {
        // Each round saves over the entry, so the first saved text is put back before the next
        // one.
        ASSERT_TRUE(store->Put("Main/clientComposite/table", saved));
        // The init-capture gives the lambda its own copy of days, a structured binding. The clock
        // is set before the form is built, so restoring and saving both see the later day.
        data::ScopedClock clock([&, days = days] { return start.AddDate(0, 0, days); });
        LayoutForm t(false, {"A", "B"});
        ASSERT_TRUE(t.table->RestoreState());
        // The table no longer has the column Old, so its entry survives only if the restore
        // remembers it and the save writes it out again.
        ASSERT_TRUE(t.table->SaveState());
        EXPECT_EQ(store->Get(t.table->Path()).value_or("").find("\"Old\"") != std::string::npos,
                  kept)
            << days;
    }
    App().SetSettings(nullptr);
}

}  // namespace
}  // namespace gui
