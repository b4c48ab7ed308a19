#include "kestrel/app/FilePanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DirTestFolder.h"
#include "data/Path.h"
#include "kestrel/app/CurrentData.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksTables.h"
#include "kestrel/books/core/Registry.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/core/FileData.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/files/core/PaneBooksFake.h"
#include "kestrel/shell/core/AreaContext_test.h"

namespace kestrel {
namespace {

class FilePanesTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ReloadAccount(AccountRegistry(), nullptr);
        kestrelSettings().FileLabel.Items().clear();
    }

    data::testing_support::TempFolder temp_;
    RecordingBooks books_;
    CurrentPaths current_;
    MainWindowParts window_;
    TestAreaContext area_{kestrelSettings(), FileTree()};
    BooksTables tables_{AccountRegistry()};  // the panes follow the program's books
    SidePanes panes_{area_.Context(), books_, tables_, current_, window_};
};

// A label outside any books is kept by the settings under the full path, and is there again
// after the settings were saved and loaded, as after a restart.
TEST_F(FilePanesTest, ALabelOutsideBooksIsKeptByTheSettingsAcrossARestart) {
    temp_.Write("photo.jpg");
    const std::string photo = temp_ / "photo.jpg";
    FileData().SetLabel(photo, "Red");
    EXPECT_EQ(kestrelSettings().FileLabel.Items().at(photo), "Red");

    const std::string previousFile = SettingsFileName();
    SetSettingsFileName(temp_ / "Kestrel_Settings.zip");
    ASSERT_TRUE(kestrelSettings().Save());
    auto restarted = NewKestrelSettings();
    InstalledAsker asker;
    restarted->Load(asker);
    SetSettingsFileName(previousFile);
    FileData().SetSettingsLabels(&restarted->FileLabel.Items());
    EXPECT_EQ(FileData().Label(photo), "Red");
    FileData().SetSettingsLabels(&kestrelSettings().FileLabel.Items());
}

// Inside the current books the label and the comment go to the books' maps under the path
// relative to their folder, and mark them changed; once the books are no longer current the
// settings answer again.
TEST_F(FilePanesTest, LabelsAndCommentsInsideTheCurrentBooksGoToTheBooks) {
    temp_.MakeDirs("Books/2024");
    temp_.Write("Books/2024/invoice.pdf");
    const std::string folder = temp_ / "Books";
    const std::string invoice = data::JoinPath(data::JoinPath(folder, "2024"), "invoice.pdf");
    const std::string relative = invoice.substr(folder.size() + 1);  // "2024" and a separator
    auto books = std::make_shared<Account>(InstalledBooksAsker(), FileTree().MakeDirs(folder),
                                           folder, "Books");
    ReloadAccount(AccountRegistry(), books);

    FileData().SetLabel(invoice, "Blue");
    FileData().SetComment(invoice, "paid");
    EXPECT_EQ(books->FileLabel.Items().at(relative), "Blue");
    EXPECT_EQ(books->FileComment.Items().at(relative), "paid");
    EXPECT_TRUE(books->IsChanged());
    EXPECT_FALSE(kestrelSettings().FileLabel.contains(invoice));
    EXPECT_EQ(FileData().Label(invoice), "Blue");

    ReloadAccount(AccountRegistry(), nullptr);
    EXPECT_EQ(FileData().Label(invoice), "");
    EXPECT_EQ(FileData().Comment(invoice), "");
}

}  // namespace
}  // namespace kestrel
