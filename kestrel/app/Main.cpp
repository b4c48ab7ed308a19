// Kestrel's entry point.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "kestrel/app/ProgramStart.h"
#include "win/win.h"

// Splits the process's command line into the program path and its arguments, converting words with
// win::Narrow, and returns RunKestrel's result as the exit code; a failed split leaves both empty.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::string programPath;
    std::vector<std::string> arguments;
    for (int i = 0; words && i < count; ++i) {
        (i == 0 ? programPath : arguments.emplace_back()) = win::Narrow(words[i]);
    }
    if (words) {
        ::LocalFree(words);
    }
    return kestrel::RunKestrel(programPath, arguments);
}
