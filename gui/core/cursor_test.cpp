// Stock cursors and the cursor a window shows.

#include "gui/graphics/cursor.h"

#include <memory>

#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

struct StockCase {
    const char* name;
    std::shared_ptr<Cursor> (*make)();
    const wchar_t* id;
};

const StockCase stockCases[] = {
    {"Wait", CursorWait, IDC_WAIT},
    {"SizeWE", CursorSizeWE, IDC_SIZEWE},
    {"SizeNS", CursorSizeNS, IDC_SIZENS},
};

TEST(CursorTest, StockCursorsAreTheSystemsSharedOnes) {
    for (const auto& c : stockCases) {
        SCOPED_TRACE(c.name);
        HCURSOR system = ::LoadCursorW(nullptr, c.id);
        ASSERT_NE(system, nullptr);
        auto cursor = c.make();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->Handle(), system);
        // The system owns the handle: disposing leaves it alive and usable, twice over.
        cursor->Dispose();
        cursor->Dispose();
        EXPECT_EQ(cursor->Handle(), system);
        EXPECT_EQ(::LoadCursorW(nullptr, c.id), system);
        EXPECT_EQ(c.make()->Handle(), system);
    }
}

class WindowCursorTest : public testing::NestedWindowsTest {
  protected:
    // What the window does when the mouse moves over its client area; the cursor it leaves set.
    static std::pair<LRESULT, HCURSOR> MouseOver(WindowBase& w) {
        ::SetCursor(nullptr);
        LRESULT result = w.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(w.Handle()),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return {result, ::GetCursor()};
    }
};

TEST_F(WindowCursorTest, WindowShowsItsCursorOrItsClassCursor) {
    HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_EQ(outer->Cursor(), nullptr);
    EXPECT_EQ(MouseOver(*outer).second, arrow);

    for (const auto& c : stockCases) {
        SCOPED_TRACE(c.name);
        auto cursor = c.make();
        outer->SetCursor(cursor);
        EXPECT_EQ(outer->Cursor(), cursor.get());
        auto [result, shown] = MouseOver(*outer);
        EXPECT_EQ(result, TRUE);
        EXPECT_EQ(shown, cursor->Handle());
    }

    outer->SetCursor(nullptr);
    EXPECT_EQ(outer->Cursor(), nullptr);
    EXPECT_EQ(MouseOver(*outer).second, arrow);
}

TEST_F(WindowCursorTest, ChildrenWithoutACursorShowTheirParents) {
    // A window with a cursor ends the search, so a child that shows none of its own does not put
    // its class cursor back over the parent's.
    auto wait = CursorWait();
    outer->SetCursor(wait);
    EXPECT_EQ(MouseOver(*inner).second, wait->Handle());
    // Its own cursor wins.
    auto sizeWE = CursorSizeWE();
    inner->SetCursor(sizeWE);
    EXPECT_EQ(MouseOver(*inner).second, sizeWE->Handle());
}

TEST_F(WindowCursorTest, CursorWithoutAHandleLeavesTheClassCursor) {
    outer->SetCursor(std::make_shared<StockCursor>(nullptr));
    EXPECT_EQ(MouseOver(*outer).second, ::LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace gui
