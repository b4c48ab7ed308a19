#include "kestrel/files/core/FileOperations.h"

#include <mutex>

#include "data/FileOps.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {

namespace {

// The subscribers, told under the lock so that deletions on two threads tell them one at a time.
struct BeforeDeleteSubscribers {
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
