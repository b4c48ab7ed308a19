#pragma once
// A file opened for appending, as the log writes it: every Write is one unbuffered write at the
// end of the file, and Sync forces what was written to the disk. The path is UTF-8; a missing file
// is created.

#include <cstdint>
#include <memory>
#include <string_view>

#include "data/Error.h"

namespace data {

class AppendFile {
  public:
    [[nodiscard]] static Result<std::unique_ptr<AppendFile>> Open(std::string_view path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    Status Write(std::string_view bytes);
    Status Sync();

  private:
    explicit AppendFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;  // the system's file descriptor or handle
};

}  // namespace data
