#pragma once
// The program-wide line logger. Every subsystem writes plain lines through it, from any thread:
//
//     data::Log("LoadSettings", "ERROR", error);          // operands joined by one blank
//     data::Logf("GET %s (%d bytes)", url.c_str(), size); // printf-style format
//
// Each line gets the local date and time in front ("2026/12/13 14:05:09 ") and is written to the
// present output in one write. Before the log is started the output is the standard error
// stream; StartLog sends it to a file that changes every day (see RotatingLog below); after
// StopLog it is the standard output stream.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Interval.h"
#include "data/Time.h"

namespace data {

// Writes one message as a line: the date and time, a blank, the message and a line feed (added
// only when the message lacks one).
void LogLine(std::string_view message);

// The default text form of one log operand: texts as they stand, true/false for flags, numbers in
// their shortest form, errors as their text.
template <class T>
std::string LogText(const T& operand) {
    if constexpr (std::is_pointer_v<T> && std::is_convertible_v<const T&, std::string_view>) {
        return operand ? std::string(operand) : std::string("<nil>");
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(operand));
    } else if constexpr (std::same_as<T, bool>) {
        return operand ? "true" : "false";
    } else if constexpr (std::same_as<T, Error>) {
        return operand.Text();
    } else if constexpr (std::same_as<T, char>) {
        return std::string(1, operand);
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, operand).ptr;
        return std::string(text, end);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(operand);
    } else {
        std::ostringstream out;
        out << operand;
        return out.str();
    }
}

// Logs its operands in their default text form, joined by single blanks.
template <class... Operands>
void Log(const Operands&... operands) {
    std::string message;
    bool first = true;
    ((message += first ? "" : " ", message += LogText(operands), first = false), ...);
    LogLine(message);
}

// Logs a printf-style formatted message.
void Logf(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// Receives every line logged while it lives, for tests. With `passThrough` off the lines go to
// the capture alone; with it on they also go to the log's output.
class LogCapture {
  public:
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, without the time prefix and the line feed.
    std::vector<std::string> Messages() const;
    // True when some message so far begins with `prefix`.
    bool Contains(std::string_view prefix) const;
    void Clear();

  private:
    friend void LogLine(std::string_view);
    void Add(std::string_view line);
    const bool passThrough_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Where the logger writes. The log file's writer is one of these; StartLog installs it.
class LogOutput {
  public:
    virtual ~LogOutput() = default;
    // Writes one complete line in one write.
    virtual void Write(std::string_view line) = 0;
};

// Replaces the logger's output and returns the previous one; null means the standard error
// stream (`toStdout` false) or the standard output stream (`toStdout` true).
std::shared_ptr<LogOutput> SetLogOutput(std::shared_ptr<LogOutput> output, bool toStdout = false);

// ---- The rotating log file ----

// A log file per interval: the file name pattern holds one '*' that becomes the start of the
// interval in local time ("Kestrel *.log" → "Kestrel 2026-12-13 00.00.00.log"). While it lives
// every line goes to the present interval's file (and to the standard error stream when `echo` is
// set); a sync task forces the file to disk every 10 seconds; a rotation task packs every older
// file into its own ".zip" archive, keeps the `keepFiles` newest archives and opens the next file
// at each interval boundary. Destroying it stops and joins both tasks, logs "Stop logging" and
// sends further lines to the standard output stream.
class RotatingLog {
  public:
    struct Options {
        std::string pattern;  // full path with exactly one '*'
        Duration interval = std::chrono::hours(24);
        int keepFiles = 10;
        bool echo = false;
    };

    // Fails on a pattern without exactly one '*', a count below 1, or while another RotatingLog
    // lives. A first file that can't be opened leaves the output where it was (and logs why).
    [[nodiscard]] static Result<std::unique_ptr<RotatingLog>> Start(Options options);
    ~RotatingLog();
    RotatingLog(const RotatingLog&) = delete;
    RotatingLog& operator=(const RotatingLog&) = delete;

    // Full path of the file now written; empty when none could be opened.
    std::string FileName() const;
    // Number of finished pack-and-purge passes of the rotation task.
    int Passes() const;

  private:
    struct State;
    explicit RotatingLog(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
    StoppableThread syncTask_;
    StoppableThread rotationTask_;
};

// The program's log: StartLog once at start-up, StopLog as the last step before the process ends.
// A pattern without exactly one '*', a count below 1 or a second StartLog is logged and returned
// as the error.
[[nodiscard]] Status StartLog(std::string_view fileName, Duration interval, int keepFiles,
                              bool printLogging);
void StopLog();

// Packs every file matching the pattern (one '*') but the `keepFiles` last by name, each into an
// archive named like it plus ".zip"; the packed file is deleted once its archive is written.
// A count below 1 or a pattern without '*' is logged and returned as the error.
[[nodiscard]] Status CompressFiles(std::string_view fileName, int keepFiles);
// Deletes every file matching the pattern (exactly one '*') but the `keepFiles` last by name; a
// count below 1 or a pattern without exactly one '*' is logged and returned as the error.
[[nodiscard]] Status PurgeFiles(std::string_view fileName, int keepFiles);

// The names of the plain files directly in `dirName` whose names match `wildcard` (one '*',
// letter case counts), in the order the folder lists them; empty when the folder can't be read.
std::vector<std::string> FileWildcard(std::string_view dirName, std::string_view wildcard);

}  // namespace data
