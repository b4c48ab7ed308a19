#include "kestrel/files/FileTableModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "gui/containers/boxlayout.h"
#include "gui/core/dpichild_test.h"
#include "gui/core/testing_test.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/DocumentActions.h"
#include "kestrel/files/FileNavigation.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

class FileTableTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        kestrelSettings().ViewDeleted = false;
        kestrelSettings().Units.KB1024 = true;
        kestrelSettings().LastUsed = {};
        ASSERT_TRUE(form.Create());
        ASSERT_TRUE(form.SetLayout(gui::BoxLayout::NewVBoxLayout()));
        model = std::make_shared<FileTableModel>(area.Context(), selection);
        if (withActions)
            actions = std::make_unique<DocumentActions>(area.Context(), FileData(), selection,
                                                        *model, books);
        auto made = NewFileTableView(*form.ClientComposite(), model, actions.get());
        ASSERT_TRUE(made) << made.error().Message();
        view = *made;
        ASSERT_TRUE(form.SetBoundsPixels({40, 40, 760, 360}));
    }
    void TearDown() override {
        form.Dispose();
        kestrelSettings().ViewDeleted = false;
        GuiTest::TearDown();
    }
    data::Dir* Dir() { return FileTree().GetByName(temp.text); }
    std::string Cell(int row, int col) {
        data::Value value = model->Value(row, col);
        const std::string* text = value.If<std::string>();
        return text ? *text : std::string();
    }
    int Row(std::string_view id) {
        for (int row = 0; row < model->RowCount(); ++row)
            if (model->FileAt(row)->ID == id) return row;
        return -1;
    }
    gui::Color TextColor(int row, int col) {
        gui::CellStyle style;
        style.prepare(row, col, {}, nullptr);
        style.TextColor = gui::RGB(1, 2, 3);
        model->StyleCell(style);
        return style.TextColor;
    }

    data::testing_support::TempFolder temp;
    gui::FormBase form;
    PlainFileSelection selection;
    TestAreaContext area{kestrelSettings(), FileTree()};
    std::shared_ptr<FileTableModel> model;
    gui::TableView* view = nullptr;
    // The table with the document commands (their menu, keys and activation), as the panes have it.
    bool withActions = false;
    RecordingBooks books;
    std::unique_ptr<DocumentActions> actions;
};

TEST_F(FileTableTest, TheBooksFileAndStampedNamesShowAsTheProgramNamesThem) {
    temp.Write("Accounting.Bookings.kst", "{}");
    temp.Write("2024-03-01 09.15.00 scan.pdf", "%PDF");
    model->SetDir(Dir());
    ASSERT_EQ(model->RowCount(), 2);
    const int books = Row("Accounting");
    ASSERT_GE(books, 0);
    EXPECT_EQ(Cell(books, 5), "DataBase");
    EXPECT_EQ(TextColor(books, 0), gui::RGB(0, 100, 0));
    const int scan = Row("2024-03-01 09.15.00 scan");
    ASSERT_GE(scan, 0);
    EXPECT_EQ(Cell(scan, 0), "2024-03-01 09:15:00 scan");
    EXPECT_EQ(Cell(scan, 1), "pdf");
    EXPECT_EQ(Cell(scan, 2), "4   ");
}

TEST_F(FileTableTest, AVanishedFileShownWithTheDeletedOnesIsRed) {
    kestrelSettings().ViewDeleted = true;
    temp.Write("gone.txt", "x");
    temp.Write("kept.txt", "x");
    model->SetDir(Dir());
    ASSERT_EQ(model->RowCount(), 2);
    std::filesystem::remove(temp.Fs("gone.txt"));
    (void)Dir()->Refresh(0);
    model->SetDir(Dir());
    ASSERT_EQ(model->RowCount(), 2);
    EXPECT_EQ(TextColor(Row("gone"), 0), gui::RGB(200, 0, 0));
    EXPECT_NE(TextColor(Row("kept"), 0), gui::RGB(200, 0, 0));
    kestrelSettings().ViewDeleted = false;
    model->SetDir(Dir());
    EXPECT_EQ(model->RowCount(), 1);
}

TEST_F(FileTableTest, EachColumnSortsStablyAndTheCurrentFileStaysCurrent) {
    temp.Write("b.txt", "123456");
    temp.Write("a.txt", "1");
    temp.Write("c.pdf", "12");
    temp.Write("file10.doc", "1234");
    temp.Write("file9.doc", "1234");
    model->SetDir(Dir());
    ASSERT_EQ(model->RowCount(), 5);
    ASSERT_TRUE(view->SetCurrentIndex(Row("c")));
    ASSERT_EQ(selection.DataFile()->ID, "c");
    struct Case {
        int column;
        data::SortOrder order;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {0, data::SortAscending, {"a", "b", "c", "file9", "file10"}},
        {0, data::SortDescending, {"file10", "file9", "c", "b", "a"}},
        {1, data::SortAscending, {"file9", "file10", "c", "a", "b"}},
        {2, data::SortAscending, {"a", "c", "file9", "file10", "b"}},
        {2, data::SortDescending, {"b", "file10", "file9", "c", "a"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(model->Sort(c.column, c.order));
        std::vector<std::string> ids;
        for (data::File* file : model->Files())
            ids.push_back(file->ID.Str());
        EXPECT_EQ(ids, c.ids) << c.column << "/" << int(c.order);
        EXPECT_EQ(model->FileAt(view->CurrentIndex())->ID, "c") << c.column;
        EXPECT_EQ(selection.DataFile()->ID, "c");
        EXPECT_EQ(model->SortedColumn(), c.column);
    }
}

TEST_F(FileTableTest, InAMailMessageFolderTheHtmlTextBecomesCurrent) {
    temp.Write("email.txt", "text");
    temp.Write("email.html", "<p>text</p>");
    temp.Write("attachment.pdf", "%PDF");
    model->isMail = [](const data::Dir&) { return true; };
    model->SetDir(Dir());
    ASSERT_NE(selection.DataFile(), nullptr);
    EXPECT_EQ(selection.DataFile()->IDE(), "email.html");
}

TEST_F(FileTableTest, OutsideMailTheLastUsedFileBecomesCurrent) {
    temp.Write("one.txt", "1");
    temp.Write("two.txt", "2");
    kestrelSettings().LastUsed.FileID = "two";
    kestrelSettings().LastUsed.FileExt = "txt";
    model->SetDir(Dir());
    ASSERT_NE(selection.DataFile(), nullptr);
    EXPECT_EQ(selection.DataFile()->ID, "two");
    EXPECT_FALSE(model->SetFile(nullptr));
}

TEST_F(FileTableTest, TheFolderNeedsDisplayOnlyAfterItChanged) {
    temp.Write("one.txt", "1");
    EXPECT_TRUE(model->NeedsDisplay(Dir()));
    model->SetDir(Dir());
    (void)Dir()->HasChanged(0);
    // Regression: a folder time kept in whole seconds lay before the moment of display when the
    // folder changed in the same second, and the change was never shown. A file made after the
    // display changes the folder's time, in whatever unit the file system keeps it.
    temp.Write("two.txt", "2");
    EXPECT_TRUE(model->NeedsDisplay(Dir()));
    model->SetDir(nullptr);
    EXPECT_EQ(model->RowCount(), 0);
}

TEST_F(FileTableTest, TheMonitorShowsTheCurrentFolderAgainAfterItChanged) {
    temp.Write("one.txt", "1");
    data::Dir* dir = Dir();
    // The monitor's own thread waits longer than the test; the test looks itself.
    DataDirMonitor monitor(
        *model, [dir] { return dir; }, std::chrono::hours(1));
    EXPECT_TRUE(monitor.Check());
    EXPECT_EQ(model->Dir(), dir);
    EXPECT_EQ(model->RowCount(), 1);
    temp.Write("two.txt", "2");
    EXPECT_TRUE(monitor.Check());
}

// Measurements (run with --gtest_also_run_disabled_tests): a folder of 100,000 files shown until
// the table has painted, against a rescan of the folder alone; and one page scrolled and painted.
TEST_F(FileTableTest, DISABLED_BenchShowAndScroll100000Files) {
    // Files made by Wine one by one take minutes: a folder made beforehand (from the host) can
    // be named in KESTREL_BENCH_FOLDER.
    constexpr int kFiles = 100000;
    std::string folder = temp.text;
    if (const char* given = std::getenv("KESTREL_BENCH_FOLDER")) {
        folder = given;
    } else {
        for (int i = 0; i < kFiles; ++i)
            temp.Write("file " + std::to_string(i) + (i % 3 ? ".txt" : ".pdf"));
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    data::Dir* dir = FileTree().GetByName(folder);
    ASSERT_NE(dir, nullptr);
    form.Show();
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        (void)dir->Refresh(0);
        const double rescan = ms(Clock::now() - start);
        // Older than the 10 ms after which showing the folder lists it again.
        ::Sleep(20);
        start = Clock::now();
        model->SetDir(dir);
        ::UpdateWindow(view->NormalListView());
        const double shown = ms(Clock::now() - start);
        std::printf("rescan %.0f ms, shown and painted %.0f ms (%.2fx)\n", rescan, shown,
                    shown / rescan);
    }
    ASSERT_EQ(model->RowCount(), kFiles);
    const int page = view->RowsPerPage();
    RECT item{LVIR_BOUNDS};
    ::SendMessageW(view->NormalListView(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const int frames = 50;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        ::SendMessageW(view->NormalListView(), LVM_SCROLL, 0, page * (item.bottom - item.top));
        ::UpdateWindow(view->NormalListView());
    }
    std::printf("scroll one page (%d rows): %.2f ms a frame\n", page,
                ms(Clock::now() - start) / frames);
}

// Where the columns of the normal part stand against its client width, in display order.
struct ColumnsInView {
    int client = 0;             // the client width, without the vertical scroll bar
    std::vector<RECT> headers;  // each column's header rectangle, in display order
    bool horizontalBar = false;
    bool verticalBar = false;
};

ColumnsInView MeasureColumns(gui::TableView& view) {
    ColumnsInView seen;
    HWND part = view.NormalListView();
    RECT client{};
    ::GetClientRect(part, &client);
    seen.client = client.right;
    const LONG style = ::GetWindowLongW(part, GWL_STYLE);
    seen.horizontalBar = (style & WS_HSCROLL) != 0;
    seen.verticalBar = (style & WS_VSCROLL) != 0;
    HWND header = reinterpret_cast<HWND>(::SendMessageW(part, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int position = 0; position < count; ++position) {
        const int item = static_cast<int>(::SendMessageW(header, HDM_ORDERTOINDEX, position, 0));
        RECT r{};
        ::SendMessageW(header, HDM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        seen.headers.push_back(r);
    }
    return seen;
}

// Regression: the six columns (200, 50, 80, 100, 100, 100) stood at their widths in a pane of
// about 340 pixels, so the Size column ran under the vertical scroll bar. The name column now
// takes what the whole columns in view leave: they end exactly at the edge beside the scroll bar,
// the ones that do not fit lie wholly beyond it; a pane wide enough for all shows no horizontal
// bar, with or without rows.
// `show` lists no file (false) or a folder of 40 (true).
void ExpectColumnsEndAtTheEdge(gui::FormBase& form, gui::TableView& view,
                               const std::function<void(bool)>& show) {
    struct Case {
        int width;  // the form's client width, 1/96 inch
        bool files;
        bool allFit;
    };
    const Case cases[] = {
        {360, false, false}, {360, true, false}, {1000, false, true}, {1000, true, true}};
    for (const Case& c : cases) {
        show(c.files);
        ASSERT_TRUE(form.SetClientSizePixels({view.IntFrom96DPI(c.width), view.IntFrom96DPI(300)}));
        form.Show();
        gui::testing::PumpMessagesFor(200);
        ::UpdateWindow(view.NormalListView());
        gui::testing::PumpMessagesFor(50);
        const ColumnsInView seen = MeasureColumns(view);
        const std::string where = std::to_string(c.width) + " wide, " + (c.files ? "40" : "no") +
                                  " files at " + std::to_string(view.DPI()) + " DPI";
        ASSERT_EQ(seen.headers.size(), 6u) << where;
        EXPECT_EQ(seen.verticalBar, c.files) << where;
        bool endsAtTheEdge = false;
        for (const RECT& r : seen.headers) {
            EXPECT_TRUE(r.right <= seen.client || r.left >= seen.client)
                << where << ": a column crosses the edge at " << seen.client << " (" << r.left
                << ".." << r.right << ")";
            endsAtTheEdge = endsAtTheEdge || r.right == seen.client;
        }
        EXPECT_TRUE(endsAtTheEdge) << where;
        // Name, Type and Size always stand in view whole.
        EXPECT_LE(seen.headers[2].right, seen.client) << where;
        EXPECT_GE(seen.headers[0].right - seen.headers[0].left, view.IntFrom96DPI(100)) << where;
        EXPECT_EQ(seen.horizontalBar, !c.allFit) << where;
        if (c.allFit) {
            EXPECT_EQ(seen.headers.back().right, seen.client) << where;
        }
    }
}

class FileTableFitTest : public FileTableTest {
  protected:
    void Check() {
        for (int i = 0; i < 40; ++i)
            temp.Write("file " + std::to_string(i) + ".txt", "x");
        ExpectColumnsEndAtTheEdge(form, *view,
                                  [this](bool files) { model->SetDir(files ? Dir() : nullptr); });
    }
};

TEST_F(FileTableFitTest, TheColumnsInViewEndAtTheEdgeBesideTheScrollBar) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    Check();
}

// Runs in the child process only, at 144 DPI.
TEST_F(FileTableFitTest, ColumnsAtTheEdgeDpiChild) {
    if (!gui::testing::InDpiChild()) GTEST_SKIP() << "child only";
    gui::testing::TellDpiChildStarted();
    ASSERT_EQ(form.DPI(), 144);
    Check();
}

TEST_F(FileTableFitTest, TheColumnsInViewEndAtTheEdgeBesideTheScrollBarAt144Dpi) {
    if (gui::testing::InDpiChild()) GTEST_SKIP() << "parent only";
    gui::testing::ExpectPassesAt144Dpi(L"FileTableFitTest.ColumnsAtTheEdgeDpiChild");
}

// A look-only test: the file table in a pane as narrow as the main window gives it at first.
TEST_F(FileTableFitTest, LookAtTheFileTableInANarrowPane) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    for (int i = 0; i < 40; ++i)
        temp.Write(
            "2024-03-" + std::to_string(10 + i % 20) + " invoice " + std::to_string(i) + ".pdf",
            std::string(1000 * i, 'x'));
    model->SetDir(Dir());
    ASSERT_TRUE(form.SetClientSizePixels({view->IntFrom96DPI(360), view->IntFrom96DPI(300)}));
    form.Show();
    gui::testing::KeepUpForLooking();
}

class FileTableMenuTest : public FileTableTest {
  protected:
    FileTableMenuTest() { withActions = true; }
};

// A look-only test: the file table with its colours, for a screenshot.
TEST_F(FileTableMenuTest, LookAtTheFileTable) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    kestrelSettings().ViewDeleted = true;
    temp.Write("Accounting.Bookings.kst", "{}");
    temp.Write("2024-03-01 09.15.00 scan.pdf", std::string(20000, 'x'));
    temp.Write("2023-12-24 18.00.00 Invoice 12.pdf", std::string(3000000, 'x'));
    temp.Write("notes.txt", "notes");
    temp.Write("gone.txt", "x");
    temp.Write(".hidden.txt", "x");
    temp.Write("holiday.jpg", "not really a photo");
    model->SetDir(Dir());
    std::filesystem::remove(temp.Fs("gone.txt"));
    (void)Dir()->Refresh(0);
    model->SetDir(Dir());
    (void)view->SetCurrentIndex(Row("notes"));
    form.Show();
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
