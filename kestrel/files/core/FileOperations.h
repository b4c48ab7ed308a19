#pragma once
// The program's file operations: the disk operations of the utility library, with the files'
// labels and comments carried along (FileData). Every failure is returned; labels move only after
// a success.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CopyBatch.h"
#include "data/Error.h"
#include "data/Event.h"

namespace kestrel {

// Copies a file (no partial target on failure); the label and comment are copied along.
data::Result<std::int64_t> CopyDocument(std::string_view from, std::string_view to);
// Moves a file (rename, or a complete copy and then the removal of the source); the label and
// comment move along.
data::Status MoveDocument(std::string_view from, std::string_view to);
// Copies and moves of documents whose bytes reach the disk together (data::CopyBatch): each stands
// under its name at once; Flush waits for them all, removes the sources of the moves that copied,
// and only then carries the labels and comments along. Until Flush every source is where it was.
class DocumentBatch {
  public:
    // Refused when anything holds the target; the target's folder must exist.
    data::Result<std::int64_t> Copy(std::string_view from, std::string_view to);
    data::Status Move(std::string_view from, std::string_view to);
    // The documents that are not safe at their targets, each with its error.
    [[nodiscard]] std::vector<data::CopyBatch::Failure> Flush();

  private:
    struct Made {
        std::string from, to;
        bool moved;
    };
    data::CopyBatch batch_;
    std::vector<Made> made_;
};

// Removes a file or an empty folder permanently; the label and comment are dropped after a
// successful removal. The current file is let go first when it is this path.
data::Status DeleteDocument(std::string_view path);

// Told with the path before DeleteDocument removes it (the shell lets go of the current file), on
// the deleting thread, until the subscription is dropped. Subscribe and drop while no deletion
// runs (when the program starts and ends; a test around its steps).
data::Subscription SubscribeBeforeDelete(std::function<void(std::string_view path)> callback);

}  // namespace kestrel
