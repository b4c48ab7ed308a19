#pragma once
// The last look before a file tool deletes a file because another one holds the same bytes: the
// other file (its twin) must still exist, must be known to be a different file and, where content
// made the pair, must still match in full. Otherwise the file stays and the reason is given.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/files/core/FileConfirmation.h"
#include "kestrel/tools/core/DuplicateFinder.h"

namespace kestrel {

// Why `path` must not be deleted in favour of `twin`; none when it may go.
std::optional<std::string> KeepReason(std::string_view path, std::string_view twin,
                                      bool compareContent, DuplicateReader& reader);

// One file to delete, the row it came from and the file that must still hold its bytes.
struct TwinDelete {
    std::string path, twin;
    std::size_t row = 0;
};

// The originals (or duplicates) of the selected rows that are not done, each path once, in
// selection order.
std::vector<TwinDelete> SelectedDeletes(const FileConfirmations& rows,
                                        const std::vector<std::size_t>& selected, bool originals);
// The originals of the rows not done that lie under the folder prefix (which ends in a separator,
// so that C:\A.txt is not under C:\A\), each path once.
std::vector<TwinDelete> DeletesUnder(const FileConfirmations& rows, std::string_view prefix);

// A file that stayed and why.
struct KeptFile {
    std::string path, reason;
};
// Deletes each file whose twin still qualifies (see KeepReason) with `remove`, and marks its rows
// done; the files kept, with their reasons.
using RemoveFile = std::function<data::Status(std::string_view path)>;
std::vector<KeptFile> CarryOutDeletes(const FileConfirmations& rows,
                                      const std::vector<TwinDelete>& deletes, bool compareContent,
                                      DuplicateReader& reader, const RemoveFile& remove);

// The warning question of a delete: the first line, an empty line and the paths, the whole cut to
// 40 lines with "..." as the last.
std::string DeleteQuestion(std::string_view firstLine, const std::vector<std::string>& paths);

}  // namespace kestrel
