#include "kestrel/files/core/FileOperations.h"

#include <mutex>

#include "data/FileOps.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {

namespace {

std::mutex hookLock;
std::function<void(std::string_view)>& BeforeDelete() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

}  // namespace

void SetBeforeDeleteHook(std::function<void(std::string_view path)> hook) {
    std::lock_guard lock(hookLock);
    BeforeDelete() = std::move(hook);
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
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(hookLock);
        hook = BeforeDelete();
    }
    if (hook) hook(path);
    data::Status removed = data::RemovePath(path);
    if (removed) FileData().Dropped(path);
    return removed;
}

}  // namespace kestrel
