#pragma once
// Moving through what the viewer shows: what a click in the image view does, which page a page
// command goes to, and the text of the position label.

#include <optional>
#include <string>

namespace kestrel {

// What a click in the image view asks for.
enum class ViewClick {
    None,  // a view without size
    PreviousMinute,
    TogglePause,
    NextMinute,
    FirstPage,
    LastPage,
    NextPage,
    PreviousPage,
};

// The click at x, y in a view of width x height pixels. While the internal player has media
// loaded the view's left fifth goes back a minute, its right fifth forward, the rest toggles the
// pause; otherwise the upper fifth shows the first page, the lower fifth the last, and the middle
// band's right half the next page, its left half the previous one.
ViewClick ClickInView(int x, int y, int width, int height, bool mediaLoaded);

enum class PageMove { Next, Previous, First, Last };

// The 0-based page a page command shows in a document of `pageCount` pages shown from `current`,
// or none when it would leave the document or stay where it is.
std::optional<int> PageAfterMove(int current, int pageCount, PageMove move);

// What the position label says. While media is tracked: the position as hours (within a day),
// minutes and seconds, "00:01:05", and on a big screen the slider's figures too,
// "00:01:05 (Frame 1561/3000)" ("Sec" for media without frames). Otherwise "Page 2/5".
struct PositionLabelState {
    bool tracking = false;
    bool bigScreen = false;
    bool hasFrames = false;
    double positionSeconds = 0;
    int currentPage = 1;
    int pageCount = 1;
};
std::string PositionLabel(const PositionLabelState& state);

}  // namespace kestrel
