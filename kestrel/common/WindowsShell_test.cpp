/*
 * Checks the shell and window helpers against the running system: real files and attributes, real
 * windows, the primary screen, known folders and drive C:. The tests that write files of their own
 * do so in a temporary folder, while the templates test uses the Documents folder of the user who
 * runs it. ScrollWindow stands in for a scrolled control and notes the requests it gets. The
 * scroll test reads them right after the call without pumping messages, so they have to be sent,
 * not posted.
 */
#include "kestrel/common/WindowsShell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/ToolBox.h"
#include "gui/graphics/color.h"
#include "kestrel/common/core/TemporaryFolder_test.h"
#include "win/win.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// INVALID_FILE_ATTRIBUTES has all bits set, so without the first check a missing file would count
// as hidden.
bool IsHidden(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST(WebMarkdownURL, TheRenderedSiblingIsHiddenAndRewrittenOnlyWhenItChanges) {
    TemporaryFolder folder("kestrel-md");
    // An empty templates folder of the test's own keeps the user's templates, which the shorter
    // overload takes, out of the result.
    fs::create_directories(folder.Path() / "templates");
    const std::string notes = folder / "notes.md";
    std::ofstream(notes) << "# Notes\n";
    const std::string sibling = folder / ".notes.HTML";
    EXPECT_EQ(WebMarkdownURL(notes, false, folder / "templates"), sibling);
    EXPECT_TRUE(IsHidden(sibling));
    // Setting the time back an hour makes a rewrite visible however coarse the file system's time
    // stamps are; two quick writes might otherwise carry equal times.
    const auto stamp = fs::last_write_time(sibling) - std::chrono::hours(1);
    fs::last_write_time(sibling, stamp);
    EXPECT_EQ(WebMarkdownURL(notes, false, folder / "templates"), sibling);
    EXPECT_EQ(fs::last_write_time(sibling), stamp);
    // A changed source is rendered again, through the hidden file.
    std::ofstream(notes) << "# Other notes\n";
    EXPECT_EQ(WebMarkdownURL(notes, false, folder / "templates"), sibling);
    EXPECT_NE(fs::last_write_time(sibling), stamp);
    // Windows refuses to recreate a hidden file when the caller doesn't ask for the hidden
    // attribute, so the rewrite has to deal with the attribute and still leave it set.
    EXPECT_TRUE(IsHidden(sibling));
}

TEST(TemplatesFolder, LiesInTheDocumentsFolder) {
    const std::string folder = TemplatesFolder();
    EXPECT_EQ(folder, SystemFolder(FOLDERID_Documents) + "\\Kestrel\\Templates");
    EXPECT_TRUE(fs::is_directory(fs::path(win::Wide(folder))));
}

// A window with a vertical scroll bar that counts the scroll messages it gets.
class ScrollWindow {
  public:
    // The page size of 1 lets the position reach the maximum itself, as Windows limits it to
    // maximum - page + 1: 100 - 1 + 1 = 100.
    ScrollWindow(int maximum, int position) {
        // The class is registered once and shared by all the windows, since registering the same
        // name again would fail.
        static const ATOM atom = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"KestrelScrollTest";
            return ::RegisterClassW(&windowClass);
        }();
        window_ =
            ::CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0,
                              200, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, 0, maximum, 1, position, 0};
        ::SetScrollInfo(window_, SB_VERT, &info, FALSE);
    }
    // The window goes before the members do, so a scroll message during its destruction would
    // still find a living vector.
    ~ScrollWindow() { ::DestroyWindow(window_); }
    HWND get() const { return window_; }
    std::vector<WPARAM> messages;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_VSCROLL) {
            auto* self =
                reinterpret_cast<ScrollWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            // Messages sent while CreateWindowExW runs arrive before the user data is set, hence
            // the null check. The low word holds the scroll request.
            if (self) self->messages.push_back(LOWORD(wParam));
            // The bar is not moved, so its position stays as constructed however many messages
            // come.
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

// From 7 to 3 takes four messages upwards. Maxima of 100 and 50 can't be matched line by line, and
// equal positions need no message; both give false.
TEST(CopyScrollPos, SendsOneLineMessagePerUnitOfDifference) {
    ScrollWindow from(100, 3), to(100, 7), other(50, 7);
    EXPECT_FALSE(CopyScrollPos(from.get(), other.get(), false));
    EXPECT_TRUE(other.messages.empty());
    EXPECT_TRUE(CopyScrollPos(from.get(), to.get(), false));
    EXPECT_EQ(to.messages, (std::vector<WPARAM>(4, SB_LINEUP)));
    ScrollWindow same(100, 3);
    EXPECT_FALSE(CopyScrollPos(from.get(), same.get(), false));
    EXPECT_TRUE(same.messages.empty());
}

TEST(BrushColor, OneBrushAColourUntilItIsDeleted) {
    HBRUSH brush = BrushColor(gui::RGB(200, 255, 255).value);
    EXPECT_EQ(BrushColor(gui::RGB(200, 255, 255).value), brush);
    EXPECT_NE(BrushColor(gui::RGB(1, 2, 3).value), brush);
    ::DeleteObject(brush);
    HBRUSH again = BrushColor(gui::RGB(200, 255, 255).value);
    EXPECT_NE(again, nullptr);
    // Only the type is checked, because the system may reuse the deleted brush's handle value; a
    // deleted handle would give type 0.
    EXPECT_EQ(::GetObjectType(again), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(FileShellExecute, AVerbTheFileTypeLacksFails) {
    TemporaryFolder folder("kestrel-shell");
    const std::string file = folder / "notes.kestrelnoverb";
    // The file exists, so a missing file can't be the reason for the failure.
    std::ofstream(file) << "x";
    EXPECT_LE(FileShellExecute(nullptr, "print", file), 32);
}

TEST(Screensize, FractionsOfThePrimaryScreen) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(Screensize(0, 1, 1), (ScreenExtent{width, height}));
    // The border is taken off both sides and a fraction of 0 counts as the whole extent: 1920 x
    // 1080 gives 960 - 20 = 940 by 1080 - 20 = 1060.
    EXPECT_EQ(Screensize(10, 0.5, 0), (ScreenExtent{width / 2 - 20, height - 20}));
}

TEST(SystemFolders, TheSystemReportsThem) {
    EXPECT_FALSE(SystemFolder(FOLDERID_Documents).empty());
    const std::string system = SystemDirectory();
    EXPECT_TRUE(fs::exists(fs::path(win::Wide(system)) / "cmd.exe")) << system;
}

TEST(GetVolumeName, ADriveWithoutMediumGivesNothing) {
    // The length of 4 is given so that the zero character stays in the name; a plain literal would
    // end before it.
    EXPECT_EQ(GetVolumeName(std::string("C:\\\0", 4)), "");
    EXPECT_FALSE(DirDiskTotal(std::string("C:\\\0", 4)).has_value());
    const auto disk = DirDiskTotal("C:\\");
    // Stops the test here when there is no value, as the next line dereferences it. A failed
    // system call would show as a total of 0.
    ASSERT_TRUE(disk.has_value());
    EXPECT_GT(disk->Total, 0);
}

}  // namespace
}  // namespace kestrel
