/*
 * Drives the combo box model with a fake box in place of the toolkit's and a queue in place of the
 * GUI thread, so no window is needed. Make joins a model to its box; a test then writes the box's
 * text, calls OnTextChanged itself and looks at the shown entries, the text and the selection. The
 * keep-open task does run on a thread of its own, but its steps wait in PostedSteps until the test
 * takes one and decides whether to run it. Tests that start the task replace the clock, so the ten
 * seconds pass only when a test says so.
 */
#include "kestrel/common/core/ComboBox.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "data/Time.h"

namespace kestrel {
namespace {

class FakeComboBox : public ComboBoxControl {
  public:
    explicit FakeComboBox(bool editable = true) : editable_(editable) {}
    bool Editable() const override { return editable_; }
    std::string Text() const override { return text; }
    void SetText(std::string_view value) override { text = value; }
    void SelectText(int start, int end) override { selected = {start, end}; }
    bool Dropped() const override { return dropped; }
    void SetDropped(bool open) override {
        dropped = open;
        // Counts calls rather than changes, so that a test can tell a list left alone from one
        // opened a second time.
        ++dropCalls;
    }

    std::string text;
    // A start of -1 can't come from a real selection, so it shows that SelectText was never
    // called.
    std::pair<int, int> selected{-1, -1};
    bool dropped = false;
    int dropCalls = 0;

  private:
    bool editable_;
};

// Stands in for the GUI thread's queue: keeps what the keep-open task posts.
class PostedSteps {
  public:
    // The name is ignored, so steps pile up here even when one of the same name still waits. The
    // returned function keeps a pointer to this object, which must therefore outlive the task that
    // posts through it.
    PostNamedAction Poster() {
        return [this](std::string, std::function<void()> action) {
            std::lock_guard lock(mutex_);
            steps_.push_back(std::move(action));
            posted_.notify_all();
        };
    }
    // Blocks until a step has been posted, then hands the oldest one over without running it.
    // Running it is left to the caller, outside the lock.
    std::function<void()> Next() {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [this] { return !steps_.empty(); });
        auto step = std::move(steps_.front());
        steps_.pop_front();
        return step;
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> steps_;
};

const std::vector<std::string> kFruit = {"Apple", "Apricot", "Banana"};

struct Typed {
    std::shared_ptr<ComboBoxModel> model;
    FakeComboBox box;
};

std::unique_ptr<Typed> Make(std::vector<std::string> entries, PostNamedAction post = {},
                            bool editable = true) {
    // The box must be at its final place on the heap before SetControl takes its address; the
    // model keeps that bare pointer.
    auto typed = std::make_unique<Typed>(Typed{nullptr, FakeComboBox(editable)});
    typed->model = NewComboBoxModel(std::move(entries), std::move(post));
    typed->model->SetControl(&typed->box);
    return typed;
}

TEST(ComboBoxModel, ShowsNothingUntilTheFirstCount) {
    auto typed = Make(kFruit);
    EXPECT_TRUE(typed->model->Shown().empty());
    EXPECT_EQ(typed->model->ItemCount(), 3);
    EXPECT_EQ(typed->model->Value(2), "Banana");
    EXPECT_EQ(typed->model->Value(3), std::nullopt);
    EXPECT_EQ(typed->model->Value(-1), std::nullopt);
}

TEST(ComboBoxModel, CompletionTakesTheOneMatchingEntry) {
    struct Case {
        std::vector<std::string> entries;
        std::string typed, expected;
        std::pair<int, int> selected;
    };
    const std::vector<Case> cases = {
        {kFruit, "Ban ", "Banana", {0, 6}},
        {kFruit, "ap ", "ap ", {-1, -1}},    // two entries match
        {kFruit, "zzz ", "zzz ", {-1, -1}},  // none matches
        // The first method that matches anything decides: both by their ID, although the
        // title words would single out one.
        {{"ap#Apple", "ap#Zebra"}, "ap ", "ap ", {-1, -1}},
        {kFruit, "Ban", "Ban", {-1, -1}},  // no blank: nothing yet
    };
    for (const Case& c : cases) {
        auto typed = Make(c.entries);
        // The first count is what makes the model follow the text; without it OnTextChanged would
        // have nothing to complete.
        typed->model->ItemCount();
        typed->box.text = c.typed;
        typed->model->OnTextChanged();
        EXPECT_EQ(typed->box.text, c.expected) << c.typed;
        EXPECT_EQ(typed->box.selected, c.selected) << c.typed;
        EXPECT_EQ(typed->model->Shown(), c.entries) << c.typed;  // completion never filters
    }
}

TEST(ComboBoxModel, FilterShowsTheMatchesAndKeepsTheListOpen) {
    // The clock stands still, so the keep-open time is never reached and the task goes on posting
    // steps until the model is destroyed.
    data::ScopedClock clock([] { return data::Time::Date(2030, 6, 1, 12, 0, 0); });
    PostedSteps steps;
    // Declared after the queue and so destroyed before it: the model's destructor stops the task
    // while the queue still exists.
    auto typed = Make(kFruit, steps.Poster());
    int resets = 0;
    typed->model->SetItemsReset([&] { ++resets; });
    typed->model->ItemCount();

    typed->box.text = "b?";
    typed->model->OnTextChanged();
    EXPECT_EQ(typed->model->Shown(), std::vector<std::string>{"Banana"});
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(typed->model->ForcingOpen());

    typed->box.text = "zzz?";  // matches nothing: everything again
    typed->model->OnTextChanged();
    EXPECT_EQ(typed->model->Shown(), kFruit);
    EXPECT_EQ(resets, 2);

    steps.Next()();  // a step of the keep-open task opens the list
    EXPECT_TRUE(typed->box.dropped);
    steps.Next()();  // open already: left alone
    EXPECT_EQ(typed->box.dropCalls, 1);
}

// With noon as 0 s, the first call keeps the list open until 10 s. At 9 s the second call moves
// that to 19 s. At 14 s the task must still be running, and at 20 s it must end by itself.
TEST(ComboBoxModel, KeepOpenTaskEndsAtTheLatestTime) {
    data::Time now = data::Time::Date(2030, 6, 1, 12, 0, 0);
    std::mutex nowMutex;
    data::ScopedClock clock([&] {
        std::lock_guard lock(nowMutex);
        return now;
    });
    const auto setNow = [&](data::Time t) {
        std::lock_guard lock(nowMutex);
        now = t;
    };
    PostedSteps steps;
    auto typed = Make(kFruit, steps.Poster());
    typed->model->KeepDropped(std::chrono::seconds(10));
    // The step is thrown away unrun; waiting for it only proves that the task has started.
    steps.Next();
    // Reading the time here without the lock is fine because this thread is the only one that
    // writes it; the lock is for the task's reads.
    setNow(now.Add(std::chrono::seconds(9)));
    typed->model->KeepDropped(std::chrono::seconds(10));  // moves the time on, runs no new task
    setNow(now.Add(std::chrono::seconds(5)));             // past the first time, not the second
    steps.Next();
    EXPECT_TRUE(typed->model->ForcingOpen());
    setNow(now.Add(std::chrono::seconds(6)));
    // The task notices the passed time on its own thread, so the test polls. If the task never
    // ended, this loop wouldn't either.
    while (typed->model->ForcingOpen())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(ComboBoxModel, StepArrivingAfterTheModelIsGoneDoesNothing) {
    // The keep-open task outlived its box before: its late steps reached a destroyed model.
    data::ScopedClock clock([] { return data::Time::Date(2030, 6, 1, 12, 0, 0); });
    PostedSteps steps;
    auto typed = Make(kFruit, steps.Poster());
    typed->model->KeepDropped(std::chrono::seconds(10));
    const std::function<void()> late = steps.Next();
    // This was the only owner, so the destructor runs here. The step taken before holds the model
    // weakly and finds it gone.
    typed->model.reset();  // the dialog closes: the task stops with it
    late();
    EXPECT_EQ(typed->box.dropCalls, 0);
}

TEST(ComboBoxModel, BoxThatIsNotEditableNeverFilters) {
    // The empty post function is enough, as a box that isn't editable starts no keep-open task
    // that would call it.
    auto typed = Make(kFruit, {}, false);
    EXPECT_EQ(typed->model->ItemCount(), 3);
    typed->box.text = "b?";
    typed->model->OnTextChanged();
    EXPECT_EQ(typed->model->Shown(), kFruit);
    EXPECT_FALSE(typed->model->ForcingOpen());
}

}  // namespace
}  // namespace kestrel
