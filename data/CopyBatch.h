#pragma once
// Copies and moves of many files whose bytes reach the disk together. Each copy stands complete
// under its name at once (written to a temporary beside it and renamed, as CopyPlainFile), but its
// writing to the disk is only started; Flush then waits for every copy and for the folders holding
// them, on a few threads, and only after that removes the sources of the moves that had to copy.
// The disk is waited on once a batch, where a copy flushed by itself waits once a file. Once the
// copies still being written hold more than a few tens of megabytes, the oldest is waited for and
// given up by the system's cache (WriteBackAndRelease), so a large batch runs through a cache of
// that size instead of growing it by every byte copied.
// Nothing made through a batch counts as safe before its Flush has succeeded: until then every
// source is where it was. One thread uses a batch.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace data {

class CopyBatch {
  public:
    CopyBatch() = default;
    CopyBatch(const CopyBatch&) = delete;
    CopyBatch& operator=(const CopyBatch&) = delete;

    // Copies a regular file to a name nothing holds (an ErrorKind::Exists error when something
    // does, and the target stays as it was). The target's folder must exist. The bytes copied.
    Result<std::int64_t> Copy(std::string_view from, std::string_view to);
    // Moves a file to a name nothing holds: renamed at once within a volume, else copied now and
    // its source removed by Flush. The target's folder must exist. The rename's error when both
    // ways fail.
    Status Move(std::string_view from, std::string_view to);

    struct Failure {
        std::string from, to;
        Error error;
    };
    // Waits until the copies and the folders holding the batch's targets are on the disk, then
    // removes the sources of the moves that copied. A copy that could not be flushed is removed
    // and its source stays; a renamed file stays where it is. Each failure is returned; the batch
    // is empty afterwards.
    [[nodiscard]] std::vector<Failure> Flush();

    // The targets made since the last Flush.
    std::size_t Size() const { return entries_.size(); }

  private:
    enum class Made { Copied, CopiedForMove, Renamed };
    struct Entry {
        std::string from, to;
        Made made;
        std::int64_t size = 0;  // the bytes copied; 0 for a rename
        // Why its writing failed before the flush; such a copy is no copy.
        std::optional<Error> error;
    };
    // Waits for the oldest copies until those still being written hold at most kWritingBytes.
    void WaitForOldestCopies();

    std::vector<Entry> entries_;
    std::size_t oldestWriting_ = 0;  // entries before it are written and released
    std::int64_t writingBytes_ = 0;
};

}  // namespace data
