/*
 * Ticks, unticks and removes rows of a confirmation list by folder, file type or selection. A
 * folder named by the user first goes through ConfirmationDirPrefix; RowLiesUnder then tests a
 * row's paths against that prefix for both ticking and filtering. Rows are shared pointers, so a
 * changed tick is seen through each list that holds the row, while a removal shortens only the
 * list passed in.
 */
#include "kestrel/files/core/FileConfirmation.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Utf.h"

namespace kestrel {

std::string ConfirmationSourceText(const FileConfirmations& rows, std::size_t row) {
    if (row >= rows.size()) return {};
    // Only the row directly above counts, so a source that returns after another one is written
    // out again.
    if (row > 0 && rows[row]->From == rows[row - 1]->From) return " + ";
    return rows[row]->From;
}

std::string ConfirmationDirPrefix(std::string_view answer) {
    std::string prefix(answer);
    // The empty case is tested first because back() needs at least one character.
    if (prefix.empty() || (prefix.back() != '\\' && prefix.back() != '/')) prefix += '\\';
    return prefix;
}

// Compares character by character, with any separator matching any other. The two positions
// advance separately, since a letter and its other case can differ in their number of UTF-8 bytes.
bool LiesUnder(std::string_view path, std::string_view prefix) {
    std::size_t p = 0, q = 0;
    while (q < prefix.size()) {
        if (p >= path.size()) return false;
        const char32_t a = data::DecodeUtf8(path, p), b = data::DecodeUtf8(prefix, q);
        const bool separators = (a == '\\' || a == '/') && (b == '\\' || b == '/');
        if (!separators && data::SimpleFold(a) != data::SimpleFold(b)) return false;
    }
    return true;
}

bool RowLiesUnder(const FileConfirmation& row, std::string_view prefix) {
    return LiesUnder(row.From, prefix) || (!row.To.empty() && LiesUnder(row.To, prefix));
}

std::vector<std::size_t> TickRowsUnder(const FileConfirmations& rows, std::string_view prefix) {
    std::vector<std::size_t> ticked;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (RowLiesUnder(*rows[i], prefix)) {
            rows[i]->Confirmed = true;
            ticked.push_back(i);
        }
    return ticked;
}

namespace {

template <class Keep>
void KeepRows(FileConfirmations& rows, Keep keep) {
    std::erase_if(rows, [&](const auto& row) {
        if (keep(*row)) return false;
        // The caller's list still points to this row, so clearing the tick is what makes the
        // removal known there.
        row->Confirmed = false;
        return true;
    });
}

}  // namespace

void FilterRowsUnder(FileConfirmations& rows, std::string_view prefix, bool keepUnder) {
    KeepRows(rows,
             [&](const FileConfirmation& row) { return RowLiesUnder(row, prefix) == keepUnder; });
}

std::string ConfirmationFileType(const FileConfirmation& row) {
    return data::SplitPath(row.From).Extension;
}

// The type must have the form ConfirmationFileType returns, lower case and without a dot, as
// "jpg".
void FilterRowsByType(FileConfirmations& rows, std::string_view type, bool keepType) {
    KeepRows(rows, [&](const FileConfirmation& row) {
        return (ConfirmationFileType(row) == type) == keepType;
    });
}

void TickAll(const FileConfirmations& rows) {
    for (const auto& row : rows)
        row->Confirmed = true;
}
void TickNone(const FileConfirmations& rows) {
    for (const auto& row : rows)
        row->Confirmed = false;
}
void TickInvert(const FileConfirmations& rows) {
    for (const auto& row : rows)
        row->Confirmed = !row->Confirmed;
}

std::vector<std::size_t> CopyTickToSelection(const FileConfirmations& rows,
                                             const std::vector<std::size_t>& selected,
                                             std::size_t current) {
    if (selected.empty() || current >= rows.size()) return {};
    const bool tick = rows[current]->Confirmed;
    std::vector<std::size_t> changed;
    // Indices beyond the list are skipped and not reported; the current row need not be among the
    // selected ones.
    for (auto row : selected)
        if (row < rows.size()) {
            rows[row]->Confirmed = tick;
            changed.push_back(row);
        }
    return changed;
}

std::vector<std::string> CurrentDirNames(const std::vector<std::string>& sourceChain,
                                         const std::vector<std::string>& targetChain,
                                         bool overlapping) {
    std::vector<std::string> names;
    auto contains = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // The check against names keeps each folder once, even when both chains hold it. Names are
    // compared exactly, letter case included.
    auto add = [&](const std::vector<std::string>& chain, const std::vector<std::string>& other) {
        for (const auto& dir : chain)
            if ((overlapping || !contains(other, dir)) && !contains(names, dir))
                names.push_back(dir);
    };
    add(sourceChain, targetChain);
    add(targetChain, sourceChain);
    return names;
}

}  // namespace kestrel
