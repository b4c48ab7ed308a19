#pragma once
// The columns of the books' tables as their screens describe them: one look a column, in the
// order their editors number them.

#include <span>
#include <vector>

#include "gui/declarative/itemviews.h"

namespace kestrel {

struct ColumnLook {
    const char* name;
    const char* title;
    int width;  // 0: the table's own
    gui::Alignment1D alignment = gui::AlignDefault;
};

// The table view's columns; each column's data member is its name.
inline std::vector<gui::decl::TableViewColumn> TableColumns(std::span<const ColumnLook> looks) {
    std::vector<gui::decl::TableViewColumn> columns;
    for (const ColumnLook& look : looks) {
        columns.push_back({.Name = look.name,
                           .DataMember = look.name,
                           .Title = look.title,
                           .Alignment = look.alignment,
                           .Width = look.width});
    }
    return columns;
}

}  // namespace kestrel
