/*
 * Reads a list view's selection and item texts by sending it messages; the names are fetched index
 * by index from the selected items, so both lists run in the same order.
 */
#include "win/comctl32.h"

#include <commctrl.h>

#include "win/user32.h"
#include "win/win.h"

namespace win {

std::vector<int> ListViewSelectedItems(HWND listView) {
    auto count = static_cast<int>(win::SendMessage(listView, LVM_GETSELECTEDCOUNT, 0, 0));
    std::vector<int> result;
    result.reserve(count > 0 ? count : 0);
    // -1 starts the search before the first item; each later search begins after the index just
    // found, so the indexes ascend.
    int index = -1;
    for (int i = 0; i < count; ++i) {
        index = static_cast<int>(
            win::SendMessage(listView, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED));
        result.push_back(index);
    }
    return result;
}

std::vector<std::string> ListViewSelectedItemNames(HWND listView) {
    std::vector<std::string> names;
    for (int index : ListViewSelectedItems(listView))
        names.push_back(ListViewItemName(listView, index));
    return names;
}

std::string ListViewItemName(HWND listView, int index) {
    wchar_t buffer[256] = {};
    // The braces leave iSubItem at 0, which selects the first column.
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 256;
    auto n = static_cast<size_t>(win::SendMessage(
        listView, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    // The reply is the length of the text copied; the cap of 255 keeps the view inside the buffer.
    std::wstring_view text(buffer, n < 256 ? n : 255);
    // Without a null in the view, find gives npos and substr keeps the whole text.
    return Narrow(text.substr(0, text.find(L'\0')));
}

}  // namespace win
