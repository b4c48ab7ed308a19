#pragma once
// Shows one image inside a margin, placed and scaled by a mode. The view paints the image itself
// on every paint; Windows erases the background first.

#include <memory>

#include "gui/controls/customwidget.h"
#include "gui/core/container.h"
#include "gui/graphics/image.h"

namespace gui {

enum ImageViewMode : int {
    // Natural size at the top left; the view asks its layout for exactly the image plus margin.
    ImageViewModeIdeal = 0,
    // Natural size at the top left, clipped to the margin area.
    ImageViewModeCorner = 1,
    // Natural size, centred and clipped to the margin area.
    ImageViewModeCenter = 2,
    // Natural size, scaled down to fit when larger, centred.
    ImageViewModeShrink = 3,
    // Scaled to the largest size that fits with the image's proportions, centred.
    ImageViewModeZoom = 4,
    // Stretched over the whole margin area.
    ImageViewModeStretch = 5,
};

class ImageView : public CustomWidget {
  public:
    ~ImageView() override;
    static data::Result<ImageView*> New(ContainerBase& parent);
    data::Status Create(ContainerBase& parent);

    const std::shared_ptr<gui::Image>& Image() const { return image_; }
    // With `dispose` the view owns the image and disposes it when it replaces it (or goes).
    // Setting the image already shown does nothing.
    data::Status SetImage(std::shared_ptr<gui::Image> image, bool dispose);
    gui::Event& ImageChanged() { return imageChanged_.Event(); }

    ImageViewMode Mode() const { return mode_; }
    void SetMode(ImageViewMode mode);
    // In 1/96 inch.
    int Margin() const { return margin96dpi_; }
    data::Status SetMargin(int margin);
    gui::Event& MarginChanged() { return marginChanged_.Event(); }

    gui::LayoutFlags LayoutFlags() const override;
    gui::Size SizeHint() const override;
    gui::Size MinSizeHint() const override;

  private:
    data::Status paint(Canvas& canvas);

    std::shared_ptr<gui::Image> image_;
    bool imageDispose_ = false;
    EventPublisher imageChanged_;
    int margin96dpi_ = 0;
    EventPublisher marginChanged_;
    ImageViewMode mode_ = ImageViewModeIdeal;
};

}  // namespace gui
