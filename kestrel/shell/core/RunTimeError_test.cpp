/*
 * Pins down how recovered faults become entries, how the list is capped at ten, and how a report
 * or a crash file moves entries between list and disk. The fixture fixes the clock, so entry times
 * and the report's file name can be compared as exact text, and its scripted asker logs each
 * warning as "Note: " plus the text. Tests over a plain vector pass a lambda as the store; the
 * last one runs the same operations on a settings record. Tests that touch the disk use a randomly
 * numbered folder under the temporary directory, so runs do not meet each other's files.
 */
#include "kestrel/shell/core/RunTimeError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "data/Time.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

class RunTimeErrorTest : public ::testing::Test {
  protected:
    // Time stands still at 2026-03-05 07:08:09 while the fixture lives, so entries made in one
    // test differ only in their fault text and stack.
    data::ScopedClock clock_{[] { return data::Time::Date(2026, 3, 5, 7, 8, 9); }};
    std::shared_ptr<ScriptedAsker> asker_ = std::make_shared<ScriptedAsker>();
    KestrelSettings settings_;
};

TEST_F(RunTimeErrorTest, AnEntryIsTimeFaultAndStackOnThreeLines) {
    EXPECT_EQ(RunTimeErrorEntry("index out of range", "main.cpp:12\nloop.cpp:40"),
              "2026-03-05 07:08:09\r\nindex out of range\r\nmain.cpp:12\nloop.cpp:40");
}

// The first of the eleven faults is dropped, so the list runs from "fault 2" to "fault 11". No
// stack source is installed here, so the stack is empty and each entry ends right after the CR LF
// that follows the fault.
TEST_F(RunTimeErrorTest, ElevenRecoveredFaultsLeaveTheTenNewest) {
    std::vector<std::string> errors;
    for (int i = 1; i <= 11; ++i) {
        bool returned = RunRecovering(
            [&errors](std::string entry) { AddRunTimeError(errors, std::move(entry)); }, *asker_,
            [i] { throw std::out_of_range("fault " + std::to_string(i)); });
        EXPECT_FALSE(returned);
    }
    ASSERT_EQ(errors.size(), 10u);
    EXPECT_EQ(errors.front(), "2026-03-05 07:08:09\r\nfault 2\r\n");
    EXPECT_EQ(errors.back(), "2026-03-05 07:08:09\r\nfault 11\r\n");
    // The cap applies to the list alone: all eleven faults were shown, including the one that has
    // since been dropped.
    ASSERT_EQ(asker_->Asked().size(), 11u);
    EXPECT_EQ(asker_->Asked()[10], "Note: !2026-03-05 07:08:09\r\nfault 11\r\n");
}

TEST_F(RunTimeErrorTest, AnActionThatReturnsRecordsNothing) {
    std::vector<std::string> errors;
    EXPECT_TRUE(RunRecovering([&](std::string entry) { errors.push_back(entry); }, *asker_, [] {}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(asker_->Asked().empty());
}

// A data::Fault gives its error's text unchanged; a thrown value that is no exception object, here
// an int, still gets a text instead of escaping from the catch block.
TEST_F(RunTimeErrorTest, FaultsOfAnyKindAreNamed) {
    EXPECT_EQ(FaultText(std::make_exception_ptr(data::Fault(data::Error("assert failed: x")))),
              "assert failed: x");
    EXPECT_EQ(FaultText(std::make_exception_ptr(42)), "unknown fault");
}

// The three entries cover a full entry whose stack is left out of the title, one without a stack,
// and one of a single line, which has no second line to add.
TEST(RunTimeError, Titles) {
    const std::vector<std::string> errors = {
        "2026-03-05 07:08:09\r\nindex out of range\r\nstack",
        "2026-03-06 10:00:00\r\nnil map",
        "edited by hand",
    };
    EXPECT_EQ(TitlesOfRunTimeErrors(errors),
              (std::vector<std::string>{"2026-03-05 07:08:09 index out of range",
                                        "2026-03-06 10:00:00 nil map", "edited by hand"}));
}

TEST(RunTimeError, TheEmptyLastItemShowsNothing) {
    const std::vector<std::string> errors = {"a\r\nb\r\nc"};
    EXPECT_EQ(RunTimeErrorAt(errors, 0), "a\r\nb\r\nc");
    // Index 1 equals the size of this one-entry list, the first position past the end; -1 below
    // covers the other side.
    EXPECT_EQ(RunTimeErrorAt(errors, 1), std::nullopt);
    EXPECT_EQ(RunTimeErrorAt(errors, -1), std::nullopt);
}

// "Send error report" used to empty the list without sending or keeping the entries.
TEST_F(RunTimeErrorTest, TheReportIsWrittenToADatedFileBeforeTheListIsEmptied) {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrel-rte-" + std::to_string(data::RandomNumber()));
    fs::create_directories(dir);
    std::vector<std::string> errors = {"2026-03-05 07:08:09\r\nfault 1\r\n",
                                       "2026-03-05 07:08:10\r\nfault 2\r\n"};
    auto written = ReportRunTimeErrors(errors, dir.string(), *asker_);
    ASSERT_TRUE(written) << written.error().Text();
    // The time in the file name is written with dots, as a colon is not allowed in Windows file
    // names.
    const fs::path expected = dir / "Kestrel errors 2026-03-05 07.08.09.txt";
    EXPECT_EQ(fs::path(*written), expected);
    // Read in binary so that each CR LF is compared as written; the inner scope closes the stream
    // before the folder is removed, which Windows would refuse for an open file.
    std::string report;
    {
        std::ifstream in(expected, std::ios::binary);
        report.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two CR LF follow each entry, the last one too. As these entries already end in one, three
    // stand in a row after each fault.
    EXPECT_EQ(
        report,
        "2026-03-05 07:08:09\r\nfault 1\r\n\r\n\r\n2026-03-05 07:08:10\r\nfault 2\r\n\r\n\r\n");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Note: The error report is written to\n" + *written});
    fs::remove_all(dir);
}

TEST_F(RunTimeErrorTest, AFailedReportKeepsTheList) {
    // This folder is never created, so opening the report file in it fails. The entry must survive
    // and the user sees a single warning about the failed write.
    const fs::path dir =
        fs::temp_directory_path() / ("kestrel-rte-missing-" + std::to_string(data::RandomNumber()));
    std::vector<std::string> errors = {"2026-03-05 07:08:09\r\nfault 1\r\n"};
    auto written = ReportRunTimeErrors(errors, dir.string(), *asker_);
    EXPECT_FALSE(written);
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_TRUE(asker_->Asked()[0].starts_with("Note: !ERROR writing "));
}

TEST_F(RunTimeErrorTest, TheNextStartStoresAndShowsTheCrashFile) {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrel-crash-" + std::to_string(data::RandomNumber()));
    fs::create_directories(dir);
    // The entry carries the time of the crash, a day before the fixed clock, which shows that it
    // is stored as it stands and not stamped again.
    const std::string entry = "2026-03-04 22:00:00\r\naccess violation\r\nKestrel.exe+0x1234";
    {
        std::ofstream out(dir / "Kestrel crash.txt", std::ios::binary);
        out << entry;
    }
    std::vector<std::string> errors;
    auto store = [&errors](std::string stored) { AddRunTimeError(errors, std::move(stored)); };
    EXPECT_TRUE(TakeCrashFile(dir.string(), store, *asker_));
    EXPECT_EQ(errors, std::vector<std::string>{entry});
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>{"Note: !" + entry});
    EXPECT_FALSE(fs::exists(dir / "Kestrel crash.txt"));
    // The first call deleted the file, so a second start finds nothing, returns false and adds no
    // duplicate.
    EXPECT_FALSE(TakeCrashFile(dir.string(), store, *asker_));  // taken once
    EXPECT_EQ(errors.size(), 1u);
    fs::remove_all(dir);
}

TEST_F(RunTimeErrorTest, TheSettingsRecordKeepsTheTenNewestAndClearsOnReport) {
    // Starts from an empty list, so the counts below depend only on the faults thrown here.
    ResetRunTimeErrors(settings_);
    for (int i = 1; i <= 11; ++i) {
        RunRecovering(SettingsRunTimeErrors(settings_), *asker_,
                      [i] { throw data::Fault(data::Error("fault " + std::to_string(i))); });
    }
    std::vector<std::string> titles = TitlesOfRunTimeErrors(settings_);
    ASSERT_EQ(titles.size(), 10u);
    EXPECT_EQ(titles.front(), "2026-03-05 07:08:09 fault 2");
    // Ten entries have the indexes 0 to 9, so 9 is the newest and 10 lies just outside.
    EXPECT_EQ(RunTimeErrorAt(settings_, 9), "2026-03-05 07:08:09\r\nfault 11\r\n");
    EXPECT_EQ(RunTimeErrorAt(settings_, 10), std::nullopt);

    const fs::path dir = fs::temp_directory_path() /
                         ("kestrel-rte-settings-" + std::to_string(data::RandomNumber()));
    fs::create_directories(dir);
    ASSERT_TRUE(ReportRunTimeErrors(settings_, dir.string(), *asker_));
    EXPECT_TRUE(TitlesOfRunTimeErrors(settings_).empty());
    fs::remove_all(dir);

    // The store can be called directly with a finished entry. This one gives the reset something
    // to remove, since the report has just emptied the list.
    SettingsRunTimeErrors(settings_)("2026-03-05 07:08:09\r\nlater\r\n");
    ResetRunTimeErrors(settings_);
    EXPECT_TRUE(TitlesOfRunTimeErrors(settings_).empty());
}

}  // namespace
}  // namespace kestrel
