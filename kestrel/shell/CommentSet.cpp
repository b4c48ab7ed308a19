/*
 * Sets an edit box's enabled state, background and text from one CommentLookFor result, so the
 * three always belong to the same case.
 */
#include "kestrel/shell/CommentSet.h"

#include <map>
#include <memory>

#include "gui/graphics/brush.h"
#include "kestrel/shell/core/CurrentSelection.h"

namespace kestrel {
namespace {

// One brush a colour, shared by every pane that shows it.
std::shared_ptr<gui::Brush> BrushOf(std::uint32_t color) {
    static std::map<std::uint32_t, std::shared_ptr<gui::Brush>> brushes;
    // operator[] adds a null entry for a new colour; if the brush cannot be made, the entry stays
    // null and the next call tries again.
    auto& brush = brushes[color];
    if (!brush) {
        if (auto made = gui::NewSolidColorBrush(gui::Color{color})) {
            brush = std::move(*made);
        }
    }
    return brush;
}

}  // namespace

void CommentSet(gui::TextEdit* box, std::string_view text) {
    if (!box) {
        return;
    }
    CommentLook look = CommentLookFor(text);
    box->SetEnabled(look.Enabled);
    box->SetBackground(BrushOf(look.Background));
    (void)box->SetText(look.Text);
}

}  // namespace kestrel
