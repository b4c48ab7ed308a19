#pragma once
// Decorations a container paints around a child widget, outside the child's own window: a soft
// glow on all four sides or a shadow along the right and bottom edges. Each effect is drawn from
// one 12 x 12 bitmap built once, stretching its edge rows and columns.

#include <memory>
#include <vector>

#include "gui/core/widget.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/canvas.h"
#include "gui/graphics/color.h"

namespace gui {

// How far the effects reach beyond the widget's bounds, in pixels.
inline constexpr int kGraphicsEffectReach = 5;

class WidgetGraphicsEffect {
  public:
    virtual ~WidgetGraphicsEffect() = default;
    // Paints around the widget on its parent's canvas.
    virtual data::Status Draw(WidgetBase& widget, Canvas& canvas) = 0;
};

class WidgetGraphicsEffectBase : public WidgetGraphicsEffect {
  public:
    Color color() const { return color_; }
    const BitmapPtr& bitmap() const { return bitmap_; }
    void Dispose() { bitmap_.reset(); }
    // Draws the pieces around the bounds (pixels of the parent's client area).
    virtual data::Status drawAround(Canvas& canvas, gui::Rectangle bounds) = 0;
    data::Status Draw(WidgetBase& widget, Canvas& canvas) override {
        return drawAround(canvas, widget.EffectBoundsPixels());
    }

  protected:
    data::Status create(Color color);
    void piece(Canvas& canvas, gui::Rectangle dst, gui::Rectangle src);

  private:
    Color color_;
    BitmapPtr bitmap_;
};

class BorderGlowEffect : public WidgetGraphicsEffectBase {
  public:
    data::Status drawAround(Canvas& canvas, gui::Rectangle bounds) override;

  private:
    friend data::Result<std::shared_ptr<BorderGlowEffect>> NewBorderGlowEffect(Color color);
};

class DropShadowEffect : public WidgetGraphicsEffectBase {
  public:
    data::Status drawAround(Canvas& canvas, gui::Rectangle bounds) override;

  private:
    friend data::Result<std::shared_ptr<DropShadowEffect>> NewDropShadowEffect(Color color);
};

data::Result<std::shared_ptr<BorderGlowEffect>> NewBorderGlowEffect(Color color);
data::Result<std::shared_ptr<DropShadowEffect>> NewDropShadowEffect(Color color);

using WidgetGraphicsEffectPtr = std::shared_ptr<WidgetGraphicsEffect>;

// The process-wide effects around the focused widget, around enabled input controls and around a
// widget whose value failed validation; null until the program sets them at start-up.
inline WidgetGraphicsEffectPtr FocusEffect, InteractionEffect, ValidationErrorEffect;

class WidgetGraphicsEffectListObserver {
  public:
    virtual ~WidgetGraphicsEffectListObserver() = default;
    virtual data::Status onClearedGraphicsEffects() = 0;
    virtual data::Status onInsertedGraphicsEffect(int index, WidgetGraphicsEffect& effect) = 0;
    virtual data::Status onRemovedGraphicsEffect(int index, WidgetGraphicsEffect& effect) = 0;
};

// The effects of a widget in drawing order; the same effect may be present more than once.
class WidgetGraphicsEffectList {
  public:
    explicit WidgetGraphicsEffectList(WidgetGraphicsEffectListObserver* observer = nullptr)
        : observer_(observer) {}
    int Len() const { return static_cast<int>(items_.size()); }
    const WidgetGraphicsEffectPtr& At(int index) const;
    int Index(const WidgetGraphicsEffect* effect) const;
    bool Contains(const WidgetGraphicsEffect* effect) const { return Index(effect) >= 0; }
    // "no effect given" for null.
    data::Status Add(WidgetGraphicsEffectPtr effect);
    data::Status Insert(int index, WidgetGraphicsEffectPtr effect);
    data::Status Remove(const WidgetGraphicsEffect* effect);
    data::Status RemoveAt(int index);
    data::Status Clear();

  private:
    std::vector<WidgetGraphicsEffectPtr> items_;
    WidgetGraphicsEffectListObserver* observer_;
};

}  // namespace gui
