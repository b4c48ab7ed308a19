#pragma once
// A folder that a test needs empty, though the machine's own may hold something: what was there
// is moved aside beside it for the test and put back afterwards.

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace kestrel {

class FolderSetAside {
  public:
    // `keptSuffix` names the folder's place aside, its path with the suffix added.
    FolderSetAside(std::filesystem::path folder, std::wstring_view keptSuffix)
        : folder_(std::move(folder)), kept_(folder_) {
        kept_ += keptSuffix;
        std::error_code ignored;
        std::filesystem::remove_all(kept_, ignored);
        if (std::filesystem::exists(folder_)) std::filesystem::rename(folder_, kept_);
    }
    ~FolderSetAside() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        if (std::filesystem::exists(kept_)) std::filesystem::rename(kept_, folder_, ignored);
    }
    FolderSetAside(const FolderSetAside&) = delete;
    FolderSetAside& operator=(const FolderSetAside&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_, kept_;
};

}  // namespace kestrel
