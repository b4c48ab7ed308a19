#pragma once
// Gives the note windows' labels and edits the look of a note style: its font, its text colour and
// a solid background, the backgrounds kept by colour for as long as the window lives. GUI thread.

#include <map>
#include <memory>

#include "gui/controls/editbase.h"
#include "gui/controls/static.h"
#include "gui/graphics/brush.h"
#include "kestrel/viewer/core/NoteLooks.h"

namespace kestrel {

class NoteLookPainter {
  public:
    void Paint(gui::Static& label, const NoteLook& look);
    void Paint(gui::EditBase& edit, const NoteLook& look);

  private:
    void PaintWindow(gui::WindowBase& window, const NoteLook& look);
    std::shared_ptr<gui::Brush> Background(Color color);

    std::map<Color, std::shared_ptr<gui::Brush>> brushes_;
};

}  // namespace kestrel
