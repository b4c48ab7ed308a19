#pragma once
// The main tabs in their order, as the areas hand them: the window's own View tab, the books'
// Balance and Bills, the mail's Email and Contacts, the Diary, the Tools, then the books' Periods
// and master data and the program's Settings; each area's pages linked to the program.

#include <vector>

#include "kestrel/common/TabRow.h"

namespace kestrel {

struct ProgramContext;

// The thirteen rows, the View tab's given; `quickView`: the Email page shows the chosen mail.
std::vector<TabRow> MainTabRows(ProgramContext& context, TabRow view, bool quickView);

// The View tab's Play List page: the program's playlists and guides (none without the media).
TabRow PlayListTabRow(ProgramContext& context);

}  // namespace kestrel
