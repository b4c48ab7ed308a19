#pragma once
// A slider over the common control "msctls_trackbar32": a horizontal or vertical track with a
// range, a position, line and page steps and an optional tip that shows the position while the
// thumb is dragged. Value changed is published when
// the user lets go of the thumb or, with tracking on, while the thumb is dragged; Holding tells
// whether the user is dragging it. The position can be kept in the GUI settings file.

#include "gui/core/container.h"

namespace gui {

struct SliderCfg {
    gui::Orientation Orientation = gui::Orientation::Horizontal;
    bool ToolTipsHidden = false;
};

class Slider : public WidgetBase {
  public:
    ~Slider() override;
    static data::Result<Slider*> New(ContainerBase& parent, SliderCfg cfg = {});
    data::Status Create(ContainerBase& parent, SliderCfg cfg = {});

    // Shrinkable and growable along the track.
    gui::LayoutFlags LayoutFlags() const override { return layoutFlags_; }
    // 20 by 20 dialog units.
    gui::Size MinSizeHint() const override;
    gui::Size SizeHint() const override { return MinSizeHint(); }

    int MinValue() const;
    int MaxValue() const;
    void SetRange(int min, int max);
    int Value() const;
    // Publishes value changed, also when the position stays.
    void SetValue(int value);
    gui::Event& ValueChanged() { return valueChanged_.Event(); }
    int LineSize() const;
    void SetLineSize(int size);
    int PageSize() const;
    void SetPageSize(int size);
    bool Tracking() const { return tracking_; }
    void SetTracking(bool tracking) { tracking_ = tracking; }
    // Whether the user is dragging the thumb.
    bool Holding() const { return holding_; }

    bool Persistent() const override { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    // The position as a decimal number.
    data::Status SaveState() override;
    // A saved state that is no number (an empty one included) is an error and leaves the position.
    data::Status RestoreState() override;

    // The tip that shows the position while the thumb is dragged: null until the user first
    // presses the slider, and always for a slider made with its tips hidden.
    HWND PositionTipHandle() const { return positionTip_; }

    void Dispose() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // Makes the position tip and hands it to the track bar.
    void makePositionTip();
    void destroyPositionTip();

    EventPublisher valueChanged_;
    HWND positionTip_ = nullptr;
    bool wantsPositionTip_ = false;
    gui::LayoutFlags layoutFlags_ = 0;
    bool tracking_ = false;
    bool persistent_ = false;
    bool holding_ = false;
    bool positionReported_ = false;
};

}  // namespace gui
