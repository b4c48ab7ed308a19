#pragma once
// A generated tree for the duplicate finder's oracle test and figures: groups of identical files,
// pairs alike in size, head and tail but not in their middle, pairs alike in size and head but not
// in their last byte, pairs of one size that differ at once, hard links, empty files and unique
// files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/DirTestFolder.h"

namespace kestrel::testing {

struct DuplicateTreeShape {
    int files = 20000;    // every name, hard links included
    int groups = 2000;    // groups of two to four identical files
    int traps = 500;      // pairs of one size, head and tail whose middles differ
    int tailTraps = 200;  // pairs of one size and head whose last bytes differ
    int sizeTwins = 300;  // pairs of one size whose first bytes differ
    int hardLinks = 100;  // second names: half of them of a group's file, half of unique files
    int empty = 50;
    // Twins and unique files measure 1 KiB to this, most of them small.
    std::int64_t largest = 16 * 1024;
};

// The smallest size with bytes between the finder's head and tail samples.
inline constexpr std::int64_t kSampledBytes = 4096 + 65536;

class DuplicateTreeMaker {
  public:
    DuplicateTreeMaker(const data::testing_support::TempFolder& temp,
                       const DuplicateTreeShape& shape)
        : temp_(temp), shape_(shape) {
        pool_.resize(static_cast<std::size_t>(std::max<std::int64_t>(shape.largest, 4 << 20) * 2));
        for (std::size_t at = 0; at + 8 <= pool_.size(); at += 8) {
            const std::uint64_t word = random_();
            std::copy_n(reinterpret_cast<const char*>(&word), 8, pool_.data() + at);
        }
        for (int folder = 0; folder < kFolders; ++folder)
            temp.MakeDirs(FolderName(folder));
    }

    void Make() {
        std::vector<std::string> groupFiles, uniqueFiles;
        for (int group = 0; group < shape_.groups; ++group) {
            // The first group reaches past two blocks of the full compare.
            const std::int64_t size = group == 0        ? (5 << 19) + 7
                                      : group % 50 == 1 ? kSampledBytes + Below(200 * 1024)
                                                        : Size();
            const std::string content = Content(size);
            for (int copy = 0; copy < 2 + group % 3; ++copy) {
                const std::string name = Write(content);
                if (copy == 0) groupFiles.push_back(name);
            }
        }
        for (int trap = 0; trap < shape_.traps; ++trap) {
            const std::int64_t size = kSampledBytes + 1 + Below(8192);
            std::string content = Content(size);
            Write(content);
            Flip(content, 4096 + Below(size - kSampledBytes));
            Write(content);
        }
        for (int trap = 0; trap < shape_.tailTraps; ++trap) {
            std::string content =
                Content(4097 + Below(std::max<std::int64_t>(shape_.largest, 8192)));
            Write(content);
            Flip(content, static_cast<std::int64_t>(content.size()) - 1);
            Write(content);
        }
        for (int pair = 0; pair < shape_.sizeTwins; ++pair) {
            const std::int64_t size = Size();
            Write(Content(size));
            Write(Content(size));
        }
        for (int file = 0; file < shape_.empty; ++file)
            Write("");
        while (made_ < shape_.files - shape_.hardLinks)
            uniqueFiles.push_back(Write(Content(Size())));
        for (int link = 0; link < shape_.hardLinks; ++link) {
            const auto& targets = link % 2 == 0 ? groupFiles : uniqueFiles;
            const std::string& target = targets[static_cast<std::size_t>(link) % targets.size()];
            std::filesystem::create_hard_link(temp_.Fs(target), temp_.Fs(NextName()));
        }
    }

  private:
    static constexpr int kFolders = 100;
    static std::string FolderName(int folder) { return "d" + std::to_string(folder); }

    std::int64_t Below(std::int64_t bound) {
        return static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(bound));
    }
    // Most sizes small, a few near the largest.
    std::int64_t Size() {
        const double u = std::uniform_real_distribution<double>(0, 1)(random_);
        const double ratio = static_cast<double>(shape_.largest) / 1024.0;
        return static_cast<std::int64_t>(1024.0 * std::pow(ratio, u * u * u * u));
    }
    // A window of the pool headed by a number of its own, so that no two contents are alike.
    std::string Content(std::int64_t size) {
        const std::int64_t at = Below(static_cast<std::int64_t>(pool_.size()) - size + 1);
        std::string content =
            pool_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
        const std::uint64_t serial = ++contents_;
        std::copy_n(reinterpret_cast<const char*>(&serial),
                    std::min<std::size_t>(8, content.size()), content.data());
        return content;
    }
    static void Flip(std::string& content, std::int64_t at) {
        content[static_cast<std::size_t>(at)] =
            static_cast<char>(~content[static_cast<std::size_t>(at)]);
    }
    std::string NextName() {
        static constexpr const char* kExtensions[] = {"txt", "jpg", "bin", "dat", "png"};
        const int number = made_++;
        return FolderName(number % kFolders) + "/f" + std::to_string(number) + "." +
               kExtensions[number % 5];
    }
    std::string Write(const std::string& content) {
        std::string name = NextName();
        temp_.Write(name, content);
        return name;
    }

    const data::testing_support::TempFolder& temp_;
    const DuplicateTreeShape shape_;
    std::mt19937_64 random_{20231};
    std::string pool_;
    std::uint64_t contents_ = 0;
    int made_ = 0;
};

}  // namespace kestrel::testing
