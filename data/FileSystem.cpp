#include "data/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <set>

#include "data/FileOps.h"
#include "data/Path.h"

namespace data {

namespace {

std::uint64_t UniqueNameNumber() {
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

std::string ReadWholeFileOrEmpty(std::string_view path, std::uint64_t maxSize) {
    auto text = ReadWholeFile(path, maxSize);
    return text ? std::move(*text) : std::string();
}

std::string TemporaryPathFor(std::string_view target) {
    const PathParts parts = SplitPath(target);
    const std::string name =
        TemporaryPrefixOf(target) + Hex(UniqueNameNumber() & 0xffffffffu, 8) + ".tmp";
    return parts.Folder.empty() && parts.Separator.empty() ? name
                                                           : parts.Folder + parts.Separator + name;
}

namespace {

// Removes the temporaries whose names `isTemporary` accepts, but those in use, from the folder of
// `target` (a path as TemporaryPathFor is given one).
void RemoveTemporariesBeside(std::string_view target,
                             const std::function<bool(std::string_view name)>& isTemporary) {
    const PathParts parts = SplitPath(target);
    const std::string folder = parts.Folder + parts.Separator;  // as TemporaryPathFor joins
    Result<std::vector<DirEntry>> entries = ListDirectory(folder.empty() ? "." : folder);
    if (!entries) return;
    for (const DirEntry& entry : *entries) {
        if (entry.IsDir || !isTemporary(entry.Name)) continue;
        const std::string path = folder + entry.Name;
        if (!TemporariesInUse::Get().Holds(path)) (void)RemoveFile(path);
    }
}

// "~", 16 hexadecimal digits, ".", 8 more and ".tmp", as TemporaryPathFor makes them.
bool IsTemporaryName(std::string_view name) {
    constexpr std::size_t kLength = 1 + 16 + 1 + 8 + 4;
    if (name.size() != kLength || name[0] != '~' || name[17] != '.' || !name.ends_with(".tmp")) {
        return false;
    }
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return std::all_of(name.begin() + 1, name.begin() + 17, hex) &&
           std::all_of(name.begin() + 18, name.begin() + 26, hex);
}

}  // namespace

void RemoveStaleTemporaries(std::string_view target) {
    const std::string prefix = TemporaryPrefixOf(target);
    RemoveTemporariesBeside(target, [&](std::string_view name) {
        return name.starts_with(prefix) && IsTemporaryName(name);
    });
}

void RemoveStaleTemporariesIn(std::string_view folder) {
    RemoveTemporariesBeside(JoinPath(folder, "x"), IsTemporaryName);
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
