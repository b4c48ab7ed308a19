#pragma once
// The main window's side panes for folders, files and bookings: each its title, its view and its
// comment box, side by side or, in the slender layout, stacked.

namespace gui {
class ContainerBase;
}

namespace kestrel {

struct ProgramContext;

// The side panes; hidden at the start, their views wait until they first show (their trees and
// tables cost the start more than the rest of the window).
void AddSidePanes(gui::ContainerBase& parent, bool slender, bool shown, ProgramContext& context);

}  // namespace kestrel
