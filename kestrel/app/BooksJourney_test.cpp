// A user's first books, through the real Kestrel.exe and the keyboard alone: books made in a new
// folder whose name holds "é" from the File menu, their questions answered as proposed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/DirTestFolder.h"
#include "data/JsonZipFile.h"
#include "data/Path.h"
#include "data/Time.h"
#include "kestrel/app/KestrelInput_test.h"
#include "kestrel/app/StartedKestrel_test.h"
#include "kestrel/books/core/Account.h"
#include "kestrel/books/core/BooksFolders.h"
#include "kestrel/speech/RegisteredRecordingVoice_test.h"

namespace kestrel {
namespace {

using testing::RegisteredRecordingVoice;

// The process's window in front other than `shown` (a dialog the last keys opened), once it
// waits for input; null after a minute.
HWND WaitForDialogInFront(const StartedKestrel& kestrel, HWND shown) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        HWND front = ::GetForegroundWindow();
        DWORD process = 0;
        ::GetWindowThreadProcessId(front, &process);
        if (front && front != shown && process == kestrel.id && ::IsWindowVisible(front)) {
            ::WaitForInputIdle(kestrel.process.get(), 60'000);
            return front;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no dialog came to the front";
    return nullptr;
}

// The books file of the folder as read from disk, or null.
std::unique_ptr<Account> BooksFileOf(const std::string& folder) {
    auto books = std::make_unique<Account>(nullptr, folder, "");
    if (!data::LoadJSON(data::JoinPath(folder, std::string(kBooksFileName)), *books, true))
        return nullptr;
    return books;
}

// What a run of the journey left.
struct JourneySeen {
    std::vector<std::string> namesMade, periodsMade;
};

// File ▸ Account ▸ "Create Account DB" in the folder the program opened on, its question and
// its three choices answered with their defaults ("per month", this year, the first month);
// then a close.
void MakeBooksAndClose(const std::string& folder, JourneySeen& seen) {
    RegisteredRecordingVoice voice;
    {
        std::unique_ptr<StartedKestrel> kestrel = StartKestrel({folder});
        ASSERT_TRUE(kestrel);
        HWND main = WaitForTitle(*kestrel, L"QVN Kestrel");
        ASSERT_TRUE(main);
        Type(main, VK_MENU, {'F'});
        Type(main, 0, {'A', VK_DOWN, VK_DOWN, VK_RETURN});
        HWND dialog = WaitForDialogInFront(*kestrel, main);
        ASSERT_TRUE(dialog);
        Type(dialog, 0, {'Y'});
        for (int choice = 0; choice < 3; ++choice) {
            HWND next = WaitForDialogInFront(*kestrel, dialog);
            if (next == main) {
                // Sometimes the main window comes between two dialogs: the next is awaited.
                next = WaitForDialogInFront(*kestrel, main);
            }
            ASSERT_TRUE(next) << "choice " << choice;
            dialog = next;
            Type(dialog, 0, {VK_RETURN});
        }
        ASSERT_TRUE(WaitForNoWindow(*kestrel, L"Question"));
        // The new books are written at once.
        ASSERT_TRUE(WaitForFileCount(folder, 1));
        seen.namesMade = Names(folder);
        if (auto books = BooksFileOf(folder)) seen.periodsMade = books->ListPeriodID();
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_TRUE(kestrel->EndsWithin(120'000, 0));
        voice.Forget(kestrel->id);
    }
}

TEST(KestrelJourney, BooksMadeFromTheMenuInAFolderWithAnAccentAreWrittenWithTheirPeriods) {
    PrivateSettingsFolder settings;
    settings.WriteSettings([](KestrelSettings& record) {
        record.ViewNav = true;
        record.ViewSettings = true;
    });
    data::testing_support::TempFolder temp;
    temp.MakeDirs("Winkel Caf\xc3\xa9");
    const std::string folder = temp / "Winkel Caf\xc3\xa9";
    JourneySeen seen;
    MakeBooksAndClose(folder, seen);

    EXPECT_EQ(seen.namesMade, std::vector<std::string>{std::string(kBooksFileName)});
    const std::string year = std::to_string(data::Now().Year());
    // The month, its quarter and its year, as the scheme "per month" makes them, and what the
    // periods' extension added after them up to today.
    for (const std::string& id : {year, year + " Q1", year + " Q1 Jan"}) {
        EXPECT_NE(std::find(seen.periodsMade.begin(), seen.periodsMade.end(), id),
                  seen.periodsMade.end())
            << id << " in " << ::testing::PrintToString(seen.periodsMade);
    }
}

}  // namespace
}  // namespace kestrel
