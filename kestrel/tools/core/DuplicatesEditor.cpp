/*
 * Edits the list of search folders directly in the settings record and makes the texts and delete
 * lists of the duplicate search. Rows are checked against the list before they are used, so a
 * stale or negative row gives an empty answer or false instead of an access outside it. The free
 * functions keep no state: options, counts and rows go in, and texts or deletes come out. For a
 * delete, TickedDeletes picks the paths, MirrorRemover supplies the function that removes one, and
 * KeptNote reports those that stayed.
 */
#include "kestrel/tools/core/DuplicatesEditor.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"

namespace kestrel {

namespace {

std::int64_t Percent(std::int64_t part, std::int64_t whole) {
    // Multiplying first keeps the digits that integer division would drop: 2 of 3 gives 200 / 3 =
    // 66, while 2 / 3 * 100 would give 0.
    return whole > 0 ? part * 100 / whole : 0;
}

}  // namespace

std::string DuplicatesEditor::Cell(int row, int column) const {
    if (column != 0 || row < 0 || row >= RowCount()) return {};
    return settings_.SearchDirs[static_cast<std::size_t>(row)];
}

bool DuplicatesEditor::Add(std::string_view answer) {
    if (data::IsBlank(answer)) return false;
    auto& dirs = settings_.SearchDirs;
    // The comparison is exact, so the same folder in other letter case counts as a new entry.
    if (std::find(dirs.begin(), dirs.end(), answer) != dirs.end()) return false;
    dirs.push_back(std::string(answer));
    return true;
}

bool DuplicatesEditor::Edit(int row, std::string_view answer) {
    if (row < 0 || row >= RowCount() || data::IsBlank(answer)) return false;
    // Repeats are not looked for here, so an edit can leave two equal entries in the list.
    settings_.SearchDirs[static_cast<std::size_t>(row)] = std::string(answer);
    return true;
}

std::optional<std::string> DuplicatesEditor::DeleteQuestion(int row) const {
    if (row < 0 || row >= RowCount()) return std::nullopt;
    return "Do not search in directory: " + Cell(row, 0);
}

bool DuplicatesEditor::Delete(int row) {
    if (row < 0 || row >= RowCount()) return false;
    auto& dirs = settings_.SearchDirs;
    const std::string path = Cell(row, 0);
    // The search can't come back empty-handed, because the row itself holds this text. With equal
    // entries an earlier one goes, which leaves the same list.
    dirs.erase(std::find(dirs.begin(), dirs.end(), path));
    return true;
}

DuplicateOptions DuplicatesEditor::Options() const {
    return {.byName = settings_.SearchByName, .byContent = settings_.SearchByContent};
}

std::string MissingDirNote(std::string_view path) {
    return data::JoinWords({"Directory", std::string(path), "does not exist"});
}

std::optional<std::string> CheckingSpeech(const DuplicateOptions& options) {
    if (options.byName)
        return options.byContent ? "Checking files by name and by content"
                                 : "Checking files by name";
    if (options.byContent) return "Checking files by content.";
    return std::nullopt;
}

std::string DuplicateStatusText(const DuplicateCounts& counts) {
    // The two percentages have different bases: checked files are measured against all files,
    // pairs against the files checked so far.
    return "Searching: " + std::to_string(counts.dirs) + " dirs | " + std::to_string(counts.files) +
           " files | " + std::to_string(counts.done) + " (" +
           std::to_string(Percent(counts.done, counts.files)) + "%) checked | " +
           std::to_string(counts.pairs) + " (" +
           std::to_string(Percent(counts.pairs, counts.done)) + "%) duplicates";
}

std::string DeleteStateSpeech(bool deleteEnabled) {
    return std::string("Deleting files is ") + (deleteEnabled ? "enabled" : "disabled");
}

std::vector<std::string> FoundSpeech(std::size_t pairs, bool unfinished, bool deleteEnabled) {
    std::vector<std::string> speech{std::to_string(pairs) + " duplicate files found"};
    if (unfinished) speech.push_back("Search was not finished");
    speech.push_back(DeleteStateSpeech(deleteEnabled));
    return speech;
}

std::string NotIdenticalQuestion(const FileConfirmation& row) {
    // The order of the paths matters: the question speaks of the second file as the one to go, and
    // that is To.
    return data::JoinLines(
        {"!These files are not identical! Proceed with delete of second file "
         "(and keep first file)",
         row.From, row.To});
}

std::vector<TwinDelete> TickedDeletes(const FileConfirmations& rows,
                                      const std::function<bool(const FileConfirmation&)>& proceed) {
    std::vector<TwinDelete> deletes;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const FileConfirmation& row = *rows[index];
        // The user is asked last, so no question appears for a row that is unticked or done. An
        // empty `proceed` accepts the row.
        if (!row.Confirmed || row.Done || (proceed && !proceed(row))) continue;
        const bool known = std::any_of(deletes.begin(), deletes.end(),
                                       [&](const TwinDelete& d) { return d.path == row.To; });
        // With the rows (A, B) and (D, B), B is listed once, with A as its twin and the index of
        // the first row. A refused row adds nothing, so a later row may still bring the same path.
        if (!known) deletes.push_back({row.To, row.From, index});
    }
    return deletes;
}

RemoveFile MirrorRemover(data::DirTree& tree) {
    // The tree is captured by reference and must outlive the returned function.
    return [&tree](std::string_view path) -> data::Status {
        data::File* file = tree.FindFile(path, false);
        // The match is exact, letter case included; a record under any other path is refused and
        // stays untouched.
        if (file == nullptr || file->Title.View() != path)
            return data::Fail("not in the file list: ", path);
        return file->Delete();
    };
}

std::string KeptNote(const std::vector<KeptFile>& kept) {
    // Without this the heading would stand alone above no files.
    if (kept.empty()) return {};
    std::vector<std::string> lines{"These files were kept:"};
    for (const KeptFile& file : kept)
        lines.push_back(file.path + " (" + file.reason + ")");
    return data::MaxLines(data::JoinLines(lines), "...", 40);
}

}  // namespace kestrel
