/*
 * Turns faults into time-stamped text entries, keeps the latest of them in the settings record,
 * and lists them by title or writes them to a report file. The functions on a plain vector do the
 * work, and their namesakes on the settings record call them through its lock. A crash file found
 * in the settings folder goes through the same kind of store function and is then deleted.
 */
#include "kestrel/shell/core/RunTimeError.h"

#include <algorithm>

#include "data/FileSystem.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Time.h"
#include "data/TimeHelpers.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
// 1,048,576 bytes, the limit given to the read of the crash file.
constexpr std::uint64_t kMaxCrashFileSize = 1 << 20;

// The text up to the first line break, and what follows it.
std::pair<std::string_view, std::string_view> FirstLine(std::string_view text) {
    auto end = text.find(kLineBreak);
    if (end == std::string_view::npos) {
        // The second view is default-made here and has a null data pointer. After a found break it
        // points into the text, even when nothing follows, and TitlesOfRunTimeErrors tells the two
        // cases apart by that.
        return {text, {}};
    }
    return {text.substr(0, end), text.substr(end + kLineBreak.size())};
}

}  // namespace

// Puts the time on the first line, the fault on the second and the stack below.
// TitlesOfRunTimeErrors builds its titles from the first two lines, so this order matters to it.
std::string RunTimeErrorEntry(std::string_view fault, std::string_view stack) {
    std::string entry = data::DateTimeAsString(data::Now());
    entry.append(kLineBreak).append(fault).append(kLineBreak).append(stack);
    return data::CleanStack(entry);
}

void AddRunTimeError(std::vector<std::string>& errors, std::string entry) {
    errors.push_back(std::move(entry));
    if (errors.size() > kMaxRunTimeErrors) {
        // New entries go to the back, so cutting at the front drops the oldest: a list five over
        // the limit loses its first five.
        errors.erase(errors.begin(), errors.end() - kMaxRunTimeErrors);
    }
}

std::vector<std::string> TitlesOfRunTimeErrors(const std::vector<std::string>& errors) {
    std::vector<std::string> titles;
    titles.reserve(errors.size());
    for (const auto& entry : errors) {
        auto [first, rest] = FirstLine(entry);
        std::string title(first);
        // Tests for a second line, not for text in it. "10:00", "Bad index" and a stack on
        // separate lines become "10:00 Bad index"; an entry of one line is its own title.
        if (rest.data() != nullptr) {
            title.append(" ").append(FirstLine(rest).first);
        }
        titles.push_back(std::move(title));
    }
    return titles;
}

std::optional<std::string> RunTimeErrorAt(const std::vector<std::string>& errors, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= errors.size()) {
        return std::nullopt;
    }
    return errors[index];
}

data::Result<std::string> ReportRunTimeErrors(std::vector<std::string>& errors,
                                              std::string_view settingsDir, Asker& asker) {
    std::string name =
        "Kestrel errors " + data::PathTimeStamp(data::TimeStamp(data::Now())) + ".txt";
    std::string path = data::JoinPath(settingsDir, name);
    std::string report;
    for (const auto& entry : errors) {
        // The second break leaves an empty line between entries.
        report.append(entry).append(kLineBreak).append(kLineBreak);
    }
    // On failure the function returns before the list is cleared, so the entries can be reported
    // again later.
    if (auto written = data::WriteNewFile(path, report); !written) {
        data::Log("ReportRunTimeErrors", "ERROR", written.error().Text());
        asker.Note("!ERROR writing " + path + "\n" + written.error().Text());
        return data::Fail(written.error());
    }
    errors.clear();
    asker.Note("The error report is written to\n" + path);
    return path;
}

// The returned function refers to the record, which must outlive it.
RunTimeErrorStore SettingsRunTimeErrors(KestrelSettings& settings) {
    return [&settings](std::string entry) {
        settings.Exclusive([&] { AddRunTimeError(settings.RTE.Items(), std::move(entry)); });
    };
}

std::vector<std::string> TitlesOfRunTimeErrors(KestrelSettings& settings) {
    // The titles are copies made under the lock, so the caller can use them after it is released.
    return settings.Exclusive([&] { return TitlesOfRunTimeErrors(settings.RTE.Items()); });
}

std::optional<std::string> RunTimeErrorAt(KestrelSettings& settings, int index) {
    return settings.Exclusive([&] { return RunTimeErrorAt(settings.RTE.Items(), index); });
}

void ResetRunTimeErrors(KestrelSettings& settings) {
    settings.Exclusive([&] { settings.RTE.clear(); });
}

data::Result<std::string> ReportRunTimeErrors(KestrelSettings& settings,
                                              std::string_view settingsDir, Asker& asker) {
    const std::vector<std::string> entries =
        settings.Exclusive([&] { return settings.RTE.Items(); });
    // Written and noted outside the lock: the note waits for the user.
    std::vector<std::string> reported = entries;
    // Works on `reported` because a successful call clears the list it is given; `entries` still
    // tells what was written.
    auto written = ReportRunTimeErrors(reported, settingsDir, asker);
    if (written) {
        settings.Exclusive([&] {
            // Faults recorded while the report was written stay in the list.
            std::erase_if(settings.RTE.Items(), [&entries](const std::string& entry) {
                // Matches by text, not by position, since the limit may have dropped old entries
                // in the meantime. With a, b written and a, b, c now in the list, c stays.
                return std::find(entries.begin(), entries.end(), entry) != entries.end();
            });
        });
    }
    return written;
}

std::string CrashFileName(std::string_view settingsDir) {
    return data::JoinPath(settingsDir, "Kestrel crash.txt");
}

bool TakeCrashFile(std::string_view settingsDir, const RunTimeErrorStore& store, Asker& asker) {
    const std::string path = CrashFileName(settingsDir);
    auto content = data::ReadWholeFile(path, kMaxCrashFileSize);
    if (!content) {
        // A missing file is the usual case and is not logged. After any failed read the file is
        // left where it is.
        if (!content.error().IsNotFound()) {
            data::Log("TakeCrashFile", "ERROR", content.error().Text());
        }
        return false;
    }
    std::string entry = data::CleanStack(*content);
    if (store) {
        // Given a copy, since the note below needs the text too.
        store(entry);
    }
    // Removed after the entry is stored, so a fault in the store leaves the file to be taken next
    // time. A failed removal is logged and the crash still counts as taken.
    if (auto removed = data::RemoveFile(path); !removed) {
        data::Log("TakeCrashFile", "ERROR", removed.error().Text());
    }
    asker.Note("!" + entry);
    return true;
}

// Rethrows to find out the exception's type. The pointer must hold an exception, as rethrowing a
// null one is undefined.
std::string FaultText(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return "unknown fault";
    }
}

namespace {
ThrownStackSource& StackSource() {
    // Being local, it is built on first use, so it does not depend on the order in which other
    // globals are set up.
    static ThrownStackSource source;  // set once at start-up, before any task runs
    return source;
}
}  // namespace

void SetThrownStackSource(ThrownStackSource source) {
    StackSource() = std::move(source);
}

std::string ThrownStack() {
    // Without a source the stack is simply empty.
    return StackSource() ? StackSource()() : std::string();
}

// Logs and stores before the note, so the fault is on record while the user is still reading. The
// log gets the fault text alone; the stored entry and the note also carry time and stack.
void RecordRunTimeError(const RunTimeErrorStore& store, Asker& asker, std::string_view fault,
                        std::string_view stack) {
    std::string entry = RunTimeErrorEntry(fault, stack);
    data::Log("RecoverFromRuntimeError", "ERROR", fault);
    if (store) {
        store(entry);
    }
    asker.Note("!" + entry);
}

}  // namespace kestrel
