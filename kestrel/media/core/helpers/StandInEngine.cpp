// A stand-in for the media engine, loaded by the tests in its place. It keeps a property store
// per instance, writes every call with its arguments and calling thread to one log, answers
// "loadfile" with fake media chosen by the file name, and delivers events that tests script:
//
//   "broken" in a name      an error line, nothing loads
//   "hang-N" in a name      the call holds N seconds, then loads
//   "fail-open" in a URL    the error line "Failed to open <url>."
//   "fail-other" in a URL   another error line
//   ".mp3", ".wav"          sound only; anything else a 1920 × 1080 film at 25 frames a second
//   "-dN" in a name         a duration of N seconds (default 60)
//
// Options whose names begin with "unknown-" are refused as the engine refuses a name it lacks.
//
// Setting "pause" while a file is loaded sets "core-idle" with it: the engine's core idles while
// the file pauses.
//
// A scripted slow seek ("slow-seeks") reads "seeking" "yes" for its time after the command has
// returned; the event wait ends it, reporting the new "time-pos" and "seeking" "no". A quiet one
// ("quiet-seeks") reports nothing under way, as a busy engine whose report comes too late. Every
// seek ends with a playback restart; "stop" makes "seeking" unavailable, breaking off a seek.
//
// "loadfile" with "append" queues a file in the instance's playlist ("playlist-count"), which
// "playlist-next" and "playlist-prev" move through; "stop" empties it, "playlist-clear" keeps the
// file that plays.
//
// Tests reach the stand-in through the standin_* functions below. The exports that a variant may
// lack are made by StandInEngineExports.cpp, the one file compiled for each variant.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/media/core/EngineApi.h"
#include "kestrel/media/core/helpers/StandInEngine.h"
#include "kestrel/media/core/helpers/StandInPicture.h"

namespace {

using namespace kestrel::media;

// One event with the texts its records point into.
struct OwnedEvent {
    MpEvent event{};
    MpLogMessage log{};
    MpPropertyChange change{};
    std::string name, prefix, level, text;
    int flag = 0;
    std::int64_t integer = 0;
    double real = 0;
    char* textValue = nullptr;

    OwnedEvent() = default;
    OwnedEvent(const OwnedEvent&) = delete;
    ~OwnedEvent() { std::free(textValue); }
};

struct Instance {
    int number = 0;
    std::map<std::string, std::string> properties;
    std::vector<std::pair<std::string, int>> observed;
    std::deque<std::unique_ptr<OwnedEvent>> events;
    std::unique_ptr<OwnedEvent> current;  // the record handed out by the last wait
    std::condition_variable arrived;
    double holdNextWait = 0;
    int waiting = 0;
    bool woken = false;                 // a wake-up that the next (or current) event wait answers
    std::vector<std::string> playlist;  // the files loaded and queued
    std::size_t playing = 0;            // the playlist's index that plays
    int slowSeeks = 0;                  // the seeks still to take `slowSeekTime` each
    bool quietSeeks = false;            // they report nothing before they end
    std::chrono::milliseconds slowSeekTime{0};
    std::string seekingTo;  // the position a slow seek under way reaches
    std::chrono::steady_clock::time_point seekEnds;
#ifdef _WIN32
    std::unique_ptr<standin::Picture> picture;  // last: its thread ends first
#endif
};

struct Engine {
    std::mutex mutex;
    std::vector<std::string> calls;
    int instances = 0;
    long unreleased = 0;
    bool blockReleased = false;
    std::condition_variable blockChanged;
    std::chrono::milliseconds observeTime{0};  // how long each observe call takes
    std::vector<char*> kept;                   // texts no one can give back, freed with the library

    ~Engine() {
        for (char* text : kept)
            std::free(text);
    }
};

constexpr int kOptionNotFound = -5;

Engine& engine() {
    static Engine one;  // lives as long as the library is loaded
    return one;
}

std::string ThreadText() {
    return std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

// Called with the engine's mutex held.
void Record(const Instance* instance, const std::string& call) {
    engine().calls.push_back("#" + std::to_string(instance ? instance->number : 0) + "|" +
                             ThreadText() + "|" + call);
}

std::unique_ptr<OwnedEvent> ChangeEvent(const std::string& name, int format,
                                        const std::string* value) {
    auto owned = std::make_unique<OwnedEvent>();
    owned->name = name;
    owned->event.eventID = kEventPropertyChange;
    owned->change.name = owned->name.c_str();
    owned->change.format = value ? format : 0;
    if (value) {
        switch (format) {
            case kFormatText:
                owned->textValue = strdup(value->c_str());
                owned->change.data = &owned->textValue;
                break;
            case kFormatFlag:
                owned->flag = *value == "yes" || *value == "1" ? 1 : 0;
                owned->change.data = &owned->flag;
                break;
            case kFormatInt64:
                owned->integer = std::strtoll(value->c_str(), nullptr, 10);
                owned->change.data = &owned->integer;
                break;
            case kFormatDouble:
                owned->real = std::strtod(value->c_str(), nullptr);
                owned->change.data = &owned->real;
                break;
            default:
                owned->change.data = nullptr;
        }
    }
    owned->event.data = &owned->change;
    return owned;
}

void Push(Instance* instance, std::unique_ptr<OwnedEvent> event) {
    instance->events.push_back(std::move(event));
    instance->arrived.notify_all();
}

// Stores a property (none: removes it) and reports it to its observers.
void Change(Instance* instance, const std::string& name, const std::string* value) {
    if (value) {
        instance->properties[name] = *value;
    } else {
        instance->properties.erase(name);
    }
    for (const auto& [observed, format] : instance->observed) {
        if (observed == name) Push(instance, ChangeEvent(name, format, value));
    }
}

void Put(Instance* instance, const std::string& name, const std::string& value) {
    Change(instance, name, &value);
}

void PushLog(Instance* instance, int level, const std::string& levelText, const std::string& text) {
    auto owned = std::make_unique<OwnedEvent>();
    owned->event.eventID = kEventLogMessage;
    owned->prefix = "stand-in";
    owned->level = levelText;
    owned->text = text + "\n";
    owned->log =
        MpLogMessage{owned->prefix.c_str(), owned->level.c_str(), owned->text.c_str(), level};
    owned->event.data = &owned->log;
    Push(instance, std::move(owned));
}

void PushEvent(Instance* instance, int id) {
    auto owned = std::make_unique<OwnedEvent>();
    owned->event.eventID = id;
    Push(instance, std::move(owned));
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The number right after the first `marker` in the text that digits follow, or `otherwise`.
long NumberAfter(const std::string& text, const char* marker, long otherwise) {
    const std::size_t length = std::strlen(marker);
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t digits = at + length;
        if (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            return std::strtol(text.c_str() + digits, nullptr, 10);
    }
    return otherwise;
}

void Unload(Instance* instance) {
    instance->seekingTo.clear();
    Change(instance, "seeking", nullptr);
    Change(instance, "path", nullptr);
    Change(instance, "duration", nullptr);
    Put(instance, "core-idle", "yes");
    Put(instance, "time-pos", "0");
}

// Something plays: the picture shows, in the window given or in one of its own.
void ShowPicture(Instance* instance, const std::string& mediaTitle) {
#ifdef _WIN32
    const auto option = [&](const char* name) {
        const auto found = instance->properties.find(name);
        return found == instance->properties.end() ? std::string() : found->second;
    };
    const std::string title = standin::ExpandTitle(option("title"), mediaTitle);
    if (instance->picture) {
        instance->picture->SetTitle(title);
        return;
    }
    const std::uint64_t window = std::strtoull(option("wid").c_str(), nullptr, 10);
    instance->picture = std::make_unique<standin::Picture>(window, title);
#else
    (void)instance;
    (void)mediaTitle;
#endif
}

// Called with the engine's mutex held; the lock is let go while a "hang" holds the call.
void LoadFile(Instance* instance, const std::string& path, std::unique_lock<std::mutex>& lock) {
    // The name steers the load, never the folders above it (a test's folder "kestrel-dir-…").
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    const long hang = NumberAfter(name, "hang-", 0);
    if (hang > 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::seconds(hang));
        lock.lock();
    }
    const bool stream = path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
    if (Contains(path, "broken")) {
        PushLog(instance, 20, "error", "Failed to recognize file format.");
        return;
    }
    if (Contains(path, "fail-open")) {
        PushLog(instance, 20, "error", "Failed to open " + path + ".");
        return;
    }
    if (Contains(path, "fail-other")) {
        PushLog(instance, 20, "error", "Stream ended unexpectedly");
        return;
    }
    const bool sound = Contains(path, ".mp3") || Contains(path, ".wav");
    const long duration = NumberAfter(name, "-d", 60);
    Put(instance, "path", path);
    Put(instance, "media-title", name);
    Put(instance, "duration", std::to_string(duration));
    Put(instance, "seekable", stream ? "no" : "yes");
    if (sound) {
        Put(instance, "track-list", R"([{"id":1,"type":"audio","selected":true}])");
        Put(instance, "container-fps", "0");
        Put(instance, "estimated-frame-count", "0");
    } else {
        Put(instance, "track-list",
            R"([{"id":1,"type":"video","selected":true},{"id":1,"type":"audio","selected":true}])");
        Put(instance, "width", "1920");
        Put(instance, "height", "1080");
        Put(instance, "container-fps", "25.000000");
        Put(instance, "estimated-frame-count", std::to_string(duration * 25));
    }
    instance->seekingTo.clear();
    Put(instance, "time-pos", "0");
    Put(instance, "eof-reached", "no");
    Put(instance, "seeking", "no");
    Put(instance, "core-idle", "no");
    ShowPicture(instance, name);
}

// Ends the slow seek under way, if any.
void EndSeek(Instance* instance) {
    if (instance->seekingTo.empty()) return;
    Record(instance, "seek ended");
    Put(instance, "time-pos", instance->seekingTo);
    Put(instance, "seeking", "no");
    PushEvent(instance, kEventPlaybackRestart);
    instance->seekingTo.clear();
}

void Seek(Instance* instance, const std::string& to) {
    EndSeek(instance);
    if (instance->slowSeeks > 0) {
        --instance->slowSeeks;
        if (!instance->quietSeeks) Put(instance, "seeking", "yes");
        instance->seekingTo = to.empty() ? "0" : to;
        instance->seekEnds = std::chrono::steady_clock::now() + instance->slowSeekTime;
        return;
    }
    Put(instance, "seeking", "yes");
    Put(instance, "time-pos", to);
    Put(instance, "seeking", "no");
    PushEvent(instance, kEventPlaybackRestart);
}

void PutPlaylistCount(Instance* instance) {
    Put(instance, "playlist-count", std::to_string(instance->playlist.size()));
}

// Moves through the playlist by one; nothing past either end.
void StepPlaylist(Instance* instance, int by, std::unique_lock<std::mutex>& lock) {
    const long to = static_cast<long>(instance->playing) + by;
    if (to < 0 || to >= static_cast<long>(instance->playlist.size())) return;
    instance->playing = static_cast<std::size_t>(to);
    LoadFile(instance, instance->playlist[instance->playing], lock);
}

int RunCommand(Instance* instance, const std::vector<std::string>& words,
               std::unique_lock<std::mutex>& lock) {
    if (words.empty()) return -1;
    const std::string& verb = words[0];
    if (verb == "loadfile" && words.size() >= 3 && words[2] == "append") {
        instance->playlist.push_back(words[1]);
        PutPlaylistCount(instance);
    } else if (verb == "loadfile" && words.size() >= 2) {
        instance->playlist = {words[1]};
        instance->playing = 0;
        PutPlaylistCount(instance);
        LoadFile(instance, words[1], lock);
    } else if (verb == "stop") {
        instance->playlist.clear();
        instance->playing = 0;
        PutPlaylistCount(instance);
        Unload(instance);
    } else if (verb == "playlist-clear") {
        if (instance->playing < instance->playlist.size()) {
            instance->playlist = {instance->playlist[instance->playing]};
        } else {
            instance->playlist.clear();
        }
        instance->playing = 0;
        PutPlaylistCount(instance);
    } else if (verb == "playlist-next" || verb == "playlist-prev") {
        StepPlaylist(instance, verb == "playlist-next" ? 1 : -1, lock);
    } else if (verb == "seek" && words.size() >= 2) {
        Seek(instance, words[1]);
    }
    return 0;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string Rest(const std::string& line, std::size_t skipWords) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < skipWords; ++i) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos) return "";
    }
    return line.substr(at + 1);
}

}  // namespace

STANDIN_EXPORT void* mpv_create() {
    std::lock_guard lock(engine().mutex);
    auto* instance = new Instance;
    instance->number = ++engine().instances;
    Record(instance, "create");
    return instance;
}

STANDIN_EXPORT int mpv_initialize(void* handle) {
    std::lock_guard lock(engine().mutex);
    Record(static_cast<Instance*>(handle), "initialize");
    return 0;
}

STANDIN_EXPORT void mpv_destroy(void* handle) {
    auto* instance = static_cast<Instance*>(handle);
    std::lock_guard lock(engine().mutex);
    Record(instance, instance->waiting ? "destroy while waiting" : "destroy");
    delete instance;
}

STANDIN_EXPORT int mpv_command(void* handle, const char** words) {
    auto* instance = static_cast<Instance*>(handle);
    std::vector<std::string> list;
    for (; *words; ++words)
        list.emplace_back(*words);
    std::unique_lock lock(engine().mutex);
    std::string call = "command";
    for (const auto& word : list)
        call += "|" + word;
    Record(instance, call);
    return RunCommand(instance, list, lock);
}

STANDIN_EXPORT int mpv_command_string(void* handle, const char* line) {
    auto* instance = static_cast<Instance*>(handle);
    std::unique_lock lock(engine().mutex);
    Record(instance, std::string("commandString|") + line);
    return RunCommand(instance, Words(line), lock);
}

STANDIN_EXPORT int mpv_set_option_string(void* handle, const char* name, const char* value) {
    auto* instance = static_cast<Instance*>(handle);
    std::lock_guard lock(engine().mutex);
    Record(instance, std::string("option|") + name + "|" + value);
    if (std::strncmp(name, "unknown-", 8) == 0) return kOptionNotFound;
    instance->properties[name] = value;
    return 0;
}

STANDIN_EXPORT char* mpv_get_property_string(void* handle, const char* name) {
    auto* instance = static_cast<Instance*>(handle);
    std::unique_lock lock(engine().mutex);
    Record(instance, std::string("get|") + name);
    const std::string key = name;
    if (key.rfind("hang-", 0) == 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::seconds(NumberAfter(key, "hang-", 0)));
        lock.lock();
    }
    const auto found = instance->properties.find(key);
    if (found == instance->properties.end()) return nullptr;
    ++engine().unreleased;
    char* text = strdup(found->second.c_str());
    if (!standin::HasFree()) engine().kept.push_back(text);
    return text;
}

STANDIN_EXPORT int mpv_set_property_string(void* handle, const char* name, const char* value) {
    auto* instance = static_cast<Instance*>(handle);
    std::unique_lock lock(engine().mutex);
    Record(instance, std::string("set|") + name + "|" + value);
    if (std::strcmp(name, "stand-in-block") == 0) {
        // Stands for an engine that sends its render window a message and waits for the answer.
        engine().blockChanged.wait_for(lock, std::chrono::seconds(10),
                                       [] { return engine().blockReleased; });
        Record(instance, engine().blockReleased ? "block answered" : "block unanswered");
        return 0;
    }
    Put(instance, name, value);
    // As the engine: the core of a file that pauses idles, and runs again when it goes on.
    if (std::strcmp(name, "pause") == 0 && instance->properties.contains("path"))
        Put(instance, "core-idle", std::strcmp(value, "yes") == 0 ? "yes" : "no");
    return 0;
}

STANDIN_EXPORT int mpv_set_property_async(void* handle, std::uint64_t reply, const char* name,
                                          int format, void* data) {
    auto* instance = static_cast<Instance*>(handle);
    std::lock_guard lock(engine().mutex);
    const std::string value = format == kFormatText ? *static_cast<const char**>(data) : "?";
    Record(instance, std::string("setAsync|") + name + "|" + value);
    Put(instance, name, value);
    PushEvent(instance, kEventSetPropertyReply);
    return 0;
}

STANDIN_EXPORT int mpv_observe_property(void* handle, std::uint64_t reply, const char* name,
                                        int format) {
    auto* instance = static_cast<Instance*>(handle);
    std::chrono::milliseconds observeTime{0};
    {
        std::lock_guard lock(engine().mutex);
        observeTime = engine().observeTime;
    }
    std::this_thread::sleep_for(observeTime);
    std::lock_guard lock(engine().mutex);
    Record(instance, std::string("observe|") + name + "|" + std::to_string(format));
    instance->observed.emplace_back(name, format);
    return 0;
}

STANDIN_EXPORT int mpv_unobserve_property(void* handle, std::uint64_t reply) {
    auto* instance = static_cast<Instance*>(handle);
    std::lock_guard lock(engine().mutex);
    Record(instance, "unobserve");
    instance->observed.clear();
    return 0;
}

MpEvent* standin::WaitEvent(void* handle, double timeout) {
    auto* instance = static_cast<Instance*>(handle);
    std::unique_lock lock(engine().mutex);
    ++instance->waiting;
    if (instance->holdNextWait > 0) {
        const double hold = instance->holdNextWait;
        instance->holdNextWait = 0;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::duration<double>(hold));
        lock.lock();
    } else {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(std::max(timeout, 0.0)));
        if (!instance->seekingTo.empty()) until = std::min(until, instance->seekEnds);
        instance->arrived.wait_until(lock, until,
                                     [&] { return !instance->events.empty() || instance->woken; });
    }
    instance->woken = false;
    if (!instance->seekingTo.empty() && std::chrono::steady_clock::now() >= instance->seekEnds)
        EndSeek(instance);
    --instance->waiting;
    if (instance->events.empty()) {
        instance->current = std::make_unique<OwnedEvent>();  // NONE
    } else {
        instance->current = std::move(instance->events.front());
        instance->events.pop_front();
    }
    return &instance->current->event;
}

STANDIN_EXPORT void mpv_wakeup(void* handle) {
    auto* instance = static_cast<Instance*>(handle);
    std::lock_guard lock(engine().mutex);
    Record(instance, "wakeup");
    instance->woken = true;
    instance->arrived.notify_all();
}

STANDIN_EXPORT const char* mpv_error_string(int error) {
    return error == kOptionNotFound ? "option not found" : error < 0 ? "error" : "success";
}

STANDIN_EXPORT int mpv_request_log_messages(void* handle, const char* level) {
    auto* instance = static_cast<Instance*>(handle);
    std::lock_guard lock(engine().mutex);
    Record(instance, std::string("requestLog|") + level);
    return 0;
}

void standin::FreeText(void* text) {
    std::lock_guard lock(engine().mutex);
    if (text) --engine().unreleased;
    std::free(text);
}

// ---- For the tests ----

// Scripts an instance:
//   "property <name> <format> <value>"  a change in that format (1, 3, 4, 5; others carry no value)
//   "log <level number> <level text> <text>"
//   "event <id>"                        a bare event
//   "set <name> <value>", "unset <name>"  the store, reported to observers
//   "hold-wait <seconds>"               the next event wait holds that long whatever its timeout
//   "slow-seeks <milliseconds> <count>" the next `count` seeks each take that long
//   "quiet-seeks <milliseconds> <count>" likewise, reporting nothing before they end
STANDIN_EXPORT void standin_script(void* handle, const char* text) {
    auto* instance = static_cast<Instance*>(handle);
    const std::string line = text;
    const auto words = Words(line);
    if (words.empty()) return;
    std::lock_guard lock(engine().mutex);
    if (words[0] == "property" && words.size() >= 3) {
        const std::string value = Rest(line, 3);
        Push(instance, ChangeEvent(words[1], std::atoi(words[2].c_str()), &value));
    } else if (words[0] == "log" && words.size() >= 3) {
        PushLog(instance, std::atoi(words[1].c_str()), words[2], Rest(line, 3));
    } else if (words[0] == "event" && words.size() >= 2) {
        PushEvent(instance, std::atoi(words[1].c_str()));
    } else if (words[0] == "set" && words.size() >= 2) {
        Put(instance, words[1], Rest(line, 2));
    } else if (words[0] == "unset" && words.size() >= 2) {
        Change(instance, words[1], nullptr);
    } else if (words[0] == "hold-wait" && words.size() >= 2) {
        instance->holdNextWait = std::atof(words[1].c_str());
    } else if ((words[0] == "slow-seeks" || words[0] == "quiet-seeks") && words.size() >= 3) {
        instance->slowSeekTime = std::chrono::milliseconds(std::atol(words[1].c_str()));
        instance->slowSeeks = std::atoi(words[2].c_str());
        instance->quietSeeks = words[0] == "quiet-seeks";
    }
}

// The calls so far, one a line: "#<instance>|<thread>|<call>|<arguments...>". Copies at most
// `size` bytes and returns the full length.
STANDIN_EXPORT long standin_calls(char* buffer, long size) {
    std::lock_guard lock(engine().mutex);
    std::string all;
    for (const auto& call : engine().calls)
        all += call + "\n";
    if (buffer && size > 0) std::memcpy(buffer, all.data(), std::min<long>(size, all.size()));
    return static_cast<long>(all.size());
}

STANDIN_EXPORT void standin_clear() {
    std::lock_guard lock(engine().mutex);
    engine().calls.clear();
    engine().blockReleased = false;
    engine().observeTime = {};
}

// Each later observe call of any instance takes that long (until the next clear).
STANDIN_EXPORT void standin_slow_observe(long milliseconds) {
    std::lock_guard lock(engine().mutex);
    engine().observeTime = std::chrono::milliseconds(milliseconds);
}

// Property texts handed out and not given back.
STANDIN_EXPORT long standin_unreleased() {
    std::lock_guard lock(engine().mutex);
    return engine().unreleased;
}

// Answers the message that a "stand-in-block" set waits for.
STANDIN_EXPORT void standin_release_block() {
    std::lock_guard lock(engine().mutex);
    engine().blockReleased = true;
    engine().blockChanged.notify_all();
}
