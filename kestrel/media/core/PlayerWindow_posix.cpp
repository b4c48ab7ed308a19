/*
 * Gives fixed answers where there are no such windows: no size, nothing shown, nothing found.
 */
#include "kestrel/media/core/PlayerWindow.h"

namespace kestrel::media {

std::optional<MediaSize> WindowClientSize(std::uint64_t) {
    return std::nullopt;
}

WindowShow LookAtWindow(std::uint64_t) {
    return {};
}

std::uint64_t FindProcessWindow(std::string_view, const std::vector<std::uint64_t>&) {
    return 0;
}

}  // namespace kestrel::media
