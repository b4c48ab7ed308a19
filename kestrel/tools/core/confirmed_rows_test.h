#pragma once
// The rows of a rename as the user confirmed them, from pairs of old and new paths.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/files/core/FileConfirmation.h"

namespace kestrel::testing {

inline FileConfirmations ConfirmedRows(
    const std::vector<std::pair<std::string, std::string>>& moves) {
    FileConfirmations rows;
    for (const auto& [from, to] : moves)
        rows.push_back(std::make_shared<FileConfirmation>(
            FileConfirmation{.From = from, .To = to, .Confirmed = true}));
    return rows;
}

}  // namespace kestrel::testing
