#include "win/moduleaddress.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace win {

ModuleAddress ModuleOffset(const void* address) {
    ModuleAddress result{};
    HMODULE module = nullptr;
    if (::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module) &&
        module) {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
        const wchar_t* name = path;
        for (DWORD i = 0; i < length; ++i) {
            if (path[i] == L'\\' || path[i] == L'/') name = path + i + 1;
        }
        const auto offset =
            reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
        std::snprintf(result.text, sizeof result.text, "%ls+0x%llx", name,
                      static_cast<unsigned long long>(offset));
        return result;
    }
    std::snprintf(result.text, sizeof result.text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return result;
}

}  // namespace win
