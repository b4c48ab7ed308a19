/*
 * Swaps a text behind an atomic pointer and packs a time into one atomic nanosecond count, so
 * readers need no lock. Replaced texts go to a list that is never freed; the current one is
 * deleted with its owner.
 */
#include "data/SharedFields.h"

#include <mutex>

namespace data {

namespace {

// Texts replaced while readers may still hold views of them.
void KeepAside(const std::string* text) {
    static std::mutex lock;
    // Allocated and never deleted, so static destruction at exit cannot free texts that are still
    // viewed.
    static std::vector<std::unique_ptr<const std::string>>* kept =
        new std::vector<std::unique_ptr<const std::string>>();
    std::lock_guard guard(lock);
    kept->emplace_back(text);
}

constexpr std::int64_t kBillion = 1'000'000'000;

}  // namespace

SharedText::SharedText(std::string_view text)
    : text_(text.empty() ? nullptr : new std::string(text)) {}

SharedText::~SharedText() {
    delete text_.load();
}

void SharedText::Set(std::string_view text) {
    if (View() == text) return;
    const std::string* next = text.empty() ? nullptr : new std::string(text);
    const std::string* previous = text_.exchange(next, std::memory_order_acq_rel);
    if (previous) KeepAside(previous);
}

Time AtomicTime::Load() const {
    const std::int64_t nanos = nanos_.load(std::memory_order_relaxed);
    if (nanos == kZero) return Time();
    std::int64_t seconds = nanos / kBillion;
    std::int64_t rest = nanos % kBillion;
    // Division truncates toward zero: -1 ns gives second 0 and rest -1, which becomes second -1
    // and rest 999,999,999.
    if (rest < 0) {
        rest += kBillion;
        --seconds;
    }
    return Time::Unix(seconds, static_cast<std::int32_t>(rest), Time::Zone::Local);
}

std::int64_t AtomicTime::Encoded(const Time& time) {
    if (time.IsZero()) return kZero;
    // One second short of the range, so adding the nanoseconds cannot overflow or reach kZero.
    constexpr std::int64_t kLimit = INT64_MAX / kBillion - 1;
    std::int64_t seconds = time.UnixSeconds();
    if (seconds > kLimit) seconds = kLimit;
    if (seconds < -kLimit) seconds = -kLimit;
    return seconds * kBillion + time.Nanosecond();
}

void AtomicTime::Store(const Time& time) {
    nanos_.store(Encoded(time), std::memory_order_relaxed);
}

bool AtomicTime::Holds(const Time& time) const {
    return nanos_.load(std::memory_order_relaxed) == Encoded(time);
}

}  // namespace data
