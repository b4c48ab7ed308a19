/*
 * Builds the small glow bitmap, cuts it into pieces around a widget's bounds, and keeps the list
 * of effects a widget carries. A New function makes the effect and runs create, which leaves the
 * bitmap that drawAround later copies from through piece. The list changes its items first and
 * then tells its observer; if the observer fails, the change is undone and the error returned.
 */
#include "gui/core/graphicseffects.h"

#include <algorithm>

#include "gui/graphics/brush.h"

namespace gui {
namespace {
constexpr double borderGlowAlpha[] = {0.2, 0.1, 0.075, 0.05, 0.075};
}  // namespace

// Stacks five rounded squares of growing size around one centre. Row 0 of the bitmap is touched by
// the largest only, row 4 by all five, so the glow thickens towards the widget.
data::Status WidgetGraphicsEffectBase::create(Color color) {
    auto bmp = NewBitmapWithTransparentPixels({12, 12});
    if (!bmp) return std::unexpected(bmp.error());
    auto canvas = NewCanvasFromImage(**bmp);
    if (!canvas) return std::unexpected(canvas.error());
    for (int i = 1; i <= 5; ++i) {
        // Sides run 4, 6, 8, 10, 12 and the offset 5 - i runs 4, 3, 2, 1, 0, which keeps each
        // square centred in the 12 pixels.
        int a = 2 * i + 2;
        auto ring = NewBitmapWithTransparentPixels({a, a});
        if (!ring) return std::unexpected(ring.error());
        // Lightens the colour by a tenth of full scale per ring, capped at white: 120 stays about
        // 120 for i = 1 and becomes about 222 for i = 5, while 215 reaches 255.
        auto channel = [i](std::uint8_t c) {
            return static_cast<std::uint8_t>(std::min(1.0, c / 255.0 - 0.1 + 0.1 * i) * 255);
        };
        auto brush =
            NewSolidColorBrush(RGB(channel(color.R()), channel(color.G()), channel(color.B())));
        if (!brush) return std::unexpected(brush.error());
        {
            // The inner block ends this canvas before the ring serves as the source of the blend
            // below.
            auto ringCanvas = NewCanvasFromImage(**ring);
            if (!ringCanvas) return std::unexpected(ringCanvas.error());
            // In pixels: the ring is a bitmap of 96 DPI.
            if (auto s = (*ringCanvas)->FillRoundedRectangle(**brush, {0, 0, a, a}, {2 * i, 2 * i});
                !s)
                return s;
        }
        auto opacity = static_cast<std::uint8_t>(borderGlowAlpha[i - 1] * 255);
        if (auto s = (*ring)->alphaBlendPart((*canvas)->HDC(), {5 - i, 5 - i, a, a}, {0, 0, a, a},
                                             opacity);
            !s)
            return s;
    }
    (*canvas)->Dispose();
    // Set only after all steps succeeded, so a failed create leaves the previous colour and bitmap
    // in place.
    color_ = color;
    bitmap_ = *bmp;
    return {};
}

// Draws nothing once Dispose has dropped the bitmap, or when a strip has no length, as with h - 10
// for a widget at most 10 pixels high.
void WidgetGraphicsEffectBase::piece(Canvas& canvas, gui::Rectangle dst, gui::Rectangle src) {
    if (!bitmap_ || dst.Width <= 0 || dst.Height <= 0) return;
    (void)bitmap_->alphaBlendPart(canvas.HDC(), dst, src, 255);  // a piece that fails is skipped
}

// Goes clockwise from the top left corner. Corners are copied 5 x 5 unscaled; column 6 and row 6,
// next to the centre, are stretched along the sides.
data::Status BorderGlowEffect::drawAround(Canvas& c, gui::Rectangle b) {
    int x = b.X, y = b.Y, w = b.Width, h = b.Height;
    piece(c, {x - 5, y - 5, 5, 5}, {0, 0, 5, 5});
    piece(c, {x, y - 5, w, 5}, {6, 0, 1, 5});
    piece(c, {x + w, y - 5, 5, 5}, {7, 0, 5, 5});
    piece(c, {x + w, y, 5, h}, {7, 6, 5, 1});
    piece(c, {x + w, y + h, 5, 5}, {7, 7, 5, 5});
    piece(c, {x, y + h, w, 5}, {6, 7, 1, 5});
    piece(c, {x - 5, y + h, 5, 5}, {0, 7, 5, 5});
    piece(c, {x - 5, y, 5, h}, {0, 6, 5, 1});
    return {};
}

// For bounds {20, 30, 100, 24} the right side has its corner at y 35 to 39, the strip at 40 to 53
// and the lower corner from 54; the bottom strip covers x 30 to 119.
data::Status DropShadowEffect::drawAround(Canvas& c, gui::Rectangle b) {
    int x = b.X, y = b.Y, w = b.Width, h = b.Height;
    piece(c, {x + w, y + 5, 5, 5}, {7, 0, 5, 5});
    piece(c, {x + w, y + 10, 5, h - 10}, {7, 6, 5, 1});
    piece(c, {x + w, y + h, 5, 5}, {7, 7, 5, 5});
    piece(c, {x + 10, y + h, w - 10, 5}, {6, 7, 1, 5});
    piece(c, {x + 5, y + h, 5, 5}, {0, 7, 5, 5});
    return {};
}

data::Result<std::shared_ptr<BorderGlowEffect>> NewBorderGlowEffect(Color color) {
    auto e = std::shared_ptr<BorderGlowEffect>(new BorderGlowEffect());
    if (auto s = e->create(color); !s) return std::unexpected(s.error());
    return e;
}

data::Result<std::shared_ptr<DropShadowEffect>> NewDropShadowEffect(Color color) {
    auto e = std::shared_ptr<DropShadowEffect>(new DropShadowEffect());
    if (auto s = e->create(color); !s) return std::unexpected(s.error());
    return e;
}

const WidgetGraphicsEffectPtr& WidgetGraphicsEffectList::At(int index) const {
    if (index < 0 || index >= Len()) data::Panic("effect index out of range");
    return items_[index];
}

// Compares addresses, so of duplicates the first is found; -1 means absent.
int WidgetGraphicsEffectList::Index(const WidgetGraphicsEffect* effect) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == effect) return static_cast<int>(i);
    return -1;
}

data::Status WidgetGraphicsEffectList::Add(WidgetGraphicsEffectPtr effect) {
    if (!effect) return data::Fail("no effect given");
    return Insert(Len(), std::move(effect));
}

// An index equal to Len() appends. The effect is copied into the vector, not moved, because the
// observer still needs it afterwards; it must not be null there.
data::Status WidgetGraphicsEffectList::Insert(int index, WidgetGraphicsEffectPtr effect) {
    if (index < 0 || index > Len()) data::Panic("effect index out of range");
    items_.insert(items_.begin() + index, effect);
    if (observer_) {
        if (auto s = observer_->onInsertedGraphicsEffect(index, *effect); !s) {
            items_.erase(items_.begin() + index);
            return s;
        }
    }
    return {};
}

// Takes out one occurrence only; an absent effect counts as success.
data::Status WidgetGraphicsEffectList::Remove(const WidgetGraphicsEffect* effect) {
    int index = Index(effect);
    if (index < 0) return {};
    return RemoveAt(index);
}

data::Status WidgetGraphicsEffectList::RemoveAt(int index) {
    // A copy, not the reference At returns: erase would invalidate that, and the copy keeps the
    // effect alive for the observer and for putting it back.
    WidgetGraphicsEffectPtr effect = At(index);
    items_.erase(items_.begin() + index);
    if (observer_) {
        if (auto s = observer_->onRemovedGraphicsEffect(index, *effect); !s) {
            items_.insert(items_.begin() + index, effect);
            return s;
        }
    }
    return {};
}

data::Status WidgetGraphicsEffectList::Clear() {
    // Holds the effects until the observer has agreed, so they can be restored.
    auto old = std::move(items_);
    items_.clear();
    if (observer_) {
        if (auto s = observer_->onClearedGraphicsEffects(); !s) {
            items_ = std::move(old);
            return s;
        }
    }
    return {};
}

}  // namespace gui
