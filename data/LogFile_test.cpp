/*
 * Runs the log file code against real temporary folders and a program clock set by hand, so that a
 * change of day needs no waiting for midnight. A typical test fills a LogFolder, sets a SetClock,
 * starts a log with StartIn and uses Eventually to wait for the background tasks. It then ends the
 * log before reading the folder, so that no task is still changing it. Folder, clock and log are
 * declared in that order because they are destroyed in reverse, and the log's tasks use the other
 * two. The misuse tests compare the returned error with the line that was logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "data/Log.h"
#include "data/Zip.h"
#include "data/local_time_test.h"

// Run with TZ=Europe/Brussels.

namespace data {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::Local;

// A fresh folder for one test, removed after it.
class LogFolder {
  public:
    LogFolder() {
        // Shared by all instances, so two folders made within the same second still get different
        // names.
        static std::atomic<int> counter = 0;
        path_ = fs::temp_directory_path() /
                ("kestrel-log-test-" + std::to_string(SystemNow().UnixSeconds()) + "-" +
                 std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~LogFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        fs::remove_all(path_, ignored);
    }
    std::string Path(std::string_view name = "") const {
        const std::u8string text = (name.empty() ? path_ : path_ / std::string(name)).u8string();
        return std::string(text.begin(), text.end());
    }
    void Write(std::string_view name, std::string_view content) const {
        // The temporary stream is closed at the end of the statement, so the content is in the
        // file when Write returns.
        std::ofstream(path_ / std::string(name), std::ios::binary) << content;
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(path_ / std::string(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // The order of a directory listing is unspecified. Sorting by bytes gives the tests a
        // fixed order, in which capitals come before small letters: "Log B" before "Log a".
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

// The content of the one entry of an archive.
std::string Unzipped(const std::string& path) {
    std::ifstream in(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    const std::string archive(std::istreambuf_iterator<char>(in), {});
    auto reader = ZipReader::Open(archive);
    // A marker text instead of an assertion lets the caller's comparison fail and show what went
    // wrong.
    if (!reader || reader->Entries().size() != 1) return "<not a one-entry archive>";
    auto content = reader->Read(reader->Entries()[0]);
    return content ? *content : "<unreadable>";
}

// A program clock that tests set by hand.
class SetClock {
  public:
    explicit SetClock(const Time& start)
        : seconds_(start.UnixSeconds()),
          scope_([this] { return Time::Unix(seconds_.load(), 0, Time::Zone::Local); }) {}
    void Set(const Time& time) { seconds_ = time.UnixSeconds(); }

  private:
    // Atomic because the log's tasks read the clock on their own threads while a test sets it. It
    // must stay declared before scope_, whose callback reads it: that way it is set up first and
    // destroyed last.
    std::atomic<std::int64_t> seconds_;
    ScopedClock scope_;
};

// Waits for something the log's tasks do; they follow the clock within a second or two.
template <class Condition>
bool Eventually(Condition condition) {
    // Gives up after 300 waits of 50 ms, about 15 seconds, with one last check after the final
    // wait.
    for (int i = 0; i < 300; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::unique_ptr<RotatingLog> StartIn(const LogFolder& folder, int keep = 10) {
    auto log = RotatingLog::Start({folder.Path("Kestrel *.log"), 24h, keep, false});
    // The fatal ASSERT macros need a function returning void, so this records the failure and
    // returns null, and the callers assert on the pointer.
    EXPECT_TRUE(log) << log.error().Text();
    return log ? std::move(*log) : nullptr;
}

TEST(LogFile, LinesCarryTheLocalDateAndTime) {
    struct Capture : LogOutput {
        std::vector<std::string> lines;
        void Write(std::string_view line) override { lines.emplace_back(line); }
    };
    auto capture = std::make_shared<Capture>();
    SetClock clock(Local(2026, 3, 5, 7, 8, 9));
    auto previous = SetLogOutput(capture);
    // As a typed pointer this reaches the pointer branch of LogText, which writes null as "<nil>"
    // instead of reading through it.
    const char* none = nullptr;
    Log("Load", "ERROR", 42, true, 2.5, 1234567.125, Error("file missing"), none);
    Logf("GET %s (bytes recv = %d)", "http://x", 12);
    Logf("ends in a line feed\n");
    // Put back before the comparison, so that the logger has let go of the capture when its lines
    // are read.
    SetLogOutput(previous);
    EXPECT_EQ(capture->lines,
              (std::vector<std::string>{
                  "2026/03/05 07:08:09 Load ERROR 42 true 2.5 1234567.125 file missing <nil>\n",
                  "2026/03/05 07:08:09 GET http://x (bytes recv = 12)\n",
                  "2026/03/05 07:08:09 ends in a line feed\n",
              }));
}

TEST(LogFile, FileWildcardListsMatchingPlainFiles) {
    LogFolder folder;
    // "Kestrel c.log.zip" contains a matching name but goes on after it, so it checks that the
    // wildcard has to cover the whole name.
    for (const char* name : {"Kestrel a.log", "Kestrel .log", "kestrel b.log", "Kestrel c.log.zip",
                             "Kestrel d.log", "Other.log"}) {
        folder.Write(name, "x");
    }
    fs::create_directory(folder.Path("Kestrel folder.log"));
    auto names = FileWildcard(folder.Path(), "Kestrel *.log");
    std::sort(names.begin(), names.end());
    // The star stands for at least one byte; letter case counts; folders don't count.
    EXPECT_EQ(names, (std::vector<std::string>{"Kestrel a.log", "Kestrel d.log"}));
    EXPECT_TRUE(FileWildcard(folder.Path("missing"), "*.log").empty());
}

TEST(LogFile, StartPacksOldDaysAndKeepsTenArchives) {
    LogFolder folder;
    for (int day : {10, 11, 12}) {
        folder.Write("Kestrel 2026-12-" + std::to_string(day) + " 00.00.00.log",
                     "old day " + std::to_string(day) + "\n");
    }
    // The content is no real archive, which doesn't matter here because purging goes by name
    // alone.
    for (int day = 1; day <= 12; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "Kestrel 2026-11-%02d 00.00.00.log.zip", day);
        folder.Write(name, "archive");
    }
    SetClock clock(Local(2026, 12, 13, 10, 30));
    auto log = StartIn(folder);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->FileName(), folder.Path("Kestrel 2026-12-13 00.00.00.log"));
    // A pass is counted after both packing and purging, so the set of files is settled from here
    // on.
    ASSERT_TRUE(Eventually([&] { return log->Passes() >= 1; }));
    Log("a line of today");
    log.reset();

    // Packing the three old days makes 12 + 3 = 15 archives, and purging to 10 deletes the five
    // oldest, 1 to 5 November. That leaves seven from November and three from December, beside
    // today's file, which is kept unpacked as the last by name.
    std::vector<std::string> expected = {"Kestrel 2026-12-13 00.00.00.log"};
    for (int day = 6; day <= 12; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "Kestrel 2026-11-%02d 00.00.00.log.zip", day);
        expected.push_back(name);
    }
    for (int day : {10, 11, 12}) {
        expected.push_back("Kestrel 2026-12-" + std::to_string(day) + " 00.00.00.log.zip");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
    EXPECT_EQ(Unzipped(folder.Path("Kestrel 2026-12-11 00.00.00.log.zip")), "old day 11\n");
    const std::string today = folder.Read("Kestrel 2026-12-13 00.00.00.log");
    EXPECT_NE(today.find("2026/12/13 10:30:00 Start logging\n"), std::string::npos);
    EXPECT_NE(today.find("2026/12/13 10:30:00 a line of today\n"), std::string::npos);
    // The rotation task starts after today's file has been opened, so its own lines about packing
    // land in that file.
    EXPECT_NE(today.find("CompressFiles " + folder.Path("Kestrel 2026-12-10 00.00.00.log")),
              std::string::npos);
    EXPECT_NE(today.find("Stop logging"), std::string::npos);
}

TEST(LogFile, MidnightStartsTheNextDaysFile) {
    LogFolder folder;
    SetClock clock(Local(2026, 12, 13, 23, 59, 58));
    auto log = StartIn(folder);
    ASSERT_TRUE(log);
    // This first pass finds a single log file and leaves it unpacked, since packing keeps the last
    // one by name.
    ASSERT_TRUE(Eventually([&] { return log->Passes() >= 1; }));
    Log("just before midnight");
    clock.Set(Local(2026, 12, 14, 0, 0, 1));
    // Setting the clock doesn't switch the file; the rotation task does so a little later. A line
    // logged before the name changes would still go to the old day.
    ASSERT_TRUE(Eventually(
        [&] { return log->FileName() == folder.Path("Kestrel 2026-12-14 00.00.00.log"); }));
    Log("just after midnight");
    // The next pass packs the closed file of the day before.
    ASSERT_TRUE(Eventually([&] { return log->Passes() >= 2; }));
    log.reset();

    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Kestrel 2026-12-13 00.00.00.log.zip",
                                                        "Kestrel 2026-12-14 00.00.00.log"}));
    const std::string before = Unzipped(folder.Path("Kestrel 2026-12-13 00.00.00.log.zip"));
    const std::string after = folder.Read("Kestrel 2026-12-14 00.00.00.log");
    EXPECT_NE(before.find("2026/12/13 23:59:58 just before midnight\n"), std::string::npos);
    // Together with the checks around it, this shows that a line goes to one day's file and not to
    // both.
    EXPECT_EQ(before.find("just after midnight"), std::string::npos);
    EXPECT_NE(after.find("2026/12/14 00:00:01 just after midnight\n"), std::string::npos);
    EXPECT_EQ(after.find("just before midnight"), std::string::npos);
}

TEST(LogFile, LinesStayInTheOldFileWhenTheNewOneCantBeOpened) {
    LogFolder folder;
    // A folder where the next day's file would go.
    fs::create_directory(folder.Path("Kestrel 2026-12-14 00.00.00.log"));
    // Two seconds before midnight, so the first file opens normally and the folder gets in the way
    // at the next switch.
    SetClock clock(Local(2026, 12, 13, 23, 59, 58));
    auto log = StartIn(folder);
    ASSERT_TRUE(log);
    ASSERT_TRUE(Eventually([&] { return log->Passes() >= 1; }));
    clock.Set(Local(2026, 12, 14, 0, 0, 1));
    // The second pass comes after the attempt to open the new file, so by now that attempt has
    // failed. The folder in the way isn't a plain file and doesn't count as a match, so the file
    // of the 13th is still the last by name and isn't packed while in use.
    ASSERT_TRUE(Eventually([&] { return log->Passes() >= 2; }));
    Log("still written");
    EXPECT_EQ(log->FileName(), folder.Path("Kestrel 2026-12-13 00.00.00.log"));
    log.reset();
    const std::string old = folder.Read("Kestrel 2026-12-13 00.00.00.log");
    // The failure is logged before any switch of the output, so the message about the new file is
    // found in the old one.
    EXPECT_NE(old.find("StartLog ERROR " + folder.Path("Kestrel 2026-12-14 00.00.00.log")),
              std::string::npos);
    EXPECT_NE(old.find("still written"), std::string::npos);
}

TEST(LogFile, StartRefusesBadPatternsCountsAndASecondLog) {
    LogFolder folder;
    // No star, two stars and an empty pattern. These and the zero count below are refused before
    // the flag for a living log is set, so the valid start further down still succeeds.
    for (const std::string& pattern :
         {folder.Path("Kestrel.log"), folder.Path("K*e*.log"), std::string()}) {
        EXPECT_FALSE(RotatingLog::Start({pattern, 24h, 10, false})) << pattern;
    }
    EXPECT_FALSE(RotatingLog::Start({folder.Path("K *.log"), 24h, 0, false}));
    SetClock clock(Local(2026, 12, 13, 12));
    auto log = StartIn(folder);
    ASSERT_TRUE(log);
    // The pattern differs from that of the first log, so the refusal comes from a log being alive
    // and not from a clash of names.
    EXPECT_FALSE(RotatingLog::Start({folder.Path("Other *.log"), 24h, 10, false}));
}

TEST(LogFile, CompressAndPurgeSortByLowerCaseName) {
    LogFolder folder;
    for (const char* name : {"Log B.txt", "Log a.txt", "Log c.txt"})
        folder.Write(name, name);
    SetClock clock(Local(2026, 12, 13, 12));
    // Without pass-through the lines about packing and purging stay out of the test's output.
    LogCapture quiet;
    ASSERT_TRUE(CompressFiles(folder.Path("Log *.txt"), 1));
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"Log B.txt.zip", "Log a.txt.zip", "Log c.txt"}));
    EXPECT_EQ(Unzipped(folder.Path("Log B.txt.zip")), "Log B.txt");
    // This is where the order shows. Ignoring case, a comes before B, so "Log a.txt.zip" goes and
    // "Log B.txt.zip" stays; sorted by bytes it would be the other way round.
    ASSERT_TRUE(PurgeFiles(folder.Path("Log *.txt.zip"), 1));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Log B.txt.zip", "Log c.txt"}));
    EXPECT_TRUE(quiet.Contains("PurgeFiles " + folder.Path("Log a.txt.zip")));
}

TEST(LogFile, MisuseIsLoggedAndReturnedAndTheProcessGoesOn) {
    struct Case {
        const char* name;
        std::function<Status()> call;
        const char* line;
    };
    // The StartLog cases fail before it stores its pattern, so they don't use up the one start a
    // process has.
    const Case cases[] = {
        {"start without a wildcard", [] { return StartLog("Kestrel.log", 24h, 10, false); },
         "StartLog ERROR Missing filename wildcard Kestrel.log"},
        {"start with two wildcards", [] { return StartLog("K*e*.log", 24h, 10, false); },
         "StartLog ERROR Missing filename wildcard K*e*.log"},
        {"start keeping no file", [] { return StartLog("K *.log", 24h, 0, false); },
         "StartLog ERROR file count 0"},
        {"compress keeping no file", [] { return CompressFiles("K *.log", 0); },
         "CompressFiles ERROR file count 0"},
        {"purge without a wildcard", [] { return PurgeFiles("K.log", 3); },
         "PurgeFiles ERROR Missing filename wildcard K.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a line from an earlier case can't satisfy the check.
        LogCapture capture;
        Status status = c.call();
        ASSERT_FALSE(status);
        // The error reads like the line, without its level.
        std::string error = c.line;
        // Takes out the six characters of " ERROR": "StartLog ERROR file count 0" becomes
        // "StartLog file count 0".
        error.erase(error.find(" ERROR"), 6);
        EXPECT_EQ(status.error().Message(), error);
        EXPECT_TRUE(capture.Contains(c.line));
    }
}

TEST(LogFile, ASecondStartIsRefusedAndTheFirstLogGoesOn) {
    LogFolder folder;
    SetClock clock(Local(2026, 12, 13, 12));
    const std::string pattern = folder.Path("Kestrel *.log");
    // The stored pattern stays set after StopLog, so a further test in this process couldn't start
    // the program's log again.
    ASSERT_TRUE(StartLog(pattern, 24h, 10, false));
    // The result is kept and asserted after StopLog, so that a failed assertion can't leave the
    // log running in a folder that is being removed.
    Status second = StartLog(pattern, 24h, 10, false);
    StopLog();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().Message(), "StartLog Already started " + pattern);
    EXPECT_NE(folder.Read("Kestrel 2026-12-13 00.00.00.log").find("StartLog ERROR Already started"),
              std::string::npos);
}

}  // namespace
}  // namespace data
