/*
 * Turns confirmed pairs into lists of deletes, then removes the files one at a time, testing each
 * pair against the disk just before its removal. SelectedDeletes and DeletesUnder record a path,
 * its twin and a row index. CarryOutDeletes must get the same rows the list was built from, since
 * it uses that index unchecked. The Done flag in the shared rows links the steps: a successful
 * removal sets it, and later lists then leave the row out.
 */
#include "kestrel/tools/core/TwinCheck.h"

#include <algorithm>

#include "data/FileOps.h"
#include "data/Strings.h"

namespace kestrel {

std::optional<std::string> KeepReason(std::string_view path, std::string_view twin,
                                      bool compareContent, DuplicateReader& reader) {
    if (!data::FileExists(twin)) return "the other file is gone: " + std::string(twin);
    // Identity is settled before content, because two names of one file match byte for byte
    // without there being a second copy.
    const auto oneFile = reader.SameFile(path, twin);
    if (!oneFile) return "it may be the other file itself: " + oneFile.error().Message();
    if (*oneFile) return "both paths are one file: " + std::string(twin);
    if (compareContent) {
        const auto same = data::SameFileContent(path, twin);
        // A compare that fails counts as a difference, so a file that cannot be read through
        // stays.
        if (!same || !*same) return "the other file differs now: " + std::string(twin);
    }
    return std::nullopt;
}

namespace {

// The first entry for a path wins, with its twin and row: originals of (A, B) and (A, C) give A
// once, checked against B.
void AddOnce(std::vector<TwinDelete>& deletes, TwinDelete item) {
    const bool known = std::any_of(deletes.begin(), deletes.end(),
                                   [&](const TwinDelete& d) { return d.path == item.path; });
    if (!known) deletes.push_back(std::move(item));
}

}  // namespace

std::vector<TwinDelete> SelectedDeletes(const FileConfirmations& rows,
                                        const std::vector<std::size_t>& selected, bool originals) {
    std::vector<TwinDelete> deletes;
    for (std::size_t index : selected) {
        if (index >= rows.size() || rows[index]->Done) continue;
        const FileConfirmation& row = *rows[index];
        AddOnce(deletes, originals ? TwinDelete{row.From, row.To, index}
                                   : TwinDelete{row.To, row.From, index});
    }
    return deletes;
}

std::vector<TwinDelete> DeletesUnder(const FileConfirmations& rows, std::string_view prefix) {
    std::vector<TwinDelete> deletes;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const FileConfirmation& row = *rows[index];
        if (!row.Done && LiesUnder(row.From, prefix)) AddOnce(deletes, {row.From, row.To, index});
    }
    return deletes;
}

std::vector<KeptFile> CarryOutDeletes(const FileConfirmations& rows,
                                      const std::vector<TwinDelete>& deletes, bool compareContent,
                                      DuplicateReader& reader, const RemoveFile& remove) {
    std::vector<KeptFile> kept;
    // Checks see the removals before them: with A against B and then B against A, A goes and B
    // stays.
    for (const TwinDelete& item : deletes) {
        if (rows[item.row]->Done) {
            kept.push_back({item.path, "its row is done"});
            continue;
        }
        if (auto reason = KeepReason(item.path, item.twin, compareContent, reader)) {
            kept.push_back({item.path, std::move(*reason)});
            continue;
        }
        // A failed removal leaves Done unset, so the row can be chosen again.
        if (auto removed = remove(item.path); !removed) {
            kept.push_back({item.path, removed.error().Message()});
            continue;
        }
        rows[item.row]->Done = true;
    }
    return kept;
}

std::string DeleteQuestion(std::string_view firstLine, const std::vector<std::string>& paths) {
    // The whole question keeps 40 lines: the first line, the empty one, 37 paths and "...".
    return std::string(firstLine) + "\n\n" + data::MaxLines(data::JoinLines(paths), "...", 38);
}

}  // namespace kestrel
