#pragma once
// A titled frame around a group of widgets. A checkable group box shows its title as the label of
// a check box at the top of the frame; unchecking it disables the frame and everything inside it,
// but not the check box. The children, layout and persistence belong to an inner composite named
// "composite" that fills the frame below the title.

#include <memory>

#include "gui/controls/checkbox.h"
#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"

namespace gui {

class GroupBox : public WidgetBase, public HeightForWidther {
  public:
    ~GroupBox() override;
    static data::Result<GroupBox*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    ContainerBase* AsContainer() override { return composite_.get(); }
    Composite* InnerComposite() const { return composite_.get(); }
    WidgetList* Children() const { return composite_ ? composite_->Children() : nullptr; }
    gui::Layout* Layout() const { return composite_ ? composite_->Layout() : nullptr; }
    data::Status SetLayout(std::unique_ptr<gui::Layout> layout);
    bool Persistent() const override { return composite_ && composite_->Persistent(); }
    void SetPersistent(bool persistent);
    data::Status SaveState() override;
    data::Status RestoreState() override;

    std::string Title() const;
    data::Status SetTitle(std::string_view title);
    bool Checkable() const;
    void SetCheckable(bool checkable);
    bool Checked() const;
    void SetChecked(bool checked);
    // The title check box's checked-changed event.
    gui::Event& CheckedChanged() { return checkBox_->CheckedChanged(); }
    // Published when the title window text changes; SetTitle publishes nothing.
    gui::Event& TitleChanged() { return titleChanged_.Event(); }
    // The title check box (hidden unless the box is checkable), made when first needed: asked
    // for here, made checkable or unchecked.
    CheckBox* TitleCheckBox();
    // Null until the title check box is made.
    HWND CheckBoxHandle() const { return checkBox_ ? checkBox_->Handle() : nullptr; }
    HWND FrameHandle() const { return frame_; }
    int HeaderHeight() const { return headerHeight_; }

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override { return MinSizeHint(); }
    int HeightForWidth(int width) override;
    // The area below the title where the composite goes.
    gui::Rectangle ClientBoundsPixels() const override;
    void ApplyDPI(int dpi) override;
    void applyEnabled(bool enabled) override;
    void applyFont(gui::Font* font) override;
    void SetSuspended(bool suspend) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    data::Status makeTitleCheckBox();
    gui::Size CheckBoxMinSize() const;
    void applyEnabledFromCheckBox(bool enabled);
    void LayOutInside();

    HWND frame_ = nullptr;
    // Its window is made in the box's own window, so it is no child of the box's container; the box
    // keeps it.
    std::unique_ptr<CheckBox> checkBox_ = std::make_unique<CheckBox>();
    std::unique_ptr<Composite> composite_;
    int headerHeight_ = 0;
    EventPublisher titleChanged_;
};

}  // namespace gui
