// The shell's icons of files and folders in the system's list: a plain folder's icon comes without
// asking the shell about its path, and is the one the shell gives it by its path.

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "data/Utf.h"
#include "gui/core/testing_test.h"
#include "gui/itemviews/itemimages.h"

namespace gui {
namespace {

using testing::GuiTest;

// The shell's own answer for the path.
int ShellIndexOf(const std::string& path) {
    SHFILEINFOW info{};
    info.iIcon = -1;
    ::SHGetFileInfoW(data::Wide(path).c_str(), 0, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    return info.iIcon;
}

TEST_F(GuiTest, SystemIconsOfFoldersAndFilesAreTheShellsOwn) {
    data::testing_support::TempFolder temp;
    for (const char* folder : {"plain/nested", "kept"})
        temp.MakeDirs(folder);
    temp.Write("notes.txt");
    // Read-only as the shell marks a folder it shows with an icon of its own.
    const std::wstring kept = data::Wide(temp / "kept");
    ASSERT_TRUE(::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        std::string path;
    };
    const Case cases[] = {
        {temp / "plain"},                            // a plain folder
        {data::JoinPath(temp / "plain", "nested")},  // another
        {temp / "kept"},                             // one the shell may show its own way
        {temp / "notes.txt"},                        // a file
        {"C:\\"},                                    // a drive
    };
    auto list = imageListForImage(PropertyValue(cases[0].path), 96);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->second);
    ImageIndexCaches caches;
    for (const Case& c : cases) {
        const int index = imageIndexMaybeAdd(PropertyValue(c.path), list->first, true, caches, 96);
        EXPECT_GE(index, 0) << c.path;
        EXPECT_EQ(index, ShellIndexOf(c.path)) << c.path;
    }
    ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace gui
