/*
 * Serves a combo box with its entries, completes or filters them as the user types, and can hold
 * the drop-down open for a while. The view reads the entries through ItemCount and Value, while
 * OnTextChanged narrows the selection and reports the reset. KeepDropped starts a task that posts
 * reopening actions until a deadline shared by all models.
 */
#include "kestrel/common/core/ComboBox.h"

#include <cstdio>

#include "data/Assert.h"
#include "data/Log.h"
#include "data/Strings.h"
#include "data/Time.h"

namespace kestrel {

namespace {

// One moment for all models until which a forced drop-down stays open, and the lock that also
// guards each model's forcingOpen_, so a task never ends just as its time is moved on.
std::mutex keepOpenMutex;
data::Time keepDroppedUntil;

constexpr int kMatchMethods = 4;

}  // namespace

// A model must be owned by a shared pointer, because KeepOpen takes a weak one from it.
std::shared_ptr<ComboBoxModel> NewComboBoxModel(std::vector<std::string> list,
                                                PostNamedAction post) {
    return std::shared_ptr<ComboBoxModel>(new ComboBoxModel(std::move(list), std::move(post)));
}

ComboBoxModel::ComboBoxModel(std::vector<std::string> list, PostNamedAction post)
    : list_(std::move(list)), post_(std::move(post)) {}

// The task uses this object directly, so it is stopped before the members go.
ComboBoxModel::~ComboBoxModel() {
    keepOpenTask_.Stop();
}

// The first call fills the selection and asks the control once whether it is editable, so the
// control has to be attached before it. Until then Value finds no entries.
int ComboBoxModel::ItemCount() {
    if (!initDone_) {
        initDone_ = true;
        selection_ = list_;
        followsText_ = control_ && control_->Editable();
    }
    return static_cast<int>(selection_.size());
}

std::optional<std::string> ComboBoxModel::Value(int index) const {
    if (index < 0 || index >= static_cast<int>(selection_.size())) return std::nullopt;
    return selection_[static_cast<std::size_t>(index)];
}

// Tries the match methods 0 to 3 in turn and stops at the first that finds anything, so results of
// different methods never mix. Entries keep the order of the list.
std::vector<std::string> ComboBoxModel::Matching(std::string_view text) const {
    std::vector<std::string> found;
    for (int method = 0; method < kMatchMethods && found.empty(); ++method) {
        for (const std::string& entry : list_)
            if (data::MatchStringID(text, entry, method)) found.push_back(entry);
    }
    return found;
}

void ComboBoxModel::OnTextChanged() {
    if (!followsText_ || !control_) return;
    if (data::UseAssert.load()) data::Log("ComboBox.OnTextChanged");
    const std::string text = control_->Text();
    if (text.ends_with(' ')) {
        const std::vector<std::string> found = Matching(text);
        // Only a unique match completes the text; with none or several the user's typing stays as
        // it is.
        if (found.size() != 1) return;
        control_->SetText(found.front());
        control_->SelectText(0, static_cast<int>(found.front().size()));
    } else if (text.ends_with('?')) {
        std::vector<std::string> found = Matching(text);
        // A filter that matches nothing shows the whole list instead of an empty one.
        selection_ = found.empty() ? list_ : std::move(found);
        if (itemsReset_) itemsReset_();
        KeepDropped(kFilterKeepOpen);
    }
}

bool ComboBoxModel::Dropped() const {
    return control_ && control_->Dropped();
}

void ComboBoxModel::SetDropped(bool open) {
    if (control_) control_->SetDropped(open);
}

bool ComboBoxModel::ForcingOpen() const {
    std::lock_guard lock(keepOpenMutex);
    return forcingOpen_;
}

void ComboBoxModel::KeepDropped(std::chrono::nanoseconds duration) {
    {
        std::lock_guard lock(keepOpenMutex);
        keepDroppedUntil = data::Now().Add(duration);
        if (forcingOpen_) return;  // the running task keeps it open until the new time
        forcingOpen_ = true;
    }
    // A finished task cleared forcingOpen_ as its last step, so the one replaced here has no work
    // left.
    keepOpenTask_ = data::StoppableThread([this](data::StopToken stop) { KeepOpen(stop); });
}

void ComboBoxModel::KeepOpen(data::StopToken stop) {
    char name[48];
    std::snprintf(name, sizeof name, "ComboBoxModel.KeepDropped %p", static_cast<void*>(this));
    // A posted action may run after the model is gone; the weak pointer lets it notice that
    // without keeping the model alive.
    const std::weak_ptr<ComboBoxModel> model = weak_from_this();
    for (;;) {
        {
            std::lock_guard lock(keepOpenMutex);
            // Checked and cleared under one lock: KeepDropped either moves the time before this
            // check or sees the flag cleared and starts a new task.
            if (!(data::Now() < keepDroppedUntil)) {
                forcingOpen_ = false;
                return;
            }
        }
        if (!stop.SleepFor(kKeepOpenStep)) {
            std::lock_guard lock(keepOpenMutex);
            forcingOpen_ = false;
            return;
        }
        // Without a way to post, the task still runs until the deadline, so ForcingOpen stays true
        // for the same time.
        if (!post_) continue;
        post_(name, [model] {
            const auto alive = model.lock();
            if (alive && !alive->Dropped()) alive->SetDropped(true);
        });
    }
}

}  // namespace kestrel
