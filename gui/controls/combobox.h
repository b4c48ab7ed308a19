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
#include "gui/controls/itemlistcontrol.h"
#include "gui/core/container.h"

namespace gui {

class ComboBox : public ItemListControl, public TextSelecter {
  public:
    ComboBox()
        : ItemListControl({CB_INSERTSTRING, CB_DELETESTRING, "CB_INSERTSTRING", "CB_DELETESTRING"},
                          /*precision=*/2, /*currentIndex=*/-1) {}
    ~ComboBox() override;
    // An editable box (CBS_DROPDOWN | CBS_AUTOHSCROLL).
    static data::Result<ComboBox*> New(ContainerBase& parent);
    // A box of any style (CBS_DROPDOWNLIST for a drop-down list box).
    static data::Result<ComboBox*> NewWithStyle(ContainerBase& parent, DWORD style);
    data::Status Create(ContainerBase& parent, DWORD style);
    void Dispose() override;

    bool Editable() const;
    // Rebuilds the items; a drop-down list box of one item selects it.
    data::Status SetModel(ModelSource model);

    const std::string& BindingMember() const { return bindingMember_; }
    data::Status SetBindingMember(std::string member);
    const std::string& DisplayMember() const { return displayMember_; }
    data::Status SetDisplayMember(std::string member);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);

    int CurrentIndex() const;
    // -1 clears the selection; an index beyond the items fails with "invalid index".
    data::Status SetCurrentIndex(int index) override;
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
    data::Status resetItems() override;
    int calculateMaxItemTextWidth() const;
    data::Status setValue(const PropertyValue& value);
    void registerProperties();

    const BindingValueProvider* bindingValueProvider_ = nullptr;
    std::string bindingMember_, displayMember_;
    int selChangeIndex_ = -1;
    int maxLength_ = 0;
    EventPublisher currentIndexChanged_, textChanged_, editingFinished_;
    HWND edit_ = nullptr;
    WNDPROC editOrigWndProc_ = nullptr;
    bool editing_ = false;
    bool persistent_ = false;
};

}  // namespace gui
