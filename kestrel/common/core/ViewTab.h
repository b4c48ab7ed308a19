#pragma once
// Starting an outside viewer: a program with its arguments, or a shell verb on a file or address.
// The application shell installs the starter, which also docks the viewer's window as a view tab;
// until it does (and in tests) a start goes to whatever starter is installed, or nowhere.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// What to start: a program and its arguments, or (with a verb such as "open") the shell's verb on
// the first argument.
struct ViewCommand {
    std::string verb;     // "open", "edit", "print", or empty for a program
    std::string program;  // the program, empty with a verb
    std::vector<std::string> arguments;
    bool operator==(const ViewCommand&) const = default;
};

using ViewTabStarter =
    std::function<void(const ViewCommand& command, std::string_view title, std::string_view file)>;

// Installs the starter (empty removes it) and returns the one it replaces.
ViewTabStarter SetViewTabStarter(ViewTabStarter starter);

// Starts the command through the installed starter; the tab is titled `title` and stands for
// `file`. A failure to start is not reported.
void StartInViewTab(const ViewCommand& command, std::string_view title, std::string_view file);

// Shows the system's fonts folder in the file explorer, docked as a view tab "Fonts".
void TrueTypeFontDemo();

// The command that a link or path of the tool tree or of a program shortcut runs: when its first
// word ends with ".exe" that program with the other words as arguments; else, when it is one
// word, the shell's "open" on it; else nothing.
std::optional<ViewCommand> CommandOfLink(std::string_view link);

}  // namespace kestrel
