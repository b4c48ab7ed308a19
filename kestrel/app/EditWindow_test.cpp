/*
 * Checks which of several dropped names is opened, using the Windows folder and its win.ini as a
 * folder and a file that exist.
 */
#include "kestrel/app/EditWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

namespace kestrel {
namespace {

std::string WindowsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    ::GetWindowsDirectoryW(buffer, MAX_PATH);
    std::wstring wide(buffer);
    // Copies character by character without converting, which is enough for a folder name in
    // ASCII.
    return std::string(wide.begin(), wide.end());
}

TEST(EditWindow, TheFirstDroppedNameThatIsAFileOpens) {
    const std::string folder = WindowsFolder();
    const std::string file = folder + "\\win.ini";
    const std::string missing = folder + "\\no such file.txt";
    struct Case {
        std::vector<std::string> dropped;
        std::string opened;
    };
    // A folder ahead of the file is passed over like a missing name.
    const Case cases[] = {
        {{folder, file}, file},
        {{missing, file, folder}, file},
        {{folder}, ""},
        {{missing}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstDroppedFile(c.dropped), c.opened);
    }
}

}  // namespace
}  // namespace kestrel
