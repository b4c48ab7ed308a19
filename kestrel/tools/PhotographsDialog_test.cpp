/*
 * Drives the real dialog with window messages over a temporary folder, with answers queued
 * beforehand for the questions it will ask. Open runs the dialog to its end, collecting the
 * folders it showed and the last progress lines, and a callback acts from inside its message loop.
 * The cases cover a full import, a declined one, a refused form, a store that fails, the camera
 * offer and the button widths; the last is only for looking at.
 */
#include "kestrel/tools/PhotographsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/FileOps.h"
#include "data/Format.h"
#include "data/Utf.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/tools/tools_dialogs_test.h"
#include "win/handles.h"

namespace kestrel {
namespace {

using testing::ChildrenOfClass;
using testing::FileToolsTest;
using testing::InsideOwner;
using testing::ListDriver;
using testing::WindowText;

// The run's check list is handed to the GUI thread as in the program: through the owner's queue.
class PhotoTestPoster {
  public:
    // The poster is opened on the owner before it is installed, so no hand-over meets one without
    // a window. It must be in place before the dialog runs.
    explicit PhotoTestPoster(gui::FormBase& owner) {
        poster_->Open(owner);
        previous_ = SetPoster(poster_);
    }
    ~PhotoTestPoster() {
        // Closed before the previous poster returns, which keeps the owner's poster from leaking
        // into the next test.
        poster_->Close();
        (void)SetPoster(previous_);
    }
    PhotoTestPoster(const PhotoTestPoster&) = delete;
    PhotoTestPoster& operator=(const PhotoTestPoster&) = delete;

  private:
    std::shared_ptr<FormPoster> poster_ = std::make_shared<FormPoster>();
    std::shared_ptr<Poster> previous_;
};

// The settings and the size unit are global to the process, so they are reset before each test and
// put back after it.
class PhotographsDialogTest : public FileToolsTest {
  protected:
    void SetUp() override {
        FileToolsTest::SetUp();
        settings() = {};
        // With 1000 bytes to the KB, a file of 2000000 bytes reads as exactly 2.00 Mb in the
        // expected texts.
        data::SetBytesPerKB(1000);
        temp.MakeDirs("import");
        temp.MakeDirs("S");
        settings().ImportDir = temp / "import";
        settings().StorageDir = temp / "S";
    }
    void TearDown() override {
        settings() = {};
        data::SetBytesPerKB(bytesPerKB_);
        FileToolsTest::TearDown();
    }
    static PhotographSettings& settings() { return kestrelSettings().Manage.Photographs; }

    // Makes the parent folders first, so a name such as "import/20230601_Holiday/IMG_1.jpg" can be
    // written directly.
    void Photo(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(temp.Fs(name).parent_path());
        temp.Write(name, bytes);
    }
    // Compares the whole caption, so the OK button is found only as " OK" with its leading space;
    // null when no button matches.
    static HWND ButtonOf(gui::Dialog& dialog, const std::string& text) {
        for (HWND button : ChildrenOfClass(dialog.Handle(), "Button"))
            if (WindowText(button) == text) return button;
        return nullptr;
    }
    // Opens the dialog; `drive` acts on it once it shows, from inside its loop.
    void Open(const std::function<void(gui::Dialog&)>& drive) {
        PhotographsDialog dialog(area.Context(),
                                 [this](const std::string& dir) { shownDirs.push_back(dir); });
        InsideOwner(owner, [&] {
            // The start callback only queues `drive`, which therefore runs in the dialog's loop
            // once it is going. The references stay good because Run doesn't return before the
            // dialog closes.
            const data::Status ran = dialog.Run([&drive](gui::Dialog& shown) {
                shown.Synchronize([&shown, &drive] { drive(shown); });
            });
            ASSERT_TRUE(ran) << ran.error().Message();
        });
        // Read after the window is gone; the texts come from the state shared with the tasks.
        lines = dialog.ProgressLines();
    }
    // Presses " OK"; the dialog closes itself at the end of the run.
    void RunImport() {
        // Posted and not sent, so the callback returns at once and the click is handled by the
        // dialog's own loop.
        Open([](gui::Dialog& shown) { ::PostMessageW(ButtonOf(shown, " OK"), BM_CLICK, 0, 0); });
    }

    std::vector<std::string> shownDirs;
    std::array<std::string, 3> lines;

  private:
    // Initialised when the fixture is constructed, before SetUp changes the unit, so it holds the
    // value to restore.
    const std::int64_t bytesPerKB_ = data::BytesPerKB();
};

TEST_F(PhotographsDialogTest, ThreePhotographsAreAskedForThenMovedToTheirDayWithTheProgressShown) {
    for (const char* name : {"IMG_20230517_143000.jpg", "IMG_20230517_150000.jpg"})
        Photo(std::string("import/") + name, std::string(2000000, name[13]));
    Photo("import/20230601_Holiday/IMG_1.jpg", std::string(2000000, 'h'));
    // The file's time is now and its own name has no date, so finding it under 2023-06-01 shows
    // that the date came from the folder's name.
    const auto modified = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(temp.Fs("import/20230601_Holiday/IMG_1.jpg"), modified);
    asker->Push(true);
    RunImport();
    // Three files of 2000000 bytes give 6.00 Mb. Comparing the whole list also shows that nothing
    // else was asked.
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Confirm: Move 3 files from " + (temp / "import") + " to " +
                                       (temp / "S") + " ( 6.00 Mb )"});
    EXPECT_TRUE(data::FileExists(temp / "S\\Year2023\\2023-05-17\\IMG_20230517_143000.jpg"));
    EXPECT_TRUE(data::FileExists(temp / "S\\Year2023\\2023-06-01 Holiday\\img_1.jpg") ||
                data::FileExists(temp / "S\\Year2023\\2023-06-01 Holiday\\IMG_1.jpg"));
    EXPECT_FALSE(data::FileExists(temp / "import\\IMG_20230517_143000.jpg"));
    // The last line dates from the third file's turn: the count includes it, while the 4.00 Mb are
    // the two files before it.
    EXPECT_EQ(lines[2], "3 of 3 files, 4.00 Mb of 6.00 Mb");
    EXPECT_TRUE(lines[1].starts_with(temp / "S\\Year2023\\")) << lines[1];
    EXPECT_NE(std::find(shownDirs.begin(), shownDirs.end(), temp / "S\\Year2023\\2023-05-17"),
              shownDirs.end());
}

TEST_F(PhotographsDialogTest, ANoToTheCountQuestionLeavesTheDialogOpenWithOkEnabled) {
    Photo("import/IMG_20230517_1.jpg", "bytes");
    asker->Push(false);
    bool enabledAgain = false;
    Open([&enabledAgain](gui::Dialog& shown) {
        const HWND ok = ButtonOf(shown, " OK");
        ::SendMessageW(ok, BM_CLICK, 0, 0);
        // The worker enables the button through the GUI thread, which is the thread running this
        // callback, so messages must be pumped while waiting.
        enabledAgain = testing::ToolsEventually([ok] {
            gui::testing::PumpMessagesFor(20);
            return ::IsWindowEnabled(ok) != FALSE;
        });
        // A declined run leaves the dialog open, so without this Open would never return.
        shown.Cancel();
    });
    EXPECT_TRUE(enabledAgain);
    EXPECT_TRUE(data::FileExists(temp / "import\\IMG_20230517_1.jpg"));
}

TEST_F(PhotographsDialogTest, AMissingImportFolderIsNotedAndTheDialogStaysOpen) {
    // The form is refused inside the click handler, before any thread starts, so the state can be
    // checked as soon as SendMessage returns.
    settings().ImportDir = temp / "Gone";
    bool stillOpen = false;
    Open([&stillOpen](gui::Dialog& shown) {
        ::SendMessageW(ButtonOf(shown, " OK"), BM_CLICK, 0, 0);
        stillOpen = ::IsWindowVisible(shown.Handle()) && shown.Result() == gui::DlgCmdNone;
        shown.Cancel();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{"Note: Invalid import directory"});
}

TEST_F(PhotographsDialogTest, AStoreRefusedByAFolderLeavesItsRowUndoneAndTheEndNoteNamesIt) {
    Photo("import/IMG_20230517_1.jpg", "one");
    Photo("import/IMG_20230517_2.jpg", "two");
    // A folder with the photograph's own name stands where the first file should go, so that store
    // fails while the second one can succeed.
    temp.MakeDirs("S/Year2023/2023-05-17/IMG_20230517_1.jpg");
    settings().Confirm = true;
    asker->Push(true);
    FileConfirmations listed;
    ListDriver driver([&listed](FileConfirmationModel& model, gui::Dialog& dialog) {
        // The rows are held by pointer, so the copied list still shows what the run sets in them
        // after the list is accepted.
        listed = model.files;
        dialog.Accept();
    });
    // The check list opens from the worker and needs a poster to reach the GUI thread.
    const PhotoTestPoster poster(owner);
    RunImport();
    ASSERT_TRUE(ListDriver::Driven());
    ASSERT_EQ(listed.size(), 2u);
    // Done must be false for the row ending in "_1.jpg" and true for the one ending in "_2.jpg".
    for (const auto& row : listed)
        EXPECT_EQ(row->Done, row->From.ends_with("_2.jpg")) << row->From;
    const auto asked = asker->Asked();
    ASSERT_EQ(asked.size(), 2u);
    // The first entry is the count question, the second the note at the end, which has to name the
    // file left behind.
    EXPECT_TRUE(asked[1].starts_with("Note: These photographs were not stored:")) << asked[1];
    EXPECT_NE(asked[1].find(temp / "import\\IMG_20230517_1.jpg"), std::string::npos);
    EXPECT_TRUE(data::FileExists(temp / "import\\IMG_20230517_1.jpg"));
}

TEST_F(PhotographsDialogTest, ACameraDriveIsOfferedOnTwoLinesAndYesFillsTheImportField) {
    temp.MakeDirs("card/DCIM/100CAMERA");
    const testing::MappedDrive drive('K', temp / "card");
    // The mapping is checked step by step before the dialog opens, so a drive that isn't there is
    // not mistaken for a fault of the scan.
    ASSERT_TRUE(drive.Defined()) << testing::WineUnixPath("C:\\") << " | "
                                 << testing::WineUnixPath(temp / "card");
    ASSERT_TRUE(data::DirExists("K:\\DCIM"));
    const auto drives = data::DriveNames();
    ASSERT_NE(std::find(drives.begin(), drives.end(), "K:\\"), drives.end());
    asker->Push(true);
    // Watched from a timer, so that the scan's hand-over runs in the dialog's own loop.
    struct Watch {
        HWND dialog = nullptr;
        std::string field;
        int ticks = 0;
    };
    // Static because a timer callback is a plain function and can't capture; cleared below so that
    // a repeated run starts afresh.
    static Watch watch;
    watch = {};
    Open([](gui::Dialog& shown) {
        watch.dialog = shown.Handle();
        ::SetTimer(shown.Handle(), 1, 20, [](HWND dialog, UINT, UINT_PTR, DWORD) {
            // The import folder is the first edit field in the dialog's description, hence
            // front().
            watch.field = WindowText(ChildrenOfClass(dialog, "Edit").front());
            // Gives up at the 500th tick, about 10 seconds at 20 ms each. The dialog is closed
            // either way, so a missing offer fails the comparison below instead of hanging the
            // test.
            if (watch.field != "K:\\DCIM" && ++watch.ticks < 500) return;
            ::KillTimer(dialog, 1);
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    });
    const std::string importField = watch.field;
    EXPECT_EQ(importField, "K:\\DCIM");
    EXPECT_EQ(asker->Asked(),
              std::vector<std::string>{"Confirm: Use digital camera images from\r\nK:\\DCIM"});
}

// The folder buttons were as wide as the control claimed (under Wine its current width), which
// clipped "Import from dir" in the dialog's font.
TEST_F(PhotographsDialogTest, TheFolderButtonsAreWideEnoughForTheirCaptions) {
    // Collects a line for each narrow button, so a failure names the caption with both widths.
    std::vector<std::string> clipped;
    Open([&clipped](gui::Dialog& shown) {
        for (const char* caption : {"Import from dir", "Storage dir"}) {
            const HWND button = ButtonOf(shown, caption);
            ASSERT_NE(button, nullptr) << caption;
            const std::wstring text = data::Wide(caption);
            SIZE extent{};
            {
                const win::WindowDC dc(button);
                // A window's device context doesn't start with the control's font, so the button's
                // own is selected first; otherwise the wrong text width would be measured.
                const win::SelectedObject font(
                    dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
                ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()),
                                        &extent);
            }
            RECT client{};
            ::GetClientRect(button, &client);
            // The caption and at least the frame and focus rectangle on each side.
            if (client.right - client.left < extent.cx + 8)
                clipped.push_back(std::string(caption) + ": " +
                                  std::to_string(client.right - client.left) + " < " +
                                  std::to_string(extent.cx) + " + 8");
        }
        shown.Cancel();
    });
    EXPECT_EQ(clipped, std::vector<std::string>{});
}

// Look-only: the dialog during a run, its progress lines filled while the check list waits.
TEST_F(PhotographsDialogTest, DuringARunShot) {
    // Skipped in ordinary runs, since it checks nothing and waits for somebody to look.
    if (!gui::testing::Looking()) GTEST_SKIP() << "look-only";
    for (const char* name : {"IMG_20230517_143000.jpg", "IMG_20230518_090000.jpg"})
        Photo(std::string("import/") + name, std::string(200000, name[13]));
    // Makes the run stop at its check list, which holds the dialog in the middle of an import.
    settings().Confirm = true;
    asker->Push(true);
    // The check list is hidden so that it doesn't cover the dialog, which is then kept up with its
    // progress lines filled.
    ListDriver driver([](FileConfirmationModel&, gui::Dialog& dialog) {
        ::ShowWindow(dialog.Handle(), SW_HIDE);
        gui::testing::KeepUpForLooking();
    });
    const PhotoTestPoster poster(owner);
    RunImport();
}

}  // namespace
}  // namespace kestrel
