#pragma once
// The duplicate finder beside jdupes on a generated tree (a test and a benchmark share it). Both
// sides' groups are compared as sets of names, each name taken to the first name of its file, since
// of two names of one file either side keeps one. POSIX only: jdupes runs as a process and files
// are known by device and inode.

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "kestrel/tools/core/DuplicateFinder.h"
#include "kestrel/tools/core/duplicate_tree_test.h"

namespace kestrel::testing {

// Groups of paths, each path as the first (in byte order) of the names of its file.
using PathGroups = std::set<std::set<std::string>>;

class FirstNames {
  public:
    explicit FirstNames(const std::string& top) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file()) continue;
            const std::string path = entry.path().string();
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0) continue;
            auto [at, added] = first_.try_emplace({info.st_dev, info.st_ino}, path);
            if (!added && path < at->second) at->second = path;
        }
    }
    std::string Of(const std::string& path) const {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return path;
        const auto at = first_.find({info.st_dev, info.st_ino});
        return at == first_.end() ? path : at->second;
    }
    std::set<std::string> Of(const std::set<std::string>& paths) const {
        std::set<std::string> names;
        for (const std::string& path : paths)
            names.insert(Of(path));
        return names;
    }

  private:
    std::map<std::pair<dev_t, ino_t>, std::string> first_;
};

// The finder's groups by content, every byte compared: each original with its duplicates.
inline PathGroups FinderGroups(const std::string& top, const FirstNames& names) {
    data::DirTree tree;
    const std::atomic<bool> cancel{false};
    const auto gathered = GatherFiles(tree, {top}, true, cancel);
    auto reader = NewDiskReader();
    const auto result = FindDuplicates(gathered.files, {.byContent = true}, *reader, cancel);
    std::map<std::string, std::set<std::string>> byOriginal;
    for (const auto& pair : result.pairs) {
        byOriginal[pair->From].insert(pair->From);
        byOriginal[pair->From].insert(pair->To);
    }
    PathGroups groups;
    for (const auto& [original, group] : byOriginal)
        groups.insert(names.Of(group));
    return groups;
}

// The groups `jdupes -r` prints: one name a line, a blank line after each group.
inline PathGroups JdupesGroups(const std::string& top, const FirstNames& names) {
    const std::string command = "jdupes -q -r '" + top + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    PathGroups groups;
    if (pipe == nullptr) return groups;
    std::set<std::string> group;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty()) {
            group.insert(text);
            continue;
        }
        if (!group.empty()) groups.insert(names.Of(group));
        group.clear();
    }
    if (!group.empty()) groups.insert(names.Of(group));
    ::pclose(pipe);
    return groups;
}

}  // namespace kestrel::testing
