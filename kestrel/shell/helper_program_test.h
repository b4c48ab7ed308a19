#pragma once
// The program the shell's tests start, built beside the test program.

#include <string>

#include "data/Path.h"
#include "kestrel/shell/InstallerSignature.h"

namespace kestrel::testing {

inline std::string ShellTestHelperPath() {
    return data::JoinPath(data::SplitPath(RunningProgramPath()).Folder,
                          "kestrel_shell_test_helper.exe");
}

}  // namespace kestrel::testing
