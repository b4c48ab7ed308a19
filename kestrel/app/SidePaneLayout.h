#pragma once
// The main window's side panes for folders, files and bookings: each its title, its view and its
// comment box, side by side or, in the slender layout, stacked. They are described with gui::decl
// as the first children of the window's splitter.

#include <array>
#include <vector>

#include "gui/core/container.h"
#include "gui/declarative/builder.h"

namespace kestrel {

struct MainWindowParts;
struct ProgramContext;

// The panes a build of the description made, until the window takes them (SidePanesBuilt).
struct SidePaneSlots {
    std::array<gui::Composite*, 3> panes{};
};

// The side panes; hidden at the start, their views wait until they first show (their trees and
// tables cost the start more than the rest of the window). The window's parts take the titles,
// comment boxes and the slender layout's stack as the description is built; `slots` the panes.
std::vector<gui::decl::Widget> SidePanesDescription(bool slender, bool shown,
                                                    ProgramContext& context, SidePaneSlots& slots);
// Once built: the window's parts take the panes, and the slender layout's stack keeps its first
// pane's height.
void SidePanesBuilt(const SidePaneSlots& slots, bool slender, MainWindowParts& window);

}  // namespace kestrel
