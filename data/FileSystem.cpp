#include "data/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>

#include "data/FileOps.h"
#include "data/Path.h"

namespace data {

namespace {

std::uint64_t RandomNumber() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    return generator() ^ counter.fetch_add(0x9E3779B97F4A7C15u);
}

std::string Hex(std::uint64_t value, int digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// The part of a temporary name that stands for its target: "~" and a hash of the target's name,
// short whatever the name's length, so that a name of 255 bytes still has a temporary beside it.
std::string TemporaryPrefixOf(std::string_view target) {
    const std::string_view name = PathName(target);
    std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return "~" + Hex(hash, 16) + ".";
}

// The temporaries this process is writing now: a clean-up leaves them alone.
class TemporariesInUse {
  public:
    static TemporariesInUse& Get() {
        static TemporariesInUse inUse;
        return inUse;
    }
    void Add(const std::string& path) {
        std::lock_guard lock(mutex_);
        paths_.insert(path);
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        paths_.erase(path);
    }
    bool Holds(const std::string& path) const {
        std::lock_guard lock(mutex_);
        return paths_.contains(path);
    }

  private:
    mutable std::mutex mutex_;
    std::set<std::string> paths_;
};

}  // namespace

std::string TemporaryPathFor(std::string_view target) {
    const PathParts parts = SplitPath(target);
    const std::string name =
        TemporaryPrefixOf(target) + Hex(RandomNumber() & 0xffffffffu, 8) + ".tmp";
    return parts.Folder.empty() && parts.Separator.empty() ? name
                                                           : parts.Folder + parts.Separator + name;
}

void RemoveStaleTemporaries(std::string_view target) {
    const PathParts parts = SplitPath(target);
    const std::string folder = parts.Separator.empty() ? "." : parts.Folder + parts.Separator;
    Result<std::vector<DirEntry>> entries = ListDirectory(folder);
    if (!entries) return;
    const std::string prefix = TemporaryPrefixOf(target);
    for (const DirEntry& entry : *entries) {
        if (entry.IsDir || !entry.Name.starts_with(prefix) || !entry.Name.ends_with(".tmp")) {
            continue;
        }
        const std::string path =
            parts.Separator.empty() ? entry.Name : parts.Folder + parts.Separator + entry.Name;
        if (!TemporariesInUse::Get().Holds(path)) (void)RemoveFile(path);
    }
}

TemporaryFile::TemporaryFile(std::string_view target) : path_(TemporaryPathFor(target)) {
    TemporariesInUse::Get().Add(path_);
}

TemporaryFile::~TemporaryFile() {
    TemporariesInUse::Get().Remove(path_);
}

namespace {

// Writes the bytes to a temporary beside the target, then `put` gives it the target's name.
Status SaveThroughTemporary(std::string_view target, std::string_view bytes,
                            Status (*put)(std::string_view from, std::string_view to)) {
    RemoveStaleTemporaries(target);
    const TemporaryFile temporary(target);
    if (auto written = WriteNewFile(temporary.Path(), bytes); !written) {
        return Fail(Error("save " + std::string(target), written.error()));
    }
    if (auto renamed = put(temporary.Path(), target); !renamed) {
        (void)RemoveFile(temporary.Path());
        return Fail(Error("save " + std::string(target), renamed.error()));
    }
    return {};
}

}  // namespace

Status SaveFileAtomically(std::string_view target, std::string_view bytes) {
    return SaveThroughTemporary(target, bytes, RenameReplacing);
}

Status SaveNewFileAtomically(std::string_view target, std::string_view bytes) {
    return SaveThroughTemporary(target, bytes, RenameNew);
}

}  // namespace data
