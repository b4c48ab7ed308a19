// Kestrel.exe keeps what a user changed in the books: a period made through the period dialog is
// in the books file after a close, the file before it lies beside it under its dated name, and a
// save with nothing changed writes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/Time.h"
#include "data/Utf.h"
#include "kestrel/app/BooksOnDisk_test.h"
#include "kestrel/app/KestrelInput_test.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksAsker_test.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

using testing::RegisteredRecordingVoice;

// The periods' IDs in the books file of the folder.
std::vector<std::string> PeriodsOnDisk(const std::string& folder) {
    Account books(InstalledBooksAsker(), nullptr, folder, "");
    EXPECT_TRUE(data::LoadJSON(data::JoinPath(folder, std::string(kBooksFileName)), books, true));
    return books.ListPeriodID();
}

// The auto-extension switch of the books file's periods, in their order.
std::vector<bool> AutoExtendOnDisk(const std::string& folder) {
    Account books(InstalledBooksAsker(), nullptr, folder, "");
    EXPECT_TRUE(data::LoadJSON(data::JoinPath(folder, std::string(kBooksFileName)), books, true));
    std::vector<bool> switches;
    for (const auto& period : books.Periods)
        switches.push_back(period->AutoExtend);
    return switches;
}

// Kestrel.exe started on books of this calendar year, a fiscal year that nothing extends before
// its end: File ▸ Account ▸ "Create Account Period" from the keyboard, the dialog's period taken,
// the program closed. Once for the suite, in a settings folder kept for it; what the run left is
// read before any test goes on from it.
struct PeriodMadeRun {
    PrivateSettingsFolder settings;
    data::testing_support::TempFolder temp;
    std::string shop;
    bool ran = false;
    std::vector<std::string> namesBefore, namesAfter, periods;
    std::vector<bool> autoExtend;
};

void MakeAPeriodAndClose(PeriodMadeRun& run) {
    RegisteredRecordingVoice voice;
    run.temp.MakeDirs("Shop");
    run.shop = run.temp / "Shop";
    (void)WriteBooksFile(run.shop, "Shop", {}, {}, data::Now().Year());
    run.namesBefore = Names(run.shop);
    std::unique_ptr<StartedKestrel> kestrel = StartKestrel({run.shop});
    ASSERT_TRUE(kestrel);
    HWND main = WaitForTitle(*kestrel, L"QVN Kestrel - Shop");
    ASSERT_TRUE(main);
    ASSERT_TRUE(OpenMenu(*kestrel, main, 'F'));
    Type(main, 0, {'A', 'P'});
    HWND dialog = WaitForTitle(*kestrel, L"Period");
    ASSERT_TRUE(dialog);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitForNoWindow(*kestrel, L"Period"));
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
    voice.Forget(kestrel->id);
    run.ran = true;
    run.namesAfter = Names(run.shop);
    run.periods = PeriodsOnDisk(run.shop);
    run.autoExtend = AutoExtendOnDisk(run.shop);
}

class KestrelBooks : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        first_ = std::make_unique<PeriodMadeRun>();
        MakeAPeriodAndClose(*first_);
    }
    static void TearDownTestSuite() { first_.reset(); }
    void SetUp() override { ASSERT_TRUE(first_->ran) << "the run that makes a period failed"; }

    static std::unique_ptr<PeriodMadeRun> first_;
};
std::unique_ptr<PeriodMadeRun> KestrelBooks::first_;

// Regression: the books were never saved, neither by "Save DB changes" nor at the close, so a
// period made in the dialog was gone at the next start.
TEST_F(KestrelBooks, APeriodMadeInTheDialogIsSavedAtTheCloseBesideTheFileBefore) {
    ASSERT_EQ(first_->namesBefore, std::vector<std::string>{std::string(kBooksFileName)});
    EXPECT_EQ(first_->periods.size(), 1u) << ::testing::PrintToString(first_->periods);
    const std::vector<std::string>& afterFirst = first_->namesAfter;
    ASSERT_EQ(afterFirst.size(), 2u);
    EXPECT_TRUE(afterFirst[0].starts_with("Accounting.Bookings#") &&
                afterFirst[0].ends_with(".kst"))
        << afterFirst[0];
    EXPECT_EQ(afterFirst[1], std::string(kBooksFileName));
}

// Books unchanged since their last save: Ctrl+S and the close write nothing, and the period made
// in the dialog is still there. The dialog's period ends on its first day and extends itself; the
// next load finds it ended, too short for a successor, and switches its extension off: that one
// change is the first Ctrl+S's to write.
TEST_F(KestrelBooks, ASaveWithNothingChangedWritesNothing) {
    RegisteredRecordingVoice voice;
    const std::string& shop = first_->shop;
    ASSERT_EQ(first_->autoExtend, std::vector<bool>{true});
    const std::size_t afterFirst = first_->namesAfter.size();
    const std::string path = data::JoinPath(shop, std::string(kBooksFileName));
    {
        std::unique_ptr<StartedKestrel> kestrel = StartKestrel({shop});
        ASSERT_TRUE(kestrel);
        HWND main = WaitForTitle(*kestrel, L"QVN Kestrel - Shop");
        ASSERT_TRUE(main);
        // The load's change: written once, the file before beside it.
        Type(main, VK_CONTROL, {'S'});
        EXPECT_TRUE(WaitForFileCount(shop, afterFirst + 1));
        EXPECT_EQ(AutoExtendOnDisk(shop), std::vector<bool>{false});
        const std::vector<std::string> saved = Names(shop);
        const data::Result<std::string> read = data::ReadWholeFile(path, data::kMaxDataFileSize);
        ASSERT_TRUE(read.has_value());
        const std::string bytes = *read;
        // Nothing changed since: neither Ctrl+S nor the close writes.
        Type(main, VK_CONTROL, {'S'});
        // A save that came would be on disk by now: the first one was there by the time its keys
        // were typed (about 40 ms after Ctrl+S went down).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::SendMessageW(main, WM_NULL, 0, 0);
        EXPECT_EQ(Names(shop), saved);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
        voice.Forget(kestrel->id);
        EXPECT_EQ(Names(shop), saved);
        EXPECT_EQ(data::ReadWholeFile(path, data::kMaxDataFileSize).value_or(""), bytes);
    }
    EXPECT_EQ(PeriodsOnDisk(shop).size(), 1u) << ::testing::PrintToString(PeriodsOnDisk(shop));
}

}  // namespace
}  // namespace kestrel
