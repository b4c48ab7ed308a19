#pragma once
// The path of the small program that the process tests start (kestrel/common/helpers), built
// beside every test program.

#include <windows.h>

#include <string>
#include <string_view>

#include "data/Path.h"
#include "win/win.h"

namespace kestrel {

inline std::string TestHelperProgram() {
    wchar_t path[MAX_PATH * 2];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    const auto parts = data::SplitPath(win::Narrow(std::wstring_view(path, length)));
    return parts.Folder + parts.Separator + "kestrel_common_test_helper.exe";
}

}  // namespace kestrel
