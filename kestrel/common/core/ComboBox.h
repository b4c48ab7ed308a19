#pragma once
// The list model behind the program's editable choice boxes. The user narrows the entries by
// typing: a text ending in a blank completes to the one entry it matches, a text ending in '?'
// shows only the matching entries and keeps the drop-down list open for a while so the user can
// look at them.
//
// The model lives on the GUI thread and reaches its box through ComboBoxControl, which the
// toolkit's combo box implements. The keep-open task is the only other thread: it touches the box
// only through steps posted to the GUI thread, and those steps hold the model weakly, so a step
// that arrives after the dialog has gone does nothing.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/StoppableThread.h"

namespace kestrel {

// What the model needs of its combo box. Called on the GUI thread only.
class ComboBoxControl {
  public:
    virtual ~ComboBoxControl() = default;
    virtual bool Editable() const = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    // Selects the characters [start, end) of the text.
    virtual void SelectText(int start, int end) = 0;
    virtual bool Dropped() const = 0;
    virtual void SetDropped(bool open) = 0;
};

// Posts an action to the GUI thread unless one posted under the same name still waits there.
using PostNamedAction = std::function<void(std::string name, std::function<void()> action)>;

class ComboBoxModel : public std::enable_shared_from_this<ComboBoxModel> {
  public:
    static constexpr std::chrono::seconds kFilterKeepOpen{10};
    static constexpr std::chrono::milliseconds kKeepOpenStep{500};

    // Stops the keep-open task.
    ~ComboBoxModel();
    ComboBoxModel(const ComboBoxModel&) = delete;
    ComboBoxModel& operator=(const ComboBoxModel&) = delete;

    // The box that shows the model; it must outlive the model or be unset first.
    void SetControl(ComboBoxControl* control) { control_ = control; }

    // The number of entries shown. The first call shows the whole list and, for an editable
    // box, makes the model follow the box's text.
    int ItemCount();
    // The entry shown at that row; none outside the rows.
    std::optional<std::string> Value(int index) const;
    const std::vector<std::string>& Shown() const { return selection_; }

    // The box's text changed: complete or filter (see above).
    void OnTextChanged();
    // Called whenever the shown entries were replaced; the box then reads them anew.
    void SetItemsReset(std::function<void()> handler) { itemsReset_ = std::move(handler); }

    bool Dropped() const;
    void SetDropped(bool open);
    // Keeps the drop-down list open until now + duration, on a task of its own. While this
    // model's task runs, a further call only moves the time on.
    void KeepDropped(std::chrono::nanoseconds duration);
    bool ForcingOpen() const;

  private:
    friend std::shared_ptr<ComboBoxModel> NewComboBoxModel(std::vector<std::string>,
                                                           PostNamedAction);
    ComboBoxModel(std::vector<std::string> list, PostNamedAction post);

    // The entries the text matches with the first match method that matches any.
    std::vector<std::string> Matching(std::string_view text) const;
    void KeepOpen(data::StopToken stop);

    ComboBoxControl* control_ = nullptr;
    const std::vector<std::string> list_;
    std::vector<std::string> selection_;
    bool initDone_ = false;
    bool followsText_ = false;
    std::function<void()> itemsReset_;
    PostNamedAction post_;
    bool forcingOpen_ = false;  // guarded by the program-wide keep-open lock
    data::StoppableThread keepOpenTask_;
};

// A model over the entries; nothing is shown until the box first asks for the count. `post`
// hands the keep-open steps to the GUI thread.
std::shared_ptr<ComboBoxModel> NewComboBoxModel(std::vector<std::string> list,
                                                PostNamedAction post);

}  // namespace kestrel
