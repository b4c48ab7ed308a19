/*
 * Makes a cell's canvas from the view's device context on first demand, keeps its DPI current, and
 * drops canvas, bounds and context after a paint.
 */
#include "gui/itemviews/tablemodels.h"

namespace gui {

Canvas* CellStyle::Canvas() {
    if (canvas_) return canvas_.get();
    if (!hdc_) return nullptr;
    auto canvas = newCanvasFromHDC(hdc_);
    if (!canvas) return nullptr;
    canvas_ = std::move(*canvas);
    canvas_->setDPI(dpi_, dpi_);
    return canvas_.get();
}

void CellStyle::setDPI(int dpi) {
    dpi_ = dpi;
    if (canvas_) canvas_->setDPI(dpi, dpi);
}

void CellStyle::disposeCanvas() {
    canvas_.reset();
    bounds_ = {};
    hdc_ = nullptr;
}

}  // namespace gui
