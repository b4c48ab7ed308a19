/*
 * Puts the date and time before a message and hands the finished line to the live captures and
 * then to the present output, which is a LogOutput or a standard stream. Logf formats its text and
 * ends in LogLine, so both go the same way. One global logger holds the output and the captures,
 * and its mutex guards both. A capture has a mutex of its own, taken after the logger's, so its
 * lines can be read while other threads log.
 */
#include "data/Log.h"

#include <cstdarg>
#include <cstdio>

namespace data {
namespace {

// The logger's one lock serialises the lines and the switching of the output.
struct Logger {
    std::mutex mutex;
    std::shared_ptr<LogOutput> output;  // null: a standard stream
    bool toStdout = false;
    std::vector<LogCapture*> captures;
};

Logger& TheLogger() {
    static Logger* logger = new Logger;  // never destroyed: threads may log during exit
    return *logger;
}

// The text is 20 characters for a four-digit year: 10 for the date, 8 for the time and 2 blanks.
// LogCapture::Add cuts off that same number, so the two must change together.
std::string Prefix() {
    const CivilTime c = Now().InLocal().Civil();
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return text;
}

}  // namespace

void LogLine(std::string_view message) {
    std::string line = Prefix();
    line += message;
    // The prefix keeps the line from being empty, so back() is valid even for an empty message.
    if (line.back() != '\n') line += '\n';
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    // One capture without pass-through is enough to silence the output, but the loop still runs on
    // so that the other captures get the line.
    bool write = true;
    for (LogCapture* capture : logger.captures) {
        capture->Add(line);
        write = write && capture->passThrough_;
    }
    if (!write) return;
    if (logger.output) {
        logger.output->Write(line);
    } else {
        std::FILE* stream = logger.toStdout ? stdout : stderr;
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fflush(stream);
    }
}

void Logf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The measuring call uses up args, so the second call, which writes the text, needs its own
    // copy.
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string message(size > 0 ? size : 0, '\0');
    if (size > 0) std::vsnprintf(message.data(), message.size() + 1, format, again);
    va_end(again);
    LogLine(message);
}

std::shared_ptr<LogOutput> SetLogOutput(std::shared_ptr<LogOutput> output, bool toStdout) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    logger.toStdout = toStdout;
    std::swap(logger.output, output);
    // After the swap this is the previous output. The caller drops it, so closing it doesn't
    // happen under the logger's lock.
    return output;
}

LogCapture::LogCapture(bool passThrough) : passThrough_(passThrough) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    logger.captures.push_back(this);
}

LogCapture::~LogCapture() {
    Logger& logger = TheLogger();
    // Waits for a line that is being handed out, so LogLine can't reach this capture once it is
    // gone.
    std::lock_guard lock(logger.mutex);
    std::erase(logger.captures, this);
}

void LogCapture::Add(std::string_view line) {
    // Strip the "yyyy/mm/dd hh:mm:ss " prefix and the line feed.
    line.remove_prefix(std::min<std::size_t>(line.size(), 20));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> LogCapture::Messages() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.starts_with(prefix)) return true;
    }
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace data
