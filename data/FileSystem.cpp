#include "data/FileSystem.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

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

}  // namespace

std::string TemporaryPathFor(std::string_view target) {
    const PathParts parts = SplitPath(target);
    char random[17];
    std::snprintf(random, sizeof random, "%016llx",
                  static_cast<unsigned long long>(RandomNumber()));
    return parts.Folder + parts.Separator + parts.Name + "." + random + ".tmp";
}

Status SaveFileAtomically(std::string_view target, std::string_view bytes) {
    const std::string temporary = TemporaryPathFor(target);
    if (auto written = WriteNewFile(temporary, bytes); !written) {
        return Fail(Error("save " + std::string(target), written.error()));
    }
    if (auto replaced = RenameReplacing(temporary, target); !replaced) {
        (void)RemoveFile(temporary);
        return Fail(Error("save " + std::string(target), replaced.error()));
    }
    return {};
}

}  // namespace data
