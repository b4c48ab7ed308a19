/*
 * Passes calls to the media engine and reports those that take too long. Options, Set, Get and
 * Command copy their texts and hand a job to OnWorker, which runs it through the engine's Run with
 * the current handle, usually between StartWatchdog and EndWatchdog. Observing properties and
 * waiting for events bypass that path and call the engine on the caller's own thread. The watchdog
 * only reports; it doesn't interrupt the call. mutex_ guards the fields and the timer and isn't
 * held by OnWorker during an engine call.
 */
#include "kestrel/media/core/MediaPlayer.h"

#include <cstring>

#include "data/Diagnostics.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "data/Time.h"
#include "data/ToolBox.h"
#include "data/WildCard.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/media/core/PlayerOptions.h"

namespace kestrel::media {
namespace {

constexpr auto kNormalCall = std::chrono::milliseconds(10);

// A text handed to the engine: cut at a zero byte, with one appended.
std::string EngineText(std::string_view text) {
    // Without a zero byte find gives npos and the whole text is kept; "ab", a zero byte and "cd"
    // give "ab".
    return std::string(text.substr(0, text.find('\0')));
}

}  // namespace

void LogRefusedOptions(const EngineFunctions& functions, const OptionList& options,
                       const std::vector<int>& statuses) {
    // Stops at the shorter of the two, as statuses is empty when the job gave no answer. Entry i
    // of one belongs to entry i of the other; only negative statuses count as refusals.
    for (std::size_t i = 0; i < options.size() && i < statuses.size(); ++i) {
        if (statuses[i] < 0) {
            data::Log("mpOption", "refused", options[i].first, "=", options[i].second, "-",
                      EngineErrorText(functions, statuses[i]));
        }
    }
}

MediaPlayer::MediaPlayer(std::shared_ptr<MediaEngine> engine, std::uint64_t window,
                         RenderTarget target)
    : engine_(std::move(engine)), target_(target) {
    fields_.hwnd = window;
}

MediaPlayer::~MediaPlayer() {
    // Declared outside the locked scope so the timer is destroyed after the lock is released.
    // Destroying it joins its thread, and a callback waiting for mutex_ would otherwise never end.
    // The join also comes before the members go, which the callback reaches through a plain this.
    std::unique_ptr<data::OneShotTimer> watchdog;
    {
        std::lock_guard lock(mutex_);
        watchdog = std::move(watchdog_);
    }
}

PlayerFields MediaPlayer::Fields() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller sees one consistent state that later updates don't
    // touch.
    return fields_;
}

// Gives nullopt without an engine and a default R (0, or an empty text) without a handle, so
// callers need a fallback for the first and can't tell the second from a real default answer. The
// player must be owned by a shared_ptr, or shared_from_this throws.
template <class Call>
auto MediaPlayer::OnWorker(Call call, bool guarded)
    -> std::optional<std::invoke_result_t<Call&, void*>> {
    using R = std::invoke_result_t<Call&, void*>;
    if (!HasEngine()) return std::nullopt;
    // The job owns the player: a caller that gave up may be gone when it runs.
    auto self = shared_from_this();
    auto result = engine_->Run([self, call = std::move(call), guarded]() mutable -> R {
        // Read when the job runs, not when it is handed over, so a job that comes after the handle
        // was cleared does nothing.
        void* handle = self->handle_.load();
        if (!handle) return R{};
        // Started inside the job, so time spent waiting for the worker doesn't count against the
        // limit.
        if (guarded) self->StartWatchdog();
        R answer = call(handle);
        if (guarded) self->EndWatchdog();
        return answer;
    });
    return result;
}

void MediaPlayer::Option(std::string_view name, std::string_view value) {
    Options({{std::string(name), std::string(value)}});
}

void MediaPlayer::Options(const std::vector<std::pair<std::string, std::string>>& options) {
    // The empty case must end here, as options.front() is used for the timing line below.
    if (!HasEngine() || options.empty()) return;
    const data::Time start = data::Now();
    const auto* f = engine_->Functions();
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [name, value] : options)
        texts.emplace_back(EngineText(name), EngineText(value));
    // Every answer is kept: an option the engine refuses is logged, not lost behind the next.
    auto statuses = OnWorker(
        [f, texts = std::move(texts)](void* handle) {
            std::vector<int> answers;
            // All options go in one job, so they are set in the given order and share a single
            // watchdog period.
            for (const auto& [name, value] : texts)
                answers.push_back(f->setOptionString(handle, name.c_str(), value.c_str()));
            return answers;
        },
        true);
    if (engine_->Debug()) {
        for (const auto& [name, value] : options)
            data::Log("mpOption", name, "=", value);
    }
    LogRefusedOptions(*f, options, statuses.value_or(std::vector<int>()));
    data::Took(start, kNormalCall, "MediaPlayer.Options(" + options.front().first + ")");
}

void MediaPlayer::Set(std::string_view name, std::string_view value, bool async) {
    if (!HasEngine()) return;
    if (name == "aid" || name == "vid") {
        // Recorded before the engine is asked and kept whatever it answers.
        Update([&](PlayerFields& s) { (name == "aid" ? s.aid : s.vid) = std::string(value); });
    }
    const data::Time start = data::Now();
    const auto* f = engine_->Functions();
    if (async) {
        OnWorker(
            [f, n = EngineText(name), v = EngineText(value)](void* handle) {
                // The call takes the address of a char pointer, not the text itself, hence this
                // local variable.
                const char* text = v.c_str();
                return f->setPropertyAsync(handle, 0, n.c_str(), kFormatText,
                                           const_cast<char**>(&text));
            },
            false);
    } else {
        // The status of either form is dropped, so a refused property isn't reported to the caller
        // here.
        OnWorker([f, n = EngineText(name), v = EngineText(value)](
                     void* handle) { return f->setPropertyString(handle, n.c_str(), v.c_str()); },
                 true);
    }
    if (engine_->Debug()) data::Log("mp", name, "<-", value);
    data::Took(start, kNormalCall, "MediaPlayer.Set(" + std::string(name) + ")");
}

std::string MediaPlayer::Get(std::string_view name) {
    if (!HasEngine()) return {};
    const data::Time start = data::Now();
    const auto* f = engine_->Functions();
    auto value = OnWorker(
        [f, n = EngineText(name)](void* handle) {
            char* text = f->getPropertyString(handle, n.c_str());
            // A null answer becomes an empty text, so the caller can't tell a property without a
            // value from an empty one.
            if (!text) return std::string();
            std::string copy(text);
            // The text belongs to the engine and is handed back only after it was copied; a
            // function table without release is tolerated.
            if (f->release) f->release(text);
            return copy;
        },
        true);
    std::string result = value.value_or(std::string());
    if (engine_->Debug()) data::Log("mp", name, "->", result);
    data::Took(start, kNormalCall, "MediaPlayer.Get(" + std::string(name) + ")");
    return result;
}

std::string MediaPlayer::GetField(std::string_view name, std::string_view pattern, int n) {
    std::string value = Get(name);
    if (value.empty()) return value;
    const auto fields = data::IsWildcard(value, pattern);
    // n counts from 0. With two matched fields n = 1 gives the second, while n = 2, n = -1 or a
    // failed match gives the whole value, not an empty text.
    if (!fields || n < 0 || static_cast<std::size_t>(n) >= fields->size()) return value;
    return data::Unquoted((*fields)[static_cast<std::size_t>(n)]);
}

int MediaPlayer::Command(const std::vector<std::string>& words) {
    if (!HasEngine()) return 0;
    const data::Time start = data::Now();
    const auto* f = engine_->Functions();
    std::vector<std::string> copies;
    // Own copies, because the job may run after the caller has given up and its words are gone.
    for (const auto& word : words)
        copies.push_back(EngineText(word));
    auto self = shared_from_this();
    auto status = OnWorker(
        [f, self, copies = std::move(copies)](void* handle) {
            // Cleared on the worker just before the command, so text left by an earlier command
            // isn't taken for this one's.
            self->Update([](PlayerFields& s) { s.errmsg.clear(); });
            // A lone element goes over as one command text; with several, each stays a separate
            // argument, blanks included.
            if (copies.size() == 1) return f->commandString(handle, copies[0].c_str());
            std::vector<const char*> list;
            for (const auto& word : copies)
                list.push_back(word.c_str());
            // The engine gets no count, so the null pointer marks the end of the list.
            list.push_back(nullptr);
            return f->command(handle, list.data());
        },
        true);
    const std::string line = data::JoinWords(words);
    if (engine_->Debug()) data::Log("mpCommand", line);
    data::Took(start, kNormalCall, line);
    // 0 also stands for a missing engine, handle or answer, so it doesn't prove that the command
    // ran.
    return status.value_or(0);
}

void MediaPlayer::RequestLogMessages(std::string_view level) {
    const auto* f = engine_->Functions();
    OnWorker([f, l = EngineText(level)](
                 void* handle) { return f->requestLogMessages(handle, l.c_str()); },
             true);
}

void MediaPlayer::ObserveProperty(std::string_view name, int format) {
    void* handle = handle_.load();
    if (!handle) return;
    // The temporary text lives until the call returns. The 0 is the id that UnobserveProperties
    // passes too; the two must change together.
    engine_->Functions()->observeProperty(handle, 0, EngineText(name).c_str(), format);
}

void MediaPlayer::UnobserveProperties() {
    void* handle = handle_.load();
    if (!handle) return;
    engine_->Functions()->unobserveProperty(handle, 0);
}

// Uses the caller's handle and thread, so a long wait neither occupies the worker nor sets off the
// watchdog.
MpEvent* MediaPlayer::WaitEvent(void* handle, double timeout) {
    return engine_->Functions()->waitEvent(handle, timeout);
}

void MediaPlayer::StartWatchdog() {
    std::lock_guard lock(mutex_);
    if (!watchdog_) {
        // The player owns the timer and joins its thread when it goes.
        watchdog_ = std::make_unique<data::OneShotTimer>([this] { HandleTimeout(); });
    }
    // The timer is made once and reused; the limit is read at each start, so a changed one applies
    // from the next guarded call.
    watchdog_->Start(engine_->TimeLimit());
}

void MediaPlayer::EndWatchdog() {
    std::lock_guard lock(mutex_);
    if (watchdog_) watchdog_->Stop();
}

// Runs on the timer's thread while the engine call may still be going on; that call's caller gets
// no signal from here.
void MediaPlayer::HandleTimeout() {
    data::Log("mp ======WATCHDOG======");
    if (HasEngine()) {
        Context().speech.SpeakAssist("MediaPlayer is not responding");
        data::Log("mp ------WATCHDOG------");
    }
}

}  // namespace kestrel::media
