// The Files table of a mail over real windows: a mail folder of the test's own in a form of its
// own, the questions answered by script, a file held open by the test.

#include "kestrel/mail/MailAttachmentScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/Format.h"
#include "data/Must.h"
#include "data/Path.h"
#include "gui/declarative/builder.h"
#include "kestrel/common/ServiceWindows_test.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/mail/core/mail_attachment_test.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

using testing::PumpFor;

// Each test writes its files into the mail folder first and then calls Show, which lists what is
// there. Cell and RowOf read through screen_, so they work only after Show.
class MailAttachmentScreenTest : public testing::ServiceWindowTest {
  protected:
    TestAreaContext area_{kestrelSettings()};
    void SetUp() override {
        // The base goes first here and last in TearDown, because the mail folder is made inside
        // the folder_ it provides.
        ServiceWindowTest::SetUp();
        // The unit is a setting outside the fixture, so the old value is kept for TearDown to put
        // back. The sizes expected below hold only with 1024 bytes to the KB.
        previousBytesPerKB_ = data::BytesPerKB();
        data::SetBytesPerKB(1024);
        mail_.dir = folder_ / "mail";
        std::filesystem::create_directories(mail_.dir);
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    }
    void TearDown() override {
        // The form goes before the screen, so the view built into it is taken down while the table
        // and model behind it still exist.
        form_.Dispose();
        screen_.reset();
        data::SetBytesPerKB(previousBytesPerKB_);
        ServiceWindowTest::TearDown();
    }

    void WriteInMail(const std::string& name, std::size_t size) {
        mail::testing::WriteMailFile(mail_.dir, name, size);
    }
    // The table over every file of the mail folder, as the dialog lists them.
    MailAttachmentScreen& Show() {
        // The screen works on mail_ itself, not on a copy, which lets a test change
        // mail_.attachments behind it and then call ResetRows.
        screen_ = std::make_unique<MailAttachmentScreen>(area_.Context(), mail_);
        screen_->AddFolderFiles();
        // The description needs the client area and layout that SetUp gave the form. The files
        // were listed before the view existed, so ResetRows follows to sort them and tell the
        // view.
        data::Must(gui::decl::BuildInto(*form_.ClientComposite(), {screen_->Description()}));
        screen_->ResetRows();
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 500, 300}));
        form_.Show();
        PumpFor(50);
        return *screen_;
    }
    // Reads what the view's own model hands out rather than the table beneath it. A value that is
    // not text comes back as an empty string, so a comparison with expected text fails instead of
    // crashing.
    std::string Cell(int row, int column) const {
        const data::Value value = screen_->View()->TableModel()->Value(row, column);
        const std::string* text = value.If<std::string>();
        return text ? *text : std::string();
    }
    // Matches the ID, which is the file name without its extension: "a" for a.bin. Rows move with
    // every sort, so tests ask again rather than keep a number; -1 means the name is not listed.
    int RowOf(std::string_view name) const {
        for (int row = 0; row < screen_->Table().RowCount(); ++row)
            if (screen_->Table().At(row)->ID == name) return row;
        return -1;
    }
    std::vector<std::string> FolderNames() const {
        return mail::testing::MailFolderNames(mail_.dir);
    }

    // Declared before screen_, so it is destroyed after the screen that refers to it.
    mail::Mail mail_;
    gui::FormBase form_;
    std::unique_ptr<MailAttachmentScreen> screen_;
    std::int64_t previousBytesPerKB_ = 1024;
};

TEST_F(MailAttachmentScreenTest, SizesInWholeUnitsAndTheFilesIcons) {
    // Two pairs, each one byte apart at a change of unit. 10239 is still shown in bytes, while
    // 10240 is 10 * 1024 and becomes 10 Kb. 10485759 is one short of 10 * 1024 * 1024 and is cut
    // down to 10239 Kb, not rounded up; the next byte makes 10 Mb.
    const std::pair<const char*, std::size_t> files[] = {
        {"a.bin", 10239}, {"b.bin", 10240}, {"c.bin", 10485759}, {"d.bin", 10485760}};
    for (const auto& [name, size] : files)
        WriteInMail(name, size);
    MailAttachmentScreen& screen = Show();
    ASSERT_EQ(screen.Table().RowCount(), 4);
    // A plain byte count ends in three spaces, as many characters as " Kb" takes.
    const std::pair<const char*, const char*> sizes[] = {
        {"a", "10239   "}, {"b", "10 Kb"}, {"c", "10239 Kb"}, {"d", "10 Mb"}};
    for (const auto& [name, text] : sizes)
        EXPECT_EQ(Cell(RowOf(name), 2), text) << name;
    // The view returns the model by a general type, so the icon side is reached by a cast across
    // its bases, which gives null if the model does not provide it.
    auto* images = dynamic_cast<gui::ImageProvider*>(screen.View()->TableModel().get());
    ASSERT_NE(images, nullptr);
    const gui::PropertyValue image = images->Image(RowOf("a"));
    const std::string* icon = std::any_cast<std::string>(&image);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(*icon, data::JoinPath(mail_.dir, "a.bin"));
    // A row whose file went has no icon.
    std::filesystem::remove(std::filesystem::path(mail_.dir) / "a.bin");
    // The row is still listed, since nothing took it out of the table. The icon is asked for a
    // second time, so a model that kept its first answer would fail here.
    EXPECT_FALSE(images->Image(RowOf("a")).has_value());
    // A header click sorts by size, largest first.
    auto* sorter = dynamic_cast<gui::Sorter*>(screen.View()->TableModel().get());
    // The order must come from the byte counts. Sorted by the shown text, "10239 Kb" would come
    // out on top, and not the 10 Mb of d.
    ASSERT_TRUE(sorter->Sort(2, data::SortDescending));
    EXPECT_EQ(Cell(0, 0), "d");
    EXPECT_EQ(Cell(3, 0), "a");
}

TEST_F(MailAttachmentScreenTest, AddingANameTheFolderHoldsListsNothingNew) {
    WriteInMail("report.pdf", 5);
    const std::string outside = folder_ / "outside";
    std::filesystem::create_directories(outside);
    // Three bytes against the five of the file already in the mail folder, so the size shown at
    // the end tells which of the two is there. The temporary stream closes at the end of the
    // statement, before the screen runs.
    std::ofstream(std::filesystem::path(outside) / "report.pdf") << "new";
    MailAttachmentScreen& screen = Show();
    // Answers are queued ahead, because the question is asked and answered inside the KeyUp call.
    asker_->Push(std::vector<std::string>{outside + "\\report.pdf"});
    screen.KeyUp(VK_INSERT);
    EXPECT_EQ(asker_->Asked(), (std::vector<std::string>{"InputFiles: File to add to email",
                                                         "Note: !file already exists"}));
    EXPECT_EQ(screen.View()->ItemCount(), 1);
    EXPECT_EQ(Cell(0, 2), "5   ");
}

TEST_F(MailAttachmentScreenTest, RenameStaysInTheMailFolderAndRefusesACaseChange) {
    WriteInMail("Report.pdf", 5);
    MailAttachmentScreen& screen = Show();
    // Rename works on the current row, so one has to be chosen first.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(0));
    // The first answer would lead out of the mail folder; the second differs from the present name
    // only in case.
    for (const char* answer : {"..\\x", "report"}) {
        asker_->Push(std::string(answer));
        screen.Rename();
    }
    // The asker keeps everything since the start of the test, so both rounds appear, each with its
    // question and its note.
    EXPECT_EQ(asker_->Asked(),
              (std::vector<std::string>{
                  "Question: Rename attachment [Report] to", "Note: Attachment not renamed",
                  "Question: Rename attachment [Report] to", "Note: Attachment not renamed"}));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Report.pdf"});
    // This is where "..\x" would have landed from the mail folder with the extension kept.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x.pdf"));
    EXPECT_EQ(Cell(0, 0), "Report");
}

TEST_F(MailAttachmentScreenTest, DeleteAsksForTheTextAndKeepsARowWhoseFileIsHeldOpen) {
    WriteInMail("email.txt", 3);
    WriteInMail("held.doc", 3);
    MailAttachmentScreen& screen = Show();
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("email")));
    // Answers the coming confirmation with no, so both rows must remain.
    asker_->Push(false);
    screen.KeyUp(VK_DELETE);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{
                                   "Confirm: Are you sure?\nThis file is not a mail attachment!"});
    EXPECT_EQ(screen.View()->ItemCount(), 2);

    const std::wstring held = (std::filesystem::path(mail_.dir) / "held.doc").wstring();
    // The handle shares reading but not deleting, so Windows refuses to delete the file for as
    // long as it is open.
    HANDLE open = ::CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("held")));
    // No answer is queued, as an ordinary attachment is deleted without a question. The handle is
    // closed before the checks, since a failing ASSERT leaves the test at once and would keep the
    // file held.
    screen.Delete();
    ::CloseHandle(open);
    ASSERT_EQ(asker_->Asked().size(), 2u);
    // Only the start of the note is compared; the whole text is printed if it does not match.
    EXPECT_EQ(asker_->Asked()[1].rfind("Note: !", 0), 0u) << asker_->Asked()[1];
    EXPECT_EQ(screen.View()->ItemCount(), 2);
    EXPECT_NE(RowOf("held"), -1);

    // The same row is deleted once more, now that nothing holds the file, which shows that the
    // refused attempt left it usable.
    ASSERT_TRUE(screen.View()->SetCurrentIndex(RowOf("held")));
    screen.Delete();
    EXPECT_EQ(screen.View()->ItemCount(), 1);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"email.txt"});
}

TEST_F(MailAttachmentScreenTest, MailAttachmentTableShot) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "look only";
    SetProgramDir(RunningProgramPath());  // the icons of the Resource folder
    WriteInMail("email.txt", 1200);
    WriteInMail("email.html", 5400);
    WriteInMail("Quarterly report.pdf", 2400000);
    WriteInMail("photo.png", 48000);
    WriteInMail("notes.doc", 12);
    MailAttachmentScreen& screen = Show();
    ASSERT_TRUE(screen.View()->SetCurrentIndex(1));
    gui::testing::KeepUpForLooking();
}

// The median of the runs, in milliseconds.
double AttachmentBenchMedian(std::vector<double> runs) {
    // The runs were passed by value, so the caller's order is untouched.
    std::sort(runs.begin(), runs.end());
    // With 11 runs this is index 5, the middle one; an even count would give the upper of the two
    // middle runs. There must be at least one run.
    return runs[runs.size() / 2];
}

// Benchmark, run by hand: a mail folder of 500 files listed into the table (every file added as
// the dialog adds them, sorted by usage) until the table has painted, then a header sort by name
// until painted, orders alternating. Prints the medians of 11 runs (the goal: 100 ms).
TEST_F(MailAttachmentScreenTest, DISABLED_BenchFiveHundredFilesListedAndSorted) {
    for (int i = 0; i < 500; ++i)
        WriteInMail("file " + std::to_string(i) + (i % 5 == 0 ? ".png" : ".pdf"), 100 + i);
    // The paths are gathered before any clock starts, so the file-by-file time holds no walk
    // through the folder.
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(mail_.dir))
        paths.push_back(entry.path().string());
    MailAttachmentScreen& screen = Show();
    gui::TableView& view = *screen.View();
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto* sorter = dynamic_cast<gui::Sorter*>(view.TableModel().get());
    ASSERT_NE(sorter, nullptr);
    std::vector<double> listed, listedFileByFile, rowsMade, told, sorted;
    for (int run = 0; run < 11; ++run) {
        // The list is emptied and the empty table painted before the clock starts. UpdateWindow
        // paints at once instead of waiting for the message loop, which does not run in here; that
        // is also why each measured stretch ends with it.
        mail_.attachments.clear();
        screen.ResetRows();
        ::UpdateWindow(view.Handle());
        const auto start = Clock::now();
        for (const std::string& path : paths)
            screen.AddFile(path);
        screen.ResetRows();
        ::UpdateWindow(view.Handle());
        listedFileByFile.push_back(milliseconds(start));
        mail_.attachments.clear();
        screen.ResetRows();
        ::UpdateWindow(view.Handle());
        const auto passStart = Clock::now();
        screen.AddFolderFiles();
        // This time and the two after it all count from passStart, so they include one another:
        // rows made, then sorted and told, then painted.
        rowsMade.push_back(milliseconds(passStart));
        screen.ResetRows();
        told.push_back(milliseconds(passStart));
        ::UpdateWindow(view.Handle());
        listed.push_back(milliseconds(passStart));
        const auto sortStart = Clock::now();
        // ResetRows keeps the current column and order, so from the second run on the rows are
        // already sorted by name. Turning the order each run makes the sort move them.
        ASSERT_TRUE(sorter->Sort(0, run % 2 == 0 ? data::SortDescending : data::SortAscending));
        ::UpdateWindow(view.Handle());
        sorted.push_back(milliseconds(sortStart));
    }
    std::printf(
        "%d files listed until painted: one pass %.1f ms (rows made %.1f ms, sorted and told %.1f "
        "ms), file by file %.1f ms; header sort by name until painted %.1f ms\n",
        view.ItemCount(), AttachmentBenchMedian(listed), AttachmentBenchMedian(rowsMade),
        AttachmentBenchMedian(told), AttachmentBenchMedian(listedFileByFile),
        AttachmentBenchMedian(sorted));
    EXPECT_EQ(view.ItemCount(), 500);
}

}  // namespace
}  // namespace kestrel
