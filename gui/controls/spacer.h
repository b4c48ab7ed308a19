#pragma once
// An invisible widget that only takes space in a layout: a fixed gap, or a greedy filler that box
// and grid layouts serve after the greedy widgets.

#include "gui/core/container.h"
#include "gui/core/widgetlayout.h"

namespace gui {

// What a spacer is made with.
struct SpacerCfg {
    gui::LayoutFlags LayoutFlags = 0;
    gui::Size SizeHint;  // pixels
    bool GreedyLocallyOnly = false;
};

class Spacer : public WidgetBase, public LayoutItemShaper {
  public:
    // `sizeHint` in pixels is both the size hint and the minimum size hint. A spacer that is greedy
    // only locally is greedy inside its layout without making the layout around it greedy.
    static data::Result<Spacer*> New(ContainerBase& parent, gui::LayoutFlags flags,
                                     gui::Size sizeHint, bool greedyLocallyOnly = false);
    static data::Result<Spacer*> NewWithCfg(ContainerBase& parent, const SpacerCfg& cfg) {
        return New(parent, cfg.LayoutFlags, cfg.SizeHint, cfg.GreedyLocallyOnly);
    }
    data::Status Create(ContainerBase& parent, gui::LayoutFlags flags, gui::Size sizeHint,
                        bool greedyLocallyOnly);

    gui::LayoutFlags LayoutFlags() const override { return flags_; }
    gui::Size SizeHint() const override { return sizeHint_; }
    gui::Size MinSizeHint() const override { return sizeHint_; }
    bool GreedyLocallyOnly() const { return greedyLocallyOnly_; }
    void ShapeLayoutItem(LayoutItem& item) const override {
        item.spacer = true;
        item.greedyLocallyOnly = greedyLocallyOnly_;
    }

  private:
    gui::LayoutFlags flags_ = 0;
    gui::Size sizeHint_;
    bool greedyLocallyOnly_ = false;
};

}  // namespace gui
