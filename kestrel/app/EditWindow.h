#pragma once
// The edit window: the program started on one file shows only the document viewer on it, with
// the viewer's menus and a small About menu. No books, mail or diary start.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class ProgramMedia;
class ProgramTasks;

// Builds the window, shows the file and runs the window's loop until it closes. A window that
// cannot be made is logged and ends the process. The About menu's web site opens on one of the
// tasks. With `media`, sound and video play in the viewer through the program's internal player.
void RunEditWindow(std::string_view path, ProgramTasks& tasks, ProgramMedia* media = nullptr);

// The first dropped name that is an existing file; none when no name qualifies.
std::string FirstDroppedFile(const std::vector<std::string>& names);

}  // namespace kestrel
