#include "kestrel/files/core/FileTableSort.h"

#include "data/Strings.h"

namespace kestrel {

namespace {

int Compare(const std::string& a, const std::string& b) {
    return data::StringCompare(a, b, true);
}

// The text first, then the name. Texts that compare equal go to the name even when their bytes
// differ ("pdf" and "PDF"); a tie-break on exact equality would make the order inconsistent.
bool ThenByName(const std::string& a, const std::string& b, const FileSortKey& x,
                const FileSortKey& y) {
    // Equal bytes compare equal: the common case of many files of one type skips the text order.
    if (a != b)
        if (int c = Compare(a, b); c != 0) return c < 0;
    return Compare(x.ID, y.ID) < 0;
}

}  // namespace

bool FileKeyLess(FileColumn column, const FileSortKey& a, const FileSortKey& b) {
    switch (column) {
        case FileColumn::Name:
            return Compare(a.ID, b.ID) < 0;
        case FileColumn::Type:
            return ThenByName(a.ext, b.ext, a, b);
        case FileColumn::Size:
            if (a.size != b.size) return a.size < b.size;
            return Compare(a.ID, b.ID) < 0;
        case FileColumn::Date:
            return a.date < b.date;
        case FileColumn::Label:
            return ThenByName(a.label, b.label, a, b);
        case FileColumn::Description:
            return ThenByName(a.title, b.title, a, b);
    }
    return false;
}

}  // namespace kestrel
