/*
 * Runs each disk operation first and changes the labels and comments in FileData only when it
 * succeeded. Single copies and moves do this at once; DocumentBatch remembers what it made and
 * settles it in Flush, when the outcome of every document is known. DeleteDocument also tells the
 * subscribers before the file goes.
 */
#include "kestrel/files/core/FileOperations.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "data/FileOps.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {

namespace {

// The subscribers, told under the lock so that deletions on two threads tell them one at a time.
struct BeforeDeleteSubscribers {
    // Recursive, so a callback that itself deletes a document on the same thread does not
    // deadlock.
    std::recursive_mutex lock;
    data::PublisherT<std::string_view> publisher;
};

BeforeDeleteSubscribers& BeforeDelete() {
    static BeforeDeleteSubscribers subscribers;
    return subscribers;
}

}  // namespace

data::Subscription SubscribeBeforeDelete(std::function<void(std::string_view path)> callback) {
    BeforeDeleteSubscribers& subscribers = BeforeDelete();
    std::lock_guard lock(subscribers.lock);
    return subscribers.publisher.Event().Subscribe(std::move(callback));
}

data::Result<std::int64_t> CopyDocument(std::string_view from, std::string_view to) {
    data::Result<std::int64_t> copied = data::CopyPlainFile(from, to);
    if (copied) FileData().Copied(from, to);
    return copied;
}

data::Status MoveDocument(std::string_view from, std::string_view to) {
    data::Status moved = data::MovePlainFile(from, to);
    if (moved) FileData().Moved(from, to);
    return moved;
}

data::Result<std::int64_t> DocumentBatch::Copy(std::string_view from, std::string_view to) {
    data::Result<std::int64_t> copied = batch_.Copy(from, to);
    // Only noted here: the copy can still fail in Flush, and the labels must not run ahead of it.
    if (copied) made_.push_back({std::string(from), std::string(to), false});
    return copied;
}

data::Status DocumentBatch::Move(std::string_view from, std::string_view to) {
    data::Status moved = batch_.Move(from, to);
    if (moved) made_.push_back({std::string(from), std::string(to), true});
    return moved;
}

std::vector<data::CopyBatch::Failure> DocumentBatch::Flush() {
    std::vector<data::CopyBatch::Failure> failures = batch_.Flush();
    // The exchange empties made_, so a second Flush does not carry the same labels again.
    for (const Made& made : std::exchange(made_, {})) {
        // Failures are matched to documents by target path. A failed copy keeps its labels at the
        // source only, and so does a failed move whose source still exists.
        const bool failed = std::ranges::any_of(
            failures, [&](const data::CopyBatch::Failure& f) { return f.to == made.to; });
        // A renamed document stays at its target whatever its folder's flush said.
        if (failed && !(made.moved && !data::FileExists(made.from))) continue;
        if (made.moved)
            FileData().Moved(made.from, made.to);
        else
            FileData().Copied(made.from, made.to);
    }
    return failures;
}

// Subscribers hear of the path even if the removal then fails; the labels are dropped only after
// it succeeded. The inner block releases the lock before the disk is touched.
data::Status DeleteDocument(std::string_view path) {
    {
        BeforeDeleteSubscribers& subscribers = BeforeDelete();
        std::lock_guard lock(subscribers.lock);
        subscribers.publisher.Publish(path);
    }
    data::Status removed = data::RemovePath(path);
    if (removed) FileData().Dropped(path);
    return removed;
}

}  // namespace kestrel
