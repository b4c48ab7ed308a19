/*
 * Polls conditions until they are met or a limit is reached, writes durations in short form,
 * strips build folder names from stack dumps and draws random numbers. WaitUntil and WaitWhile
 * share one loop and differ in the value they wait for. UseAssert decides whether failed
 * assertions raise a fault and whether waits log their result and time. The random generator is
 * shared between threads and carries its own lock.
 */
#include "data/ToolBox.h"

#include <array>
#include <random>
#include <thread>

#include "data/Assert.h"
#include "data/Log.h"
#include "data/SourceFolder.h"

namespace data {

// With UseAssert off a false condition passes silently, so callers cannot rely on it to stop them.
// The line is logged before Panic and so stays on record even if the fault is caught.
void Assert(std::string_view test, bool condition) {
    if (condition || !UseAssert) return;
    std::string text = "assert failed: ";
    text.append(test);
    LogLine(text);
    Panic(std::move(text));
}

namespace {

bool Wait(std::string_view kind, std::string_view assertText, std::string_view name,
          const std::function<bool()>& condition, bool until, const std::function<bool()>& abort,
          std::chrono::nanoseconds testInterval, std::chrono::nanoseconds maxDuration) {
    const auto start = std::chrono::steady_clock::now();
    const bool trace = UseAssert;
    if (trace) Assert(assertText, maxDuration >= testInterval);
    const auto finish = [&](bool done) {
        if (trace) {
            Logf("%.*s(%.*s)=%s took %s", static_cast<int>(kind.size()), kind.data(),
                 static_cast<int>(name.size()), name.data(), done ? "true" : "false",
                 DurationText(std::chrono::steady_clock::now() - start).c_str());
        }
        return done;
    };
    const auto deadline = start + maxDuration;
    while (true) {
        // Tested before the deadline, so the condition gets at least one test and another after
        // the last sleep. With a 10 ms interval and a 25 ms limit the tests fall at about 0, 10,
        // 20 and 30 ms, and the timeout comes at 30, since a sleep is not cut short.
        if (condition() == until) return finish(true);
        if (std::chrono::steady_clock::now() > deadline) {
            Log(kind, "timeout");
            return finish(false);
        }
        if (abort && abort()) {
            Log(kind, "abort");
            return finish(false);
        }
        std::this_thread::sleep_for(testInterval);
    }
}

// Fraction digits of `value` / `unit` without trailing zeros, with the point; empty when none.
std::string Fraction(std::uint64_t value, std::uint64_t unit) {
    // Takes digits from the tenths down and keeps leading zeros: 50 of 1000 gives "050", then
    // ".05" once the trailing zero is gone. Expects `value` below `unit`.
    std::string digits;
    for (std::uint64_t scale = unit / 10; scale > 0; scale /= 10) {
        digits += static_cast<char>('0' + (value / scale) % 10);
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits.empty() ? digits : "." + digits;
}

}  // namespace

bool WaitUntil(std::string_view name, const std::function<bool()>& condition,
               const std::function<bool()>& abort, std::chrono::nanoseconds testInterval,
               std::chrono::nanoseconds maxDuration) {
    return Wait("WaitUntil", "WaitUntil", name, condition, true, abort, testInterval, maxDuration);
}

bool WaitWhile(std::string_view name, const std::function<bool()>& condition,
               const std::function<bool()>& abort, std::chrono::nanoseconds testInterval,
               std::chrono::nanoseconds maxDuration) {
    return Wait("WaitWhile", "WaiWhile", name, condition, false, abort, testInterval, maxDuration);
}

std::string DurationText(std::chrono::nanoseconds duration) {
    std::int64_t ns = duration.count();
    if (ns == 0) return "0s";
    std::string sign;
    std::uint64_t u = static_cast<std::uint64_t>(ns);
    if (ns < 0) {
        sign = "-";
        // Negated as unsigned, which also works for the lowest 64-bit value, whose positive
        // counterpart does not fit the signed type.
        u = 0 - u;
    }
    if (u < 1000) return sign + std::to_string(u) + "ns";
    if (u < 1000'000) return sign + std::to_string(u / 1000) + Fraction(u % 1000, 1000) + "µs";
    if (u < 1000'000'000) {
        return sign + std::to_string(u / 1000'000) + Fraction(u % 1000'000, 1000'000) + "ms";
    }
    const std::uint64_t seconds = u / 1000'000'000;
    std::string text =
        std::to_string(seconds % 60) + Fraction(u % 1000'000'000, 1000'000'000) + "s";
    // Larger units go in front and smaller ones stay even when zero: 7200 seconds gives "0s",
    // "0m0s", then "2h0m0s".
    if (seconds >= 60) {
        text = std::to_string((seconds / 60) % 60) + "m" + text;
        if (seconds >= 3600) text = std::to_string(seconds / 3600) + "h" + text;
    }
    return sign + text;
}

std::string CleanStack(std::string_view stackDump) {
    // The build machine's details, in the order they are taken out: the developer's first and
    // last name (none recorded for this build), the drive prefix in upper and lower case, the
    // users-folder prefix, the code host, the workspace folder and the source folder, then "//"
    // four times to shorten runs of slashes.
    const std::string source(BuildSourceFolder());
    std::string drive, workspace, folder;
    if (source.size() >= 2 && source[1] == ':') {
        drive = source.substr(0, 2) + "/";
    }
    // For a source folder /a/b/c, `folder` becomes /c/ and `workspace` /b/.
    const std::size_t last = source.find_last_of("/\\");
    if (last != std::string::npos) {
        folder = "/" + source.substr(last + 1) + "/";
        // At position 0, `last - 1` would wrap round and search the whole text; 0 finds the same
        // slash again, which the next test rejects.
        const std::size_t before = source.find_last_of("/\\", last == 0 ? 0 : last - 1);
        if (before != std::string::npos && before < last) {
            workspace = "/" + source.substr(before + 1, last - before - 1) + "/";
        }
    }
    std::string lowerDrive = drive;
    for (char& c : lowerDrive)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string upperDrive = drive;
    for (char& c : upperDrive)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::array<std::string, 12> texts = {
        "",        "",     upperDrive, lowerDrive, "/home/", "github.com/",
        workspace, folder, "//",       "//",       "//",     "//",
    };
    std::string text(stackDump);
    for (const std::string& from : texts) {
        // An empty text is found everywhere without moving `start` on, so the loop would not end.
        if (from.empty() || from == "/") continue;
        std::string out;
        std::size_t start = 0;
        for (std::size_t hit = text.find(from); hit != std::string::npos;
             hit = text.find(from, start)) {
            out.append(text, start, hit - start);
            // Each hit leaves one slash, so the parts around it stay separate. A pass over "//"
            // halves a run: 16 slashes shrink to 8, 4, 2 and 1.
            out += '/';
            start = hit + from.size();
        }
        out.append(text, start);
        text = std::move(out);
    }
    return text;
}

namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937_64 engine;
    Generator() {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        engine.seed(static_cast<std::uint64_t>(ns) + SystemTickCount());
    }
};

}  // namespace

std::uint64_t RandomNumber() {
    // Built on the first call, while other threads arriving then wait for it. The lock guards the
    // engine, whose state changes with each draw.
    static Generator generator;
    std::lock_guard lock(generator.mutex);
    return generator.engine();
}

}  // namespace data
