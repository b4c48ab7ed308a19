#pragma once
// Fields of records that one task changes while others read them without a lock: a text that is
// replaced whole, a time, and a published list. A reader always sees a complete old or new value.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Time.h"

namespace data {

// A text that may be replaced while other threads read it. A replaced text is kept aside until
// the process ends, so a view taken of it stays valid as long as the field's owner lives.
class SharedText {
  public:
    SharedText() = default;
    explicit SharedText(std::string_view text);
    ~SharedText();
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    std::string_view View() const {
        const std::string* text = text_.load(std::memory_order_acquire);
        return text ? std::string_view(*text) : std::string_view();
    }
    std::string Str() const { return std::string(View()); }
    operator std::string_view() const { return View(); }
    bool empty() const { return View().empty(); }
    // Replaces the text; an equal text changes nothing (and keeps nothing aside).
    void Set(std::string_view text);

    friend bool operator==(const SharedText& a, std::string_view b) { return a.View() == b; }

  private:
    std::atomic<const std::string*> text_{nullptr};
};

// A point in time read and written in one step (to the nanosecond, years 1678 to 2261; the zero
// time is kept as such). Loaded times are local.
class AtomicTime {
  public:
    Time Load() const;
    void Store(const Time& time);
    // Holds the instant of `time` (as Store keeps it), compared without a local-time conversion.
    bool Holds(const Time& time) const;

  private:
    static std::int64_t Encoded(const Time& time);
    static constexpr std::int64_t kZero = INT64_MIN;
    std::atomic<std::int64_t> nanos_{kZero};
};

// An immutable list published whole: what a reader got stays as it was while a writer publishes
// the next one.
template <class T>
class Snapshot {
  public:
    using List = std::vector<T*>;
    Snapshot() = default;
    explicit Snapshot(std::shared_ptr<const List> list) : list_(std::move(list)) {}

    const List& Items() const { return list_ ? *list_ : Empty(); }
    typename List::const_iterator begin() const { return Items().begin(); }
    typename List::const_iterator end() const { return Items().end(); }
    std::size_t size() const { return Items().size(); }
    bool empty() const { return Items().empty(); }
    T* operator[](std::size_t index) const { return Items()[index]; }

  private:
    static const List& Empty() {
        static const List none;
        return none;
    }
    std::shared_ptr<const List> list_;
};

// The slot of a published list. A reader copies the pointer under a spin bit held for a pointer
// copy only (what std::atomic<std::shared_ptr> does inside, but with release on both sides, so
// thread checkers see the order); it never waits for a folder's lock or a listing.
template <class T>
class PublishedList {
  public:
    Snapshot<T> Load() const {
        Hold hold(busy_);
        return Snapshot<T>(list_);
    }
    void Publish(std::vector<T*> items) {
        std::shared_ptr<const std::vector<T*>> next =
            std::make_shared<const std::vector<T*>>(std::move(items));
        {
            Hold hold(busy_);
            list_.swap(next);
        }
        // The old list is let go here, outside the spin bit.
    }

  private:
    class Hold {
      public:
        explicit Hold(std::atomic<bool>& busy) : busy_(busy) {
            while (busy_.exchange(true, std::memory_order_acquire)) {
                while (busy_.load(std::memory_order_relaxed)) {
                }
            }
        }
        ~Hold() { busy_.store(false, std::memory_order_release); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        std::atomic<bool>& busy_;
    };

    mutable std::atomic<bool> busy_{false};
    std::shared_ptr<const std::vector<T*>> list_;
};

}  // namespace data
