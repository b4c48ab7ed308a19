#pragma once
// The main window's menu bar: File, Edit, View, Play, Speak, Run and About, with their keys and
// icons. The areas hand their own entries (the tools' Manage menu, the books' Account menu, the
// shell's Run menu and About entries, the weather's, the help's, the played titles); what stays
// here joins areas (the View menu's tabs and favourites, the Tools tab). Entries whose feature is
// still to come show the "Not Implemented Yet." note.

#include <memory>
#include <string>
#include <vector>

#include "gui/core/menu.h"
#include "kestrel/shell/core/MenuActions.h"

namespace kestrel {

struct ProgramContext;

// Fills the bar; the entries go to folders, files and tabs through the context's navigation, the
// actions other code reaches go into the window's handles. GUI thread.
void BuildMainMenu(gui::Menu& bar, ProgramContext& context);

// The maker's web site, opened by About ▸ "QVN".
inline constexpr const char* kMakerWebsite = "https://www.qvn.be/";

}  // namespace kestrel
