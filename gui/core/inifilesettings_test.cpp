/*
 * Checks the settings store against real files, byte for byte. A test writes a file or starts
 * without one, loads it into a store, changes entries directly or through a form, saves, and
 * compares the bytes on disk. The fixture supplies the path and new stores, and tests that depend
 * on dates fix the clock first. Forms and composites reach the store through the application
 * object, which is given a plain pointer, so the tests declare the store before the windows that
 * use it.
 */
#include "gui/core/inifilesettings.h"

#include <fstream>
#include <sstream>

#include "data/Time.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;
using testing::StackLayout;

// Binary mode keeps each "\r\n" as it is on disk. A file that cannot be opened reads as "", the
// same as an empty one.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream closes on return, so the whole content is on disk before the test calls Load.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SettingsFileTest : public GuiTest {
  protected:
    // The path is the same for every test, so a file left by an earlier one is deleted here; the
    // missing-file test relies on that.
    void SetUp() override {
        GuiTest::SetUp();
        path_ = testing::TempFolder() + "\\GUI_Settings.ini";
        ::DeleteFileW(win_path().c_str());
    }
    std::wstring win_path() const {
        std::wstring w(path_.begin(), path_.end());
        return w;
    }
    // Each call returns a store without entries, owned by the caller, so a second store sees only
    // what the first one saved.
    std::unique_ptr<IniFileSettings> Store() {
        auto store = std::make_unique<IniFileSettings>(path_);
        store->SetPortable(true);  // the absolute path stays as it is
        store->SetExpireDuration(std::chrono::hours(24 * 400));
        return store;
    }
    std::string path_;
};

// 2026-12-14 at noon, Brussels time.
data::Time Today() {
    return data::Time::Date(2026, 12, 14, 12, 0, 0, 0, data::Time::Zone::Local);
}

TEST_F(SettingsFileTest, FormPlacementIsSavedInTheFileFormatAndRestored) {
    // Fixes the current time, so the stamp expected below is 2026-12-14 on whatever day the test
    // runs.
    data::ScopedClock clock([] { return Today(); });
    WriteBytes(path_,
               "DataDir=D:\\Books\r\n"
               "Old/Split|2025-11-09=120 300\r\n"     // 400 days before today: dropped
               "Recent/Split|2025-11-10=50 60\r\n");  // 399 days: kept
    auto store = Store();
    ASSERT_TRUE(store->Load());
    App().SetSettings(store.get());
    {
        FormBase form;
        form.SetName("MainWindow");
        ASSERT_TRUE(form.Create());
        form.SetPersistent(true);
        ASSERT_TRUE(form.SetBoundsPixels({100, 80, 800, 600}));
        form.Show();
        form.SendMessage(WM_CLOSE, 0, 0);
        ASSERT_TRUE(form.IsDisposed());
    }
    // The last four numbers are left, top, right and bottom: x 100 plus width 800 gives 900, y 80
    // plus height 600 gives 680.
    ASSERT_EQ(store->Get("MainWindow").value_or(""), "0 1 -1 -1 -1 -1 100 80 900 680");
    ASSERT_TRUE(store->Save());
    // Lines come out sorted by key: MainWindow, added last, stands between the two loaded entries.
    // Recent/Split keeps its old stamp, so loading and saving alone do not renew it.
    EXPECT_EQ(ReadBytes(path_),
              "DataDir=D:\\Books\r\n"
              "MainWindow|2026-12-14=0 1 -1 -1 -1 -1 100 80 900 680\r\n"
              "Recent/Split|2025-11-10=50 60\r\n");

    // Reopening restores the placement from the file.
    auto reloaded = Store();
    ASSERT_TRUE(reloaded->Load());
    App().SetSettings(reloaded.get());
    FormBase form;
    form.SetName("MainWindow");
    ASSERT_TRUE(form.Create());
    form.SetPersistent(true);
    form.Show();
    // No bounds were set on this form, so these come from the file: 900 - 100 = 800 wide, 680 - 80
    // = 600 high.
    EXPECT_EQ(form.BoundsPixels(), (Rectangle{100, 80, 800, 600}));
}

TEST_F(SettingsFileTest, BadLinesAreSkippedAndTheRestSurvivesASave) {
    data::ScopedClock clock([] { return Today(); });
    WriteBytes(path_, "A=1\r\nno separator\r\n\r\nB|2026-12-01=2\r\n");
    auto store = Store();
    ASSERT_TRUE(store->Load());
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadBytes(path_), "A=1\r\nB|2026-12-01=2\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(::GetFileAttributesW((win_path() + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, PutChecksKeysAndPutDropsTheStamp) {
    data::ScopedClock clock([] { return Today(); });
    auto store = Store();
    // A '|' sets off the stamp and '=' the value, so neither may occur in a key; a value is
    // refused only for line breaks.
    EXPECT_EQ(store->Put("a|b", "v").error().Message(),
              "key contains at least one of the invalid characters '|=\\r\\n'");
    EXPECT_EQ(store->PutExpiring("k", "a\nb").error().Message(),
              "value contains at least one of the invalid characters '\\r\\n'");
    // A refused Put leaves no entry behind.
    EXPECT_FALSE(store->Get("a|b"));
    ASSERT_TRUE(store->PutExpiring("Z", "1"));
    ASSERT_TRUE(store->PutExpiring("a", "2"));
    ASSERT_TRUE(store->Put("a", "3"));
    store->Remove("missing");
    ASSERT_TRUE(store->Save());
    // Put replaced the stamped "a" with an unstamped one, and removing an unknown key changed
    // nothing. Uppercase "Z" sorts before lowercase "a".
    EXPECT_EQ(ReadBytes(path_), "Z|2026-12-14=1\r\na=3\r\n");
}

TEST_F(SettingsFileTest, MissingFileLoadsNothingAndEmptyStoreWritesEmptyFile) {
    auto store = Store();
    ASSERT_TRUE(store->Load());
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadBytes(path_), "");
}

TEST_F(SettingsFileTest, StateOfUnnamedWindowsIsNotWritten) {
    auto store = Store();
    App().SetSettings(store.get());
    FormBase form;
    form.SetName("F");
    ASSERT_TRUE(form.Create());
    auto child = Composite::New(*form.ClientComposite());
    ASSERT_TRUE(child);
    (*child)->SetName("c");
    EXPECT_EQ((*child)->Path(), "F/clientComposite/c");
    // With an empty name in the middle the path would be "F//c". WriteState then reports success
    // but stores nothing.
    form.ClientComposite()->SetName("");
    EXPECT_TRUE((*child)->WriteState("x"));
    EXPECT_FALSE(store->Get("F//c"));
    App().SetSettings(nullptr);
    EXPECT_EQ((*child)->ReadState().error().Message(), "the application has no settings store");
}

// Folders and drives differ between machines, so only their form is checked: a path that is not
// empty and a first root ending in a backslash.
TEST(KnownFolders, AppDataAndDrives) {
    auto appData = AppDataPath();
    ASSERT_TRUE(appData);
    EXPECT_FALSE(appData->empty());
    auto drives = DriveNames();
    ASSERT_TRUE(drives);
    ASSERT_FALSE(drives->empty());
    EXPECT_EQ(drives->front().back(), '\\');
}

}  // namespace
}  // namespace gui
