/*
 * Turns clicks, page commands and playback positions into plain results, with no state kept
 * between calls. Each function handles its odd input itself: a view without size, a page outside
 * the document, a position that is negative or not finite.
 */
#include "kestrel/viewer/core/ViewerNavigation.h"

#include <cmath>
#include <cstdio>

namespace kestrel {

ViewClick ClickInView(int x, int y, int width, int height, bool mediaLoaded) {
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0) return ViewClick::None;
    const double fx = static_cast<double>(x) / width;
    const double fy = static_cast<double>(y) / height;
    if (mediaLoaded) {
        // Only the horizontal position counts for media. In a view 500 wide, x 99 goes back, 100
        // to 399 toggle the pause, and 400 goes forward.
        if (fx < 0.2) return ViewClick::PreviousMinute;
        if (fx < 0.8) return ViewClick::TogglePause;
        return ViewClick::NextMinute;
    }
    if (fy < 0.2) return ViewClick::FirstPage;
    if (fy > 0.8) return ViewClick::LastPage;
    return fx > 0.5 ? ViewClick::NextPage : ViewClick::PreviousPage;
}

std::optional<int> PageAfterMove(int current, int pageCount, PageMove move) {
    // Wider than int so that a step from the largest or smallest page number can't overflow before
    // the range check.
    long long target = current;
    switch (move) {
        case PageMove::Next:
            target = static_cast<long long>(current) + 1;
            break;
        case PageMove::Previous:
            target = static_cast<long long>(current) - 1;
            break;
        case PageMove::First:
            target = 0;
            break;
        case PageMove::Last:
            target = static_cast<long long>(pageCount) - 1;
            break;
    }
    // An empty document ends here for each move: Last gives -1, and First gives 0, which is not
    // below a count of 0.
    if (target < 0 || target >= pageCount || target == current) return std::nullopt;
    return static_cast<int>(target);
}

std::string PositionLabel(const PositionLabelState& state) {
    char text[96];
    if (!state.tracking) {
        std::snprintf(text, sizeof text, "Page %d/%d", state.currentPage, state.pageCount);
        return text;
    }
    const double seconds = std::isfinite(state.positionSeconds) && state.positionSeconds > 0
                               ? std::floor(state.positionSeconds)
                               : 0;
    // The remainder is taken before the conversion, so even a huge position fits the integer.
    // 90000 seconds leave 3600, shown as 01:00:00.
    const long long whole = static_cast<long long>(std::fmod(seconds, 86400.0));
    char time[32];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    if (!state.bigScreen) return time;
    std::snprintf(text, sizeof text, "%s (%s %d/%d)", time, state.hasFrames ? "Frame" : "Sec",
                  state.currentPage, state.pageCount);
    return text;
}

}  // namespace kestrel
