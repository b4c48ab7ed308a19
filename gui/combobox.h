#pragma once
// The combo box: an editable box (an edit field with a drop-down list) or a drop-down list box,
// showing the items of a list model. Its model is a ListModel of the caller's, or a list of
// texts or records (or a ReflectListModel) that it wraps in a reflection list model; for
// records a display member names the member path of the shown value and a binding member that
// of the bound value. The box detaches from its model when it is given another one and when it
// is disposed, so a model may outlive its box.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "data/Value.h"
#include "gui/container.h"
#include "gui/models.h"
#include "gui/reflectmodels.h"

namespace gui {

// "invalid for []string model": members of a plain list of texts.
data::Error ErrMemberOfTexts();

// The text of an item value: a text unchanged; an exact rational number with `precision`
// decimals (halves away from zero; no point for 0 or less); a point in time with `format` as its
// layout ("2006-01-02 15:04:05" style); anything else, null included, by `format` as a pattern
// whose first verb (%v, %s, %d ...) takes the value's text, or the value's text alone when
// `format` has no verb.
std::string listItemString(const data::Value& value, std::string_view format, int precision);

// The handles of a view's handlers on the four events of its model.
class ModelHandlers {
  public:
    ~ModelHandlers() { Detach(); }
    // Attaches to the model (after letting go of any previous one).
    void Attach(std::shared_ptr<ListModel> model, std::function<void()> reset,
                std::function<void(int)> changed, std::function<void(int, int)> inserted,
                std::function<void(int, int)> removed);
    void Detach();

  private:
    std::shared_ptr<ListModel> model_;
    int reset_ = -1, changed_ = -1, inserted_ = -1, removed_ = -1;
};

class ComboBox : public WidgetBase, public TextSelecter {
  public:
    ~ComboBox() override;
    // An editable box (CBS_DROPDOWN | CBS_AUTOHSCROLL).
    static data::Result<ComboBox*> New(ContainerBase& parent);
    // A box of any style (CBS_DROPDOWNLIST for a drop-down list box).
    static data::Result<ComboBox*> NewWithStyle(ContainerBase& parent, DWORD style);
    data::Status Create(ContainerBase& parent, DWORD style);
    void Dispose() override;

    bool Editable() const;
    const ModelSource& Model() const { return providedModel_; }
    // Rebuilds the items; a drop-down list box of one item selects it.
    data::Status SetModel(ModelSource model);
    // The model in use (the caller's, or the reflection list model around the caller's list).
    ListModel* ModelInUse() const { return model_.get(); }

    const std::string& BindingMember() const { return bindingMember_; }
    data::Status SetBindingMember(std::string member);
    const std::string& DisplayMember() const { return displayMember_; }
    data::Status SetDisplayMember(std::string member);
    // Format and precision apply to items inserted afterwards.
    const std::string& Format() const { return format_; }
    void SetFormat(std::string format) { format_ = std::move(format); }
    int Precision() const { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);

    int CurrentIndex() const;
    // -1 clears the selection; an index beyond the items fails with "invalid index".
    data::Status SetCurrentIndex(int index);
    gui::Event& CurrentIndexChanged() { return currentIndexChanged_.Event(); }
    gui::Event& TextChanged() { return textChanged_.Event(); }
    gui::Event& EditingFinished() { return editingFinished_.Event(); }

    // Sets the window text and publishes TextChanged, changed or not.
    data::Status SetText(std::string_view text);
    std::pair<int, int> TextSelection() const;
    void SetTextSelection(int start, int end) override;

    bool Persistent() const override { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    data::Status SaveState() override;
    data::Status RestoreState() override;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override { return MinSizeHint(); }
    void applyFont(gui::Font* font) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The inner edit of an editable box, or null.
    HWND EditHandle() const { return edit_; }

  private:
    static LRESULT CALLBACK comboBoxEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT editWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void releaseEdit();
    void attachModel();
    data::Status resetItems();
    data::Status insertItemAt(int index);
    data::Status removeItem(int index);
    int calculateMaxItemTextWidth() const;
    data::Status setValue(const PropertyValue& value);
    void registerProperties();

    std::shared_ptr<ListModel> model_;
    const BindingValueProvider* bindingValueProvider_ = nullptr;
    ModelSource providedModel_;
    std::string bindingMember_, displayMember_, format_;
    int precision_ = 2;
    ModelHandlers handlers_;
    mutable int maxItemTextWidth_ = 0;
    int prevCurIndex_ = -1;
    int selChangeIndex_ = -1;
    int maxLength_ = 0;
    EventPublisher currentIndexChanged_, textChanged_, editingFinished_;
    HWND edit_ = nullptr;
    WNDPROC editOrigWndProc_ = nullptr;
    bool editing_ = false;
    bool persistent_ = false;
};

}  // namespace gui
