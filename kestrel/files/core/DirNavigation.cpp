/*
 * Steps an address text up the folder tree and back, with a stack of the texts left behind joining
 * the two directions.
 */
#include "kestrel/files/core/DirNavigation.h"

#include <algorithm>

#include "data/Dir.h"
#include "data/File.h"

namespace kestrel {

std::optional<std::string> DirNavigationHistory::Backward(std::string_view shown,
                                                          const data::File* currentFile,
                                                          const data::Dir* currentDir) {
    // Kept before the parents are looked up, so a step that leads nowhere still leaves its text
    // for Forward.
    if (std::find(stack_.begin(), stack_.end(), shown) == stack_.end()) stack_.emplace_back(shown);
    if (currentFile && currentFile->Title == shown && currentFile->Parent)
        return currentFile->Parent->Title.Str();
    // Also reached when a file is given but its title is not the shown text.
    if (currentDir && currentDir->Parent) return currentDir->Parent->Title.Str();
    return std::nullopt;
}

std::optional<std::string> DirNavigationHistory::Forward() {
    if (stack_.empty()) return std::nullopt;
    std::string last = std::move(stack_.back());
    stack_.pop_back();
    return last;
}

}  // namespace kestrel
