#pragma once
// A progress bar over the common control "msctls_progress32": a range, a position, and a marquee
// mode for work of unknown length. All state lives in the control.

#include "gui/core/container.h"

namespace gui {

class ProgressBar : public WidgetBase {
  public:
    static data::Result<ProgressBar*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    gui::LayoutFlags LayoutFlags() const override {
        return ShrinkableHorz | GrowableHorz | GreedyHorz;
    }
    // 10 by 14 dialog units.
    gui::Size MinSizeHint() const override;
    // 50 by 14 dialog units.
    gui::Size SizeHint() const override;

    int MinValue() const;
    int MaxValue() const;
    void SetRange(int min, int max);
    int Value() const;
    void SetValue(int value);

    bool MarqueeMode() const;
    // Starts or stops the endless animation at the control's default interval.
    data::Status SetMarqueeMode(bool marquee);
};

}  // namespace gui
