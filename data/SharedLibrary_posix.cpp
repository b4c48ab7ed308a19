/*
 * Wraps dlopen, dlsym and dlclose; a handle gets an owner only after loading succeeded, so the
 * destructor needs no null check.
 */
#include <dlfcn.h>

#include "data/SharedLibrary.h"

namespace data {

SharedLibrary::~SharedLibrary() {
    if (!stayLoaded_) dlclose(module_);
}

Result<std::unique_ptr<SharedLibrary>> SharedLibrary::Open(const std::string& path) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // Read once into a variable, because dlerror clears its message when called.
        const char* reason = dlerror();
        return Fail(
            Error("load " + path + ": " + (reason ? reason : "unknown"), ErrorKind::NotFound));
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(module));
}

void* SharedLibrary::Find(std::string_view name) const {
    return dlsym(module_, std::string(name).c_str());
}

}  // namespace data
