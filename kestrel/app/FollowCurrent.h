#pragma once
// The main window's reactions to the current folder and file, and the viewer's page opened on a
// file: above the panes, the docked viewers and the window, which they move together.

#include <string>
#include <vector>

#include "data/Event.h"

namespace kestrel {

struct ProgramContext;

// Shows an existing file in the viewer on the View tab's Editor page and makes it current, so the
// panes follow. GUI thread.
void ShowFileInEditor(ProgramContext& context, const std::string& path);

// The main window's reactions, in this order, for as long as the subscriptions are kept (the
// window's run). To a new folder: its books (found upward from it, loaded when needed, or none)
// become current with the bookings of its period listed (the bookings pane follows a second
// later, once the folder has settled); the window's title and the pane labels; the comment boxes;
// the address box, the recent folders, the GUI settings ("DataDir" the folder, "DataFile" empty),
// the viewer page's file name, the panes and the status line. To a new file: the title, the recent
// files, "DataFile", the panes, the status line, the main tab and viewer that suit it, and the
// first listed booking that has it as its document becomes the current booking. To books
// registered or removed outside a folder switch (made by the wizard, loaded again): the current
// folder's books, pane labels and status line again, once that work is over. GUI thread.
std::vector<data::Subscription> FollowCurrentData(ProgramContext& context);

}  // namespace kestrel
