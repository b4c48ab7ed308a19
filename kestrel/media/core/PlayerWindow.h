#pragma once
// The windows a player draws into, as the players see them: the render area's size, whether a
// window is still there and how it is shown, and the search for the engine's own window among the
// process's top-level windows. Windows only; elsewhere there are no such windows.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kestrel/media/core/MediaFigures.h"

namespace kestrel::media {

// The client area's size; none when the window cannot be read.
std::optional<MediaSize> WindowClientSize(std::uint64_t window);

struct WindowShow {
    bool exists = false, minimized = false, maximized = false;
};
WindowShow LookAtWindow(std::uint64_t window);

// The first top-level window of this process that is visible, has neither owner nor parent, is
// none of `excluded` and whose title begins with `prefix` (letter case ignored); 0 when none.
std::uint64_t FindProcessWindow(std::string_view prefix,
                                const std::vector<std::uint64_t>& excluded);

}  // namespace kestrel::media
