/*
 * Wraps the Windows loader; an object is made only for a module that loaded, and its destructor
 * gives back that one reference unless told to stay.
 */
#include <windows.h>

#include "data/SharedLibrary.h"
#include "data/Utf.h"

namespace data {

SharedLibrary::~SharedLibrary() {
    if (!stayLoaded_) FreeLibrary(static_cast<HMODULE>(module_));
}

Result<std::unique_ptr<SharedLibrary>> SharedLibrary::Open(const std::string& path) {
    HMODULE module = LoadLibraryW(Wide(path).c_str());
    if (!module) {
        // Taken before the message is built, since later calls may overwrite the thread's last
        // error.
        const DWORD code = GetLastError();
        return Fail(Error("load " + path + ": error " + std::to_string(code), ErrorKind::NotFound,
                          static_cast<long>(code)));
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(module));
}

void* SharedLibrary::Find(std::string_view name) const {
    return reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(module_), std::string(name).c_str()));
}

}  // namespace data
