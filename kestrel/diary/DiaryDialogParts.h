#pragma once
// What the diary's two dialogs share: their caption cells.

#include <string>

#include "gui/declarative/widgets.h"

namespace kestrel {

// A caption in the first column of the row; `top` puts it at the cell's top left, beside a tall
// field.
gui::decl::Widget DiaryCaption(std::string text, int row, bool top = false);

}  // namespace kestrel
