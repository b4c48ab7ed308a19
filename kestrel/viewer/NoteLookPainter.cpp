/*
 * Text colour is set on the label or edit itself, while the font, the background and the repaint
 * go through one path shared by both kinds of window.
 */
#include "kestrel/viewer/NoteLookPainter.h"

#include "kestrel/common/DialogKit.h"

namespace kestrel {

void NoteLookPainter::Paint(gui::Static& label, const NoteLook& look) {
    label.SetTextColor(gui::Color{look.text});
    PaintWindow(label, look);
}

void NoteLookPainter::Paint(gui::EditBase& edit, const NoteLook& look) {
    edit.SetTextColor(gui::Color{look.text});
    PaintWindow(edit, look);
}

void NoteLookPainter::PaintWindow(gui::WindowBase& window, const NoteLook& look) {
    // A font the toolkit can't make leaves the window's own.
    if (look.font) {
        if (gui::Font* font = ToolkitFont(*look.font)) window.SetFont(font);
    }
    if (auto brush = Background(look.fill)) window.SetBackground(std::move(brush));
    (void)window.Invalidate();
}

// Looks the colour up first, so repeated painting makes a brush only for a colour not met yet. A
// failed brush gives null, which leaves the window's background alone, and isn't stored, so the
// next paint tries again.
std::shared_ptr<gui::Brush> NoteLookPainter::Background(Color color) {
    if (auto found = brushes_.find(color); found != brushes_.end()) return found->second;
    auto made = gui::NewSolidColorBrush(gui::Color{color});
    if (!made) return nullptr;
    std::shared_ptr<gui::Brush> brush(std::move(*made));
    brushes_.emplace(color, brush);
    return brush;
}

}  // namespace kestrel
