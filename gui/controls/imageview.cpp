/*
 * Paints one image inside a margin and tells the parent layout how much room it wants. Each setter
 * returns at once for an unchanged value; otherwise it stores the value, invalidates the view and
 * may ask the parent for a new layout. The size hints and paint read the same fields and convert
 * them from 1/96 inch to pixels alike, so the room asked for in ideal mode matches what is drawn.
 * The registered properties change the view through SetImage and SetMargin.
 */
#include "gui/controls/imageview.h"

#include "gui/controls/button.h"
#include "gui/core/error.h"
#include "gui/core/property.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/metafile.h"
#include "gui/graphics/resourcemanager.h"
#include "win/user32.h"

namespace gui {

// An owned image still shown is disposed here; for one set without ownership the view just drops
// its reference.
ImageView::~ImageView() {
    if (imageDispose_ && image_) image_->Dispose();
}

data::Result<ImageView*> ImageView::New(ContainerBase& parent) {
    return gui::New<ImageView>(parent);
}

data::Status ImageView::Create(ContainerBase& parent) {
    if (auto s = CustomWidget::Create(
            parent, 0, [this](Canvas& canvas, gui::Rectangle) { return paint(canvas); });
        !s)
        return s;
    // Placement depends on the client size, so a resize has to repaint the whole view, not just
    // the newly exposed strip.
    SetInvalidatesOnResize(true);
    SetBackground(SharedNullBrush());
    MustRegisterProperty("Image",
                         std::make_unique<ValueProperty>(
                             [this]() -> PropertyValue {
                                 // Without an image the property reads as an empty value, not as
                                 // one holding a null pointer.
                                 if (!image_) return {};
                                 return image_;
                             },
                             [this](const PropertyValue& value) -> data::Status {
                                 std::shared_ptr<gui::Image> image;
                                 // any_cast matches the exact stored type, so bitmap and icon
                                 // pointers need branches of their own although they convert to an
                                 // image pointer.
                                 if (auto* i = std::any_cast<std::shared_ptr<gui::Image>>(&value)) {
                                     image = *i;
                                 } else if (auto* b = std::any_cast<BitmapPtr>(&value)) {
                                     image = *b;
                                 } else if (auto* c = std::any_cast<IconPtr>(&value)) {
                                     image = *c;
                                 } else {
                                     std::string name;
                                     // An integer is looked up under its decimal text: 31999 asks
                                     // for the resource named "31999". Other types, an empty value
                                     // included, fail before the shown image is touched.
                                     long long n = 0;
                                     if (auto* text = std::any_cast<std::string>(&value))
                                         name = *text;
                                     else if (propertyValueInt(value, n))
                                         name = std::to_string(n);
                                     else
                                         return data::Fail(ErrInvalidType());
                                     auto found = Resources().Image(name);
                                     if (!found) return std::unexpected(found.error());
                                     image = *found;
                                 }
                                 // The view takes no ownership here, so replacing this image later
                                 // doesn't dispose it for other holders.
                                 return SetImage(std::move(image), false);
                             },
                             imageChanged_.Event()));
    MustRegisterProperty("Margin", std::make_unique<ValueProperty>(
                                       [this]() -> PropertyValue { return margin96dpi_; },
                                       [this](const PropertyValue& value) -> data::Status {
                                           long long n = 0;
                                           // A value that is no integer sets the margin to 0
                                           // instead of failing.
                                           if (!propertyValueInt(value, n)) n = 0;
                                           return SetMargin(static_cast<int>(n));
                                       },
                                       marginChanged_.Event()));
    return {};
}

data::Status ImageView::SetImage(std::shared_ptr<gui::Image> image, bool dispose) {
    if (image == image_) return {};
    // At its ideal size the view measures as its picture: a new picture of the same size (the
    // next page of a document) needs no layout. Measured before an owned picture goes.
    const gui::Size hintBefore = SizeHint();
    if (imageDispose_) {
        // The fields are cleared before Dispose runs, so the view holds no disposed image even if
        // that call leads back here.
        auto old = std::exchange(image_, nullptr);
        imageDispose_ = false;
        if (old) old->Dispose();
    }
    image_ = std::move(image);
    imageDispose_ = dispose;
    SetClearsBackground(dynamic_cast<Metafile*>(image_.get()) != nullptr);
    // A failed invalidation doesn't hold back the layout update or the event; its status is
    // returned at the end.
    auto invalidated = Invalidate();
    if (mode_ == ImageViewModeIdeal && SizeHint() != hintBefore) updateParentLayoutWithReset(false);
    imageChanged_.Publish();
    return invalidated;
}

void ImageView::SetMode(ImageViewMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    (void)Invalidate();
    updateParentLayoutWithReset(false);
}

data::Status ImageView::SetMargin(int margin) {
    if (margin == margin96dpi_) return {};
    margin96dpi_ = margin;
    auto invalidated = Invalidate();
    if (mode_ == ImageViewModeIdeal) updateParentLayoutWithReset(false);
    marginChanged_.Publish();
    return invalidated;
}

gui::LayoutFlags ImageView::LayoutFlags() const {
    if (mode_ == ImageViewModeIdeal) return 0;
    return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert | GreedyHorz | GreedyVert;
}

gui::Size ImageView::SizeHint() const {
    if (mode_ == ImageViewModeIdeal && image_) {
        int m = IntFrom96DPI(margin96dpi_);
        gui::Size s = SizeFrom96DPI(image_->Size());
        return {s.Width + 2 * m, s.Height + 2 * m};
    }
    return {100, 100};
}

gui::Size ImageView::MinSizeHint() const {
    if (mode_ == ImageViewModeIdeal) return SizeHint();
    int m = IntFrom96DPI(margin96dpi_);
    // Both margins plus one pixel for the image: a margin of 4 at 96 DPI gives 9 x 9.
    return {2 * m + 1, 2 * m + 1};
}

data::Status ImageView::paint(Canvas& canvas) {
    if (!image_) return {};
    gui::Rectangle client = ClientBoundsPixels();
    int m = IntFrom96DPI(margin96dpi_);
    gui::Size size = SizeFrom96DPI(image_->Size());
    int w = size.Width, h = size.Height;
    int bw = client.Width - 2 * m, bh = client.Height - 2 * m;
    if (mode_ == ImageViewModeCorner || mode_ == ImageViewModeCenter)
        ::IntersectClipRect(canvas.HDC(), m, m, m + bw, m + bh);
    // Placement is worked out in pixels but drawn in 1/96 inch: at 144 DPI a width of 150 pixels
    // becomes 100.
    double to96 = 96.0 / DPI();
    switch (mode_) {
        case ImageViewModeShrink:
        case ImageViewModeZoom:
        case ImageViewModeStretch: {
            gui::Rectangle target{m, m, bw, bh};
            if (mode_ != ImageViewModeStretch) {
                double scale = 1;
                // An image with a zero side keeps scale 1, which avoids dividing by zero. A 200 x
                // 100 image in a 100 x 100 area gets min(0.5, 1) = 0.5, so it is drawn 100 x 50
                // with 25 pixels free above it.
                if (w > 0 && h > 0 && (mode_ == ImageViewModeZoom || w > bw || h > bh))
                    scale = std::min(static_cast<double>(bw) / w, static_cast<double>(bh) / h);
                int tw = static_cast<int>(w * scale), th = static_cast<int>(h * scale);
                target = {m + (bw - tw) / 2, m + (bh - th) / 2, tw, th};
            }
            return canvas.DrawImageStretched(image_.get(), ScaleRectangle(target, to96));
        }
        // At the size the layout was told (a bitmap's pixels are 1/96 inch), not at pixel size.
        case ImageViewModeIdeal:
        case ImageViewModeCorner:
            return canvas.DrawImageStretched(image_.get(), ScaleRectangle({m, m, w, h}, to96));
        case ImageViewModeCenter:
            return canvas.DrawImageStretched(
                image_.get(), ScaleRectangle({m + (bw - w) / 2, m + (bh - h) / 2, w, h}, to96));
        // A mode outside the enumeration draws nothing and still reports success.
        default:
            return {};
    }
}

}  // namespace gui
