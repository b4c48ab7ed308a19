#pragma once
// List-view helpers: the selected items of a list-view control and their first-column texts.

#include <windows.h>

#include <string>
#include <vector>

namespace win {

std::vector<int> ListViewSelectedItems(HWND listView);
std::vector<std::string> ListViewSelectedItemNames(HWND listView);
// The first-column text of an item, at most 255 characters.
std::string ListViewItemName(HWND listView, int index);

}  // namespace win
