/*
 * Ties a loaded module to the object's life: Open loads it, Find looks names up, and the
 * destructor lets it go, so pointers from Find must not outlive the object.
 */
#include <windows.h>

#include "data/Utf.h"
#include "kestrel/media/core/SharedLibrary.h"

namespace kestrel::media {

SharedLibrary::~SharedLibrary() {
    FreeLibrary(static_cast<HMODULE>(module_));
}

data::Result<std::unique_ptr<SharedLibrary>> SharedLibrary::Open(const std::string& path) {
    HMODULE module = LoadLibraryW(data::Wide(path).c_str());
    if (!module) {
        // Read at once, since a later system call can overwrite the thread's last error.
        const DWORD code = GetLastError();
        return data::Fail(data::Error("load " + path + ": error " + std::to_string(code),
                                      data::ErrorKind::NotFound, static_cast<long>(code)));
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(module));
}

void* SharedLibrary::Find(std::string_view name) const {
    return reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(module_), std::string(name).c_str()));
}

}  // namespace kestrel::media
