#pragma once
// A container that shows a larger inner area through a scrolling window. The children live in an
// inner composite that is kept at least as large as its layout needs; scrolling moves the
// composite to negative coordinates. Every box, grid and flow layout pass first calls
// AdjustLayoutForScrollView, which keeps that composite as large as its content.

#include <memory>
#include <optional>

#include "gui/core/container.h"

namespace gui {

class ScrollView : public WidgetBase {
  public:
    bool LeftOutOfStatePaths() const override { return true; }
    ~ScrollView() override;
    static data::Result<ScrollView*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    // The container of the children: the inner composite.
    ContainerBase* AsContainer() override { return composite_.get(); }
    Composite* InnerComposite() const { return composite_.get(); }
    WidgetList* Children() const { return composite_ ? composite_->Children() : nullptr; }
    gui::Layout* Layout() const { return composite_ ? composite_->Layout() : nullptr; }
    data::Status SetLayout(std::unique_ptr<gui::Layout> layout);
    bool Persistent() const override { return composite_ && composite_->Persistent(); }
    void SetPersistent(bool persistent);
    // The children's state; the scroll position is not kept.
    data::Status SaveState() override;
    data::Status RestoreState() override;

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size SizeHint() const override { return sizeHint(false); }
    gui::Size MinSizeHint() const override { return sizeHint(true); }
    void ApplyDPI(int dpi) override;
    void applyFont(gui::Font* font) override;
    void applyEnabled(bool enabled) override;
    void SetSuspended(bool suspend) override;

    bool ScrollsHorizontally() const { return horizontal_; }
    bool ScrollsVertically() const { return vertical_; }
    void SetScrollbars(bool horizontal, bool vertical);

    // Sizes the composite to the larger of the view's client size and its content's minimum, and
    // updates the scroll bars.
    void updateCompositeSize();
    void updateScrollBars();
    // Scrolls one bar (SB_HORZ or SB_VERT) by a request and gives where the composite must stand.
    // `pixels` is the wheel's distance, for the wheel's own request.
    int scroll(int bar, int request, int pixels = 0);
    // How far one wheel notch scrolls: the system's wheel lines of one arrow step each, at the
    // view's DPI.
    int WheelStepPixels() const;

    void innerLayoutRequested(WidgetBase& inner, bool reset) override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    gui::Size sizeHint(bool minimal) const;
    void moveComposite(std::optional<int> x, std::optional<int> y);
    // Scrolls vertically by a wheel's delta and gives where the composite must stand.
    int wheel(int delta);

    std::unique_ptr<Composite> composite_;
    bool horizontal_ = true;
    bool vertical_ = true;
    bool innerResetPending_ = false;  // a reset asked while the inner layout waited for a batch
    int wheelRest_ = 0;  // the part of the wheel's turns not scrolled yet, in pixels × WHEEL_DELTA
};

// The layout hook of box, grid and flow layouts: when the layout's container is the composite of a
// scroll view, keeps the composite as large as the layout needs. Gives true when it laid out an
// ancestor instead.
bool AdjustLayoutForScrollView(Layout& layout);

}  // namespace gui
