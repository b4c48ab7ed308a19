#pragma once
// The last look before a file tool deletes a file because another one holds the same bytes: the
// other file (its twin) must still exist, must be a different file and, where content made the
// pair, must still match in full. Otherwise the file stays and the reason is given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/tools/core/DuplicateFinder.h"

namespace kestrel {

// Why `path` must not be deleted in favour of `twin`; none when it may go.
std::optional<std::string> KeepReason(std::string_view path, std::string_view twin,
                                      bool compareContent, DuplicateReader& reader);

// The warning question of a delete: the first line, an empty line and the paths, cut to 40 lines
// with "..." as the last.
std::string DeleteQuestion(std::string_view firstLine, const std::vector<std::string>& paths);

}  // namespace kestrel
