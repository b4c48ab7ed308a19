#pragma once
// Markdown files shown in a web view are shown as the HTML rendered beside them: a hidden,
// dot-named sibling that is rewritten only when the rendering changes, so repeated views neither
// touch the disk nor wake the folder monitors.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The sibling to show for a markdown file: folder + separator + "." + name + ".HTML". A file is
// markdown when its extension is "md" in any letter case, or, with `textIsMD`, "txt" while its
// name isn't "MIME" (a mail's raw message). Nothing for any other path.
std::optional<std::string> MarkdownSiblingPath(std::string_view url, bool textIsMD);

// The address a web view is to show for `url`: the markdown sibling, rendered with the templates
// of `templatesFolder` and written (and made hidden through `setHidden`) when its content differs,
// or `url` itself when it is no markdown file. The sibling's path is returned even when the write
// failed.
std::string WebMarkdownURL(std::string_view url, bool textIsMD, std::string_view templatesFolder,
                           const std::function<void(const std::string&)>& setHidden);

// Fills the user's templates folder from the program's seed folder (copied whole, sub-folders
// included, files of the same name overwritten) when it holds no file directly in it; sub-folders
// don't count. A missing seed or a failed copy is only logged.
void SeedTemplatesFolder(std::string_view templatesFolder, std::string_view seedFolder);

// The size a window takes of a screen: a width or height strictly between 0 and 1 is that fraction
// of the screen (fractions of a pixel dropped), any other value the whole screen; a border is
// taken off each side.
struct ScreenExtent {
    int width = 0, height = 0;
    bool operator==(const ScreenExtent&) const = default;
};
ScreenExtent Screensize(int screenWidth, int screenHeight, int border, double width, double height);

}  // namespace kestrel
