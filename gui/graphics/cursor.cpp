/*
 * Wraps three stock system cursors, with a new wrapper on each call around whatever handle
 * LoadCursorW returns, null included.
 */
#include "gui/graphics/cursor.h"

namespace gui {

namespace {

std::shared_ptr<Cursor> stockCursor(const wchar_t* id) {
    return std::make_shared<StockCursor>(::LoadCursorW(nullptr, id));
}

}  // namespace

std::shared_ptr<Cursor> CursorWait() {
    return stockCursor(IDC_WAIT);
}

std::shared_ptr<Cursor> CursorSizeWE() {
    return stockCursor(IDC_SIZEWE);
}

std::shared_ptr<Cursor> CursorSizeNS() {
    return stockCursor(IDC_SIZENS);
}

}  // namespace gui
