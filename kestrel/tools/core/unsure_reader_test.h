#pragma once
// A reader of the real disk that can't tell whether a given path and any other are one file, as
// when that path's identity keeps changing or can't be read.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "kestrel/tools/core/DuplicateFinder.h"

namespace kestrel::testing {

class UnsureReader final : public DuplicateReader {
  public:
    explicit UnsureReader(std::string path) : path_(std::move(path)) {}
    data::Result<std::string> Read(std::string_view path, std::int64_t offset,
                                   std::int64_t size) override {
        return disk_->Read(path, offset, size);
    }
    data::Result<bool> SameFile(std::string_view a, std::string_view b) override {
        if (a == path_ || b == path_) return data::Fail("identity of ", path_, ": unsteady");
        return disk_->SameFile(a, b);
    }

  private:
    std::unique_ptr<DuplicateReader> disk_ = NewDiskReader();
    std::string path_;
};

}  // namespace kestrel::testing
