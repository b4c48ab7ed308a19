#pragma once
// A folder of its own under the system's temporary folder for one test, removed with it.

#include <filesystem>
#include <string>
#include <string_view>

#include "data/ToolBox.h"

namespace kestrel {

class TemporaryFolder {
  public:
    explicit TemporaryFolder(std::string_view prefix)
        : path_(std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(data::RandomNumber()))) {
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A path inside the folder in the system's own separators.
    std::string operator/(const std::filesystem::path& relative) const {
        return (path_ / relative).make_preferred().string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrel
