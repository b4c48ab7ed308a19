/*
 * Gives the cells of the document type table by column number, sorts the list by such a column and
 * drops entries that still look as a scan leaves them. Cells and comparisons use the same column
 * numbers, so a new column has to be added to both switches.
 */
#include "kestrel/files/core/DocumentTypeTable.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel {

std::string ExeName(std::string_view exe) {
    return data::SplitPath(exe).Name;
}

data::Value DocumentTypeCell(const DocumentType& type, int column) {
    switch (column) {
        case 0:
            return type.ID;
        case 1:
            return type.Title;
        case 2:
            return type.ViewIntern;
        case 3:
            return type.ViewExtern;
        case 4:
            return type.Ignore;
        case 5:
            return type.Strict;
        case 6:
            return ExeName(type.Exe);
        default:
            return {};
    }
}

namespace {

// Negative, zero or positive as a comes before, with or after b in ascending order.
int CompareColumn(const DocumentType& a, const DocumentType& b, int column) {
    // An unset flag comes before a set one in ascending order: false against true gives -1.
    const auto flags = [](bool x, bool y) { return int(x) - int(y); };
    switch (column) {
        case 0:
            return data::StringCompare(a.ID, b.ID, true);
        case 1:
            return data::StringCompare(a.Title, b.Title, true);
        case 2:
            return flags(a.ViewIntern, b.ViewIntern);
        case 3:
            return flags(a.ViewExtern, b.ViewExtern);
        case 4:
            return flags(a.Ignore, b.Ignore);
        case 5:
            return flags(a.Strict, b.Strict);
        case 6:
            // Compares what the cell shows, so programs of the same name in different folders
            // count as equal.
            return data::StringCompare(ExeName(a.Exe), ExeName(b.Exe), true);
        default:
            return 0;
    }
}

}  // namespace

void SortDocumentTypes(DocumentTypes& list, int column, data::SortOrder order) {
    const bool ascending = order == data::SortAscending;
    std::stable_sort(list.begin(), list.end(), [&](const DocumentType& a, const DocumentType& b) {
        // Descending order swaps the arguments instead of negating the result. Equal entries then
        // still compare as not less, which the sort requires, and keep their earlier order both
        // ways.
        return ascending ? CompareColumn(a, b, column) < 0 : CompareColumn(b, a, column) < 0;
    });
}

// The ID, the program and the strict flag are not looked at, so an entry that differs only in
// those still counts as scanned.
bool IsAsScanned(const DocumentType& type) {
    return type.Title.empty() && !type.ViewIntern && type.ViewExtern && !type.Ignore;
}

void CleanupDocumentTypes(DocumentTypes& list) {
    // The entries that stay keep their order.
    list.erase(std::remove_if(list.begin(), list.end(), IsAsScanned), list.end());
}

}  // namespace kestrel
