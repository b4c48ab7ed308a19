#pragma once
// A library loaded at run time, closed when the object goes. The platform's loader sits behind
// Open and Find (dlopen on POSIX systems, LoadLibraryW on Windows).

#include <memory>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace data {

class SharedLibrary {
  public:
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at `path` (UTF-8); the error names the path and the loader's reason.
    [[nodiscard]] static Result<std::unique_ptr<SharedLibrary>> Open(const std::string& path);
    // The address of an exported function, or null when the library has no such export.
    void* Find(std::string_view name) const;
    // Leaves the library loaded when this object goes, for the rest of the process: for a library
    // that keeps memory or threads of its own past its last use.
    void StayLoaded() { stayLoaded_ = true; }

  private:
    explicit SharedLibrary(void* module) : module_(module) {}
    void* module_;
    bool stayLoaded_ = false;
};

}  // namespace data
