/*
 * Runs the system's own file and folder dialogs through the Ask functions, with a driver that
 * types a name or presses a button in them. The tests compare the returned path and the recorded
 * sounds and speech, after a choice as well as after a cancel. A real file in the temporary folder
 * serves as the one to open.
 */
#include "kestrel/common/FileChooser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/Strings.h"
#include "kestrel/common/DialogDriver_test.h"
#include "kestrel/common/DialogWindows.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

using testing::ChildrenOfClass;
using testing::Press;
using testing::RunBesideForm;
using testing::TestGuiThread;
using testing::WindowDriver;
using testing::WindowText;

// The file name field and the file type list of the system file dialogs.
constexpr int kFileName = 0x47c, kFileTypes = 0x470;

// As in any class, the members are set up in the order they are declared, so the asker in
// `previous_` can use `gui_` and `assist_` above it.
class FileChooserTest : public gui::testing::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        folder_ = gui::testing::TempFolder();
        file_ = folder_ + "\\Chooser Books.txt";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on disk before a dialog looks for it.
        std::ofstream(win::Wide(file_).c_str()) << "books";
    }
    void TearDown() override {
        ::DeleteFileW(win::Wide(file_).c_str());
        // Puts the former asker back while the thread helper and the record it may use are still
        // alive.
        SetAsker(previous_);
        GuiTest::TearDown();
    }
    static std::function<void(HWND)> ChooseName(std::string name) {
        // The name is captured by value because the callback runs long after this function and its
        // parameter are gone.
        return [name](HWND dialog) {
            testing::HoldForLook();
            ::SetDlgItemTextW(dialog, kFileName, win::Wide(name).c_str());
            Press(dialog, IDOK);
        };
    }

    std::string folder_, file_;
    std::shared_ptr<RecordingAssist> assist_ = std::make_shared<RecordingAssist>();
    ScopedAssist assisted_{assist_};
    TestGuiThread gui_;
    std::shared_ptr<Asker> previous_ = InstallDialogAsker(
        gui_.Runner(), TestGuiThread::Post(),
        {.settings = kestrelSettings(), .speech = assist_, .types = FileTypes()});
};

// The paths are compared in lower case, as Windows treats names that differ only in case as the
// same file. Speech leaves out folder and extension: "Chooser Books.txt" is spoken as "OK,Chooser
// Books".
TEST_F(FileChooserTest, AnExistingFileChosenIsReturnedAndItsNameSpoken) {
    std::string chosen;
    {
        WindowDriver driver({{"Open the books", ChooseName(file_)}});
        RunBesideForm([&] { chosen = AskInputFile("Open the books", "Text|*.txt"); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(data::AsciiLower(chosen), data::AsciiLower(file_));
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SoundAssist: note", "SpeakAssist: Open the books",
                                        "SpeakAssist: OK,Chooser Books"}));
}

// A filter of blanks counts as none, and the list of file types is then built from the document
// types. A filter holds text and pattern in turn, separated by "|", so its part before the first
// "|" must be the first row of the list.
TEST_F(FileChooserTest, ABlankFilterOffersTheDocumentTypes) {
    std::string firstType;
    std::string chosen = "not asked";
    {
        WindowDriver driver({{"Open", [&](HWND dialog) {
                                  wchar_t text[256] = {};
                                  ::SendDlgItemMessageW(dialog, kFileTypes, CB_GETLBTEXT, 0,
                                                        reinterpret_cast<LPARAM>(text));
                                  firstType = win::Narrow(text);
                                  Press(dialog, IDCANCEL);
                              }}});
        RunBesideForm([&] { chosen = AskInputFile("Open", "   "); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(chosen, "");
    const std::string filter = DocumentTypeFileDialogFilter(FileTypes());
    EXPECT_EQ(firstType, filter.substr(0, filter.find('|')));
    // Cancelled: nothing spoken after the question.
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SoundAssist: note", "SpeakAssist: Open"}));
}

// The record holds a single entry, the OK with the full path, so neither the note sound nor the
// title came before it.
TEST_F(FileChooserTest, SeveralFilesAreAskedWithoutSoundOrQuestionSpoken) {
    std::vector<std::string> chosen;
    {
        WindowDriver driver({{"Add files", ChooseName(file_)}});
        RunBesideForm([&] { chosen = AskInputFiles("Add files", "Text|*.txt"); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(data::AsciiLower(chosen[0]), data::AsciiLower(file_));
    EXPECT_EQ(assist_->Recorded(), (std::vector<std::string>{"SpeakAssist: OK," + chosen[0]}));
}

// The target need not exist yet. Unlike the opening of a single file, the spoken text here is the
// whole path, folder and extension included.
TEST_F(FileChooserTest, ANewFileToSaveIsReturnedAndItsPathSpoken) {
    const std::string target = folder_ + "\\Chooser New.kst";
    std::string chosen;
    {
        WindowDriver driver({{"Save the books", ChooseName(target)}});
        RunBesideForm([&] { chosen = AskOutputFile("Save the books", "Books|*.kst"); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(data::AsciiLower(chosen), data::AsciiLower(target));
    EXPECT_EQ(assist_->Recorded().back(), "SpeakAssist: OK," + chosen);
}

// The driver waits for the system's title "Browse for Folder"; the title passed in, "Books
// folder", is what is spoken. The start value "not asked" tells an empty answer from none at all.
TEST_F(FileChooserTest, ACancelledFolderChoiceIsEmpty) {
    std::string chosen = "not asked";
    {
        WindowDriver driver({{"Browse for Folder", [](HWND dialog) {
                                  testing::HoldForLook();
                                  Press(dialog, IDCANCEL);
                              }}});
        RunBesideForm([&] { chosen = AskDir("Books folder", folder_); });
        EXPECT_EQ(driver.Missed(), 0);
    }
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(assist_->Recorded(),
              (std::vector<std::string>{"SoundAssist: note", "SpeakAssist: Books folder"}));
}

}  // namespace
}  // namespace kestrel
