#pragma once
// What "Manage Duplicates" decides without a window: the list of search folders (kept in the
// settings record, edited in place), the texts the search shows, speaks and asks, and the rows
// the OK step of its check list deletes. GUI thread only, except the texts, which any task may
// make.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Dir.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/tools/core/TwinCheck.h"

namespace kestrel {

class DuplicatesEditor {
  public:
    // `settings` outlives the editor.
    explicit DuplicatesEditor(DuplicateSettings& settings) : settings_(settings) {}

    int RowCount() const { return static_cast<int>(settings_.SearchDirs.size()); }
    // The folder of a row in column 0; empty elsewhere.
    std::string Cell(int row, int column) const;

    // Appends a folder unless the answer is blank or the list holds exactly that text already.
    bool Add(std::string_view answer);
    // Replaces a row's folder with the answer as typed; false for a blank answer or no row.
    bool Edit(int row, std::string_view answer);
    // The question before a row goes; none outside the list.
    std::optional<std::string> DeleteQuestion(int row) const;
    // Removes the first entry equal to the row's folder; false outside the list.
    bool Delete(int row);

    DuplicateOptions Options() const;
    bool DeleteEnabled() const { return settings_.EnableDeleteFiles; }
    const DuplicateSettings& Settings() const { return settings_; }
    DuplicateSettings& Settings() { return settings_; }

  private:
    DuplicateSettings& settings_;
};

// The note of a search folder that does not exist.
std::string MissingDirNote(std::string_view path);
// The note of a search without an option.
inline constexpr const char* kNoOptionNote = "Must check name or content or both (select option)";
inline constexpr const char* kNoPairsNote = "No duplicate files found";

// What the checking says it does first; none without an option.
std::optional<std::string> CheckingSpeech(const DuplicateOptions& options);

// The status line: "Searching: 2 dirs | 5 files | 5 (100%) checked | 2 (40%) duplicates".
struct DuplicateCounts {
    std::int64_t dirs = 0, files = 0, done = 0, pairs = 0;
};
std::string DuplicateStatusText(const DuplicateCounts& counts);

// What is spoken when pairs were found: their number, whether the search was cut short, and
// whether deleting is on.
std::vector<std::string> FoundSpeech(std::size_t pairs, bool unfinished, bool deleteEnabled);
std::string DeleteStateSpeech(bool deleteEnabled);

// The question before a pair found by name alone is deleted though its files differ.
std::string NotIdenticalQuestion(const FileConfirmation& row);

// The duplicates of the ticked rows that are not done, each path once with the original as the
// file that must still hold its bytes. `proceed` decides on a row first (by name alone the files
// may differ and the user is asked); a row it refuses is skipped.
std::vector<TwinDelete> TickedDeletes(const FileConfirmations& rows,
                                      const std::function<bool(const FileConfirmation&)>& proceed);

// Deletes a file as every delete of the finder does: only the mirror's record with that very
// path (the lookup falls back to a folder above when the file's folder is gone), for good.
RemoveFile MirrorRemover(data::DirTree& tree);

// The note naming the files a delete kept; empty when none was.
std::string KeptNote(const std::vector<KeptFile>& kept);

}  // namespace kestrel
