// The program the crash-file tests start: it installs the last-resort filter on the crash file
// named by its argument and then reads through a null pointer.
#include <string>

#include "kestrel/shell/CrashFile.h"
#include "win/win.h"

int wmain(int count, wchar_t** words) {
    if (count < 2) {
        return 2;
    }
    kestrel::InstallCrashFilter(win::Narrow(words[1]));
    volatile int* nowhere = nullptr;
    return *nowhere;
}
