#pragma once
// Writing a web stream link file: through the Windows Script Host's shell object, driven by name
// on the GUI thread's single-threaded apartment, and, when that did not leave a link holding the
// address, as the link's plain text.

#include <string_view>

namespace kestrel {

class GuiHandOver;

// The shell object's class, whose "CreateShortcut" writes links.
inline constexpr std::wstring_view kScriptShellClass = L"WScript.Shell";

// Writes the link file at `path` (ending in ".url") for `address` (a web address without control
// characters); true when the file then holds the address. Refused, with no file written, for
// any other path or address. The shell object's work runs on the GUI thread through `gui` (at once
// when called there); `shellClass` names the object to create (tests name one that does not
// exist).
[[nodiscard]] bool NewWebStreamLink(GuiHandOver& gui, std::string_view path,
                                    std::string_view address,
                                    std::wstring_view shellClass = kScriptShellClass);

}  // namespace kestrel
