// The log file of each interval, the tasks that keep it, and the packing of the old ones.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/AppendFile.h"
#include "data/Compress.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "data/WildCard.h"

namespace data {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// Logs the line of a misuse and returns it as the caller's error.
template <class... Operands>
Error Misuse(const char* operation, const Operands&... operands) {
    Log(operation, "ERROR", operands...);
    std::string text = operation;
    ((text += ' ', text += LogText(operands)), ...);
    return Error(std::move(text));
}

// The pattern's folder and the wildcard of its file names, the extension in lower case.
std::pair<std::string, std::string> SplitPattern(std::string_view pattern) {
    const PathParts parts = SplitPath(pattern);
    std::string wildcard = parts.Name;
    if (!parts.Extension.empty()) wildcard += "." + parts.Extension;
    return {parts.Folder, wildcard};
}

// The names that match the pattern, oldest first: their time stamps sort as their time.
std::vector<std::string> MatchingNames(std::string_view pattern) {
    const auto [folder, wildcard] = SplitPattern(pattern);
    std::vector<std::string> names = FileWildcard(folder, wildcard);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return AsciiLower(a) < AsciiLower(b);
    });
    return names;
}

Status CheckPattern(const char* operation, std::string_view pattern, int keepFiles,
                    bool exactlyOneStar) {
    if (keepFiles <= 0) return Fail(Misuse(operation, "file count", keepFiles));
    const auto stars = std::count(pattern.begin(), pattern.end(), '*');
    if (exactlyOneStar ? stars != 1 : stars == 0)
        return Fail(Misuse(operation, "Missing filename wildcard", pattern));
    return {};
}

std::atomic<bool> rotatingLogLives{false};

}  // namespace

struct RotatingLog::State {
    // Writes each line to the log file, after the standard error stream when echoing.
    class FileOutput : public LogOutput {
      public:
        FileOutput(std::unique_ptr<AppendFile> file, bool echo)
            : file_(std::move(file)), echo_(echo) {}
        void Write(std::string_view line) override {
            if (echo_) {
                std::fwrite(line.data(), 1, line.size(), stderr);
                std::fflush(stderr);
            }
            (void)file_->Write(line);  // a full disk can't be reported anywhere but here
        }
        void Sync() { (void)file_->Sync(); }  // a failed sync is tried again next time

      private:
        std::unique_ptr<AppendFile> file_;
        bool echo_;
    };

    Options options;
    mutable std::mutex fileMutex;  // guards file and fileName
    std::shared_ptr<FileOutput> file;
    std::string fileName;
    std::atomic<int> passes{0};

    // Opens the present interval's file and sends the log there; on failure the log stays where
    // it was.
    void Open() {
        std::string name = options.pattern;
        const std::size_t star = name.find('*');
        name.replace(star, 1, PathTimeStamp(TimeStamp(StartOfInterval(Now(), options.interval))));
        std::erase(name, '*');
        auto opened = AppendFile::Open(name);
        if (!opened) {
            Log("StartLog", "ERROR", name, opened.error());
            return;
        }
        auto output = std::make_shared<FileOutput>(std::move(*opened), options.echo);
        std::lock_guard lock(fileMutex);
        SetLogOutput(output);
        file = std::move(output);  // the previous file closes when its last user lets go
        fileName = std::move(name);
    }

    std::shared_ptr<FileOutput> File() const {
        std::lock_guard lock(fileMutex);
        return file;
    }
};

RotatingLog::RotatingLog(std::shared_ptr<State> state) : state_(std::move(state)) {}

Result<std::unique_ptr<RotatingLog>> RotatingLog::Start(Options options) {
    if (std::count(options.pattern.begin(), options.pattern.end(), '*') != 1) {
        return Fail("Missing filename wildcard ", options.pattern);
    }
    if (options.keepFiles <= 0) return Fail("file count ", std::to_string(options.keepFiles));
    if (options.interval <= Duration::zero()) return Fail("interval must be positive");
    if (rotatingLogLives.exchange(true)) return Fail("Already started ", options.pattern);

    auto state = std::make_shared<State>();
    state->options = std::move(options);
    state->Open();
    Log("Start logging");
    std::unique_ptr<RotatingLog> log(new RotatingLog(state));
    log->syncTask_ = StoppableThread([state](StopToken stop) {
        while (WaitForInterval(std::chrono::seconds(10), stop)) {
            if (auto file = state->File()) file->Sync();
        }
    });
    log->rotationTask_ = StoppableThread([state](StopToken stop) {
        const std::string& pattern = state->options.pattern;
        for (;;) {
            // Start checked the pattern and the count.
            (void)CompressFiles(pattern, 1);
            (void)PurgeFiles(pattern + ".zip", state->options.keepFiles);
            state->passes.fetch_add(1);
            if (!WaitForInterval(state->options.interval, stop)) return;
            state->Open();
        }
    });
    return log;
}

RotatingLog::~RotatingLog() {
    syncTask_.Stop();
    rotationTask_.Stop();
    Log("Stop logging");
    {
        std::lock_guard lock(state_->fileMutex);
        SetLogOutput(nullptr, /*toStdout=*/true);
        state_->file.reset();
        state_->fileName.clear();
    }
    rotatingLogLives.store(false);
}

std::string RotatingLog::FileName() const {
    std::lock_guard lock(state_->fileMutex);
    return state_->fileName;
}

int RotatingLog::Passes() const {
    return state_->passes.load();
}

namespace {

// The program's log lives until StopLog; never destroyed at exit, when the clock and the other
// statics its tasks use may already be gone.
std::mutex programLogMutex;
std::string& programLogPattern = *new std::string;  // stays set: the log starts once per process
std::unique_ptr<RotatingLog>& programLog = *new std::unique_ptr<RotatingLog>;

}  // namespace

Status StartLog(std::string_view fileName, Duration interval, int keepFiles, bool printLogging) {
    std::lock_guard lock(programLogMutex);
    if (std::count(fileName.begin(), fileName.end(), '*') != 1)
        return Fail(Misuse("StartLog", "Missing filename wildcard", fileName));
    if (keepFiles <= 0) return Fail(Misuse("StartLog", "file count", keepFiles));
    if (programLogPattern.find_first_not_of(' ') != std::string::npos)
        return Fail(Misuse("StartLog", "Already started", fileName));
    auto log = RotatingLog::Start({std::string(fileName), interval, keepFiles, printLogging});
    if (!log) return Fail(Misuse("StartLog", log.error()));
    programLogPattern = fileName;
    programLog = std::move(*log);
    return {};
}

void StopLog() {
    std::unique_ptr<RotatingLog> log;
    {
        std::lock_guard lock(programLogMutex);
        log = std::move(programLog);
    }
    if (log) {
        log.reset();
    } else {
        Log("Stop logging");
        SetLogOutput(nullptr, /*toStdout=*/true);
    }
}

Status CompressFiles(std::string_view fileName, int keepFiles) {
    if (auto s = CheckPattern("CompressFiles", fileName, keepFiles, /*exactlyOneStar=*/false); !s)
        return s;
    const std::string folder = SplitPattern(fileName).first;
    const std::vector<std::string> names = MatchingNames(fileName);
    for (std::size_t i = 0; i + keepFiles < names.size(); ++i) {
        const std::string path = JoinPath(folder, names[i]);
        Log("CompressFiles", path);
        // A file that can't be packed stays, and is tried again in the next pass.
        (void)ZipFile{path + ".zip"}.Import(folder, "", names[i], /*move=*/true);
    }
    return {};
}

Status PurgeFiles(std::string_view fileName, int keepFiles) {
    if (auto s = CheckPattern("PurgeFiles", fileName, keepFiles, /*exactlyOneStar=*/true); !s)
        return s;
    const std::string folder = SplitPattern(fileName).first;
    const std::vector<std::string> names = MatchingNames(fileName);
    for (std::size_t i = 0; i + keepFiles < names.size(); ++i) {
        const std::string path = JoinPath(folder, names[i]);
        Log("PurgeFiles", path);
        std::error_code ignored;  // a file that can't be deleted is passed over
        fs::remove(PathOf(path), ignored);
    }
    return {};
}

std::vector<std::string> FileWildcard(std::string_view dirName, std::string_view wildcard) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(PathOf(dirName.empty() ? "." : dirName), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        if (!entries->is_regular_file(ignored)) continue;
        std::string name = Utf8Of(entries->path().filename());
        if (IsWildcard(name, wildcard)) names.push_back(std::move(name));
    }
    if (error) names.clear();  // a folder that can't be read in full gives nothing
    return names;
}

}  // namespace data
