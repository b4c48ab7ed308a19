#pragma once
// The arithmetic of a splitter: panes side by side (horizontal) or stacked (vertical), a handle of
// fixed thickness between each two neighbours, children ordered pane, handle, pane, ..., pane.
//
// Pane sizes are remembered from pass to pass in a SplitterItem. A reset computes them afresh: a
// size set by dragging or by a restored state wins, otherwise each visible pane gets its stretch
// share of the space, at least its minimum when all minimums fit, and a pane that cannot grow along
// the axis stays at its minimum (keepSize). Every other pass only hands out or takes back the
// difference between the space and the panes' total, one pixel at a time: extra space goes to the
// pane that has grown least for its stretch factor, space is taken back first from the pane that
// has grown most. Fixed panes keep their size while some visible pane is not fixed. The growth is
// kept until the next reset, so repeated resizing keeps the panes near their proportions.
//
// A handle is shown between two visible panes only: for every visible pane but the first visible
// one, the handle just before it. Hidden panes and handles take no space.
//
// The saved state of a splitter is the size of every pane in pixels, in order, separated by one
// blank. When it is read back a part may also be a fraction ("0.5"), a share of the space for
// panes.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "gui/layout/geometry.h"

namespace gui {

// What the splitter keeps of one pane from pass to pass.
struct SplitterItem {
    int size = 0;          // extent along the axis, pixels
    int explicitSize = 0;  // set by dragging or restoring; 0 when none
    int stretchFactor = 1;
    int growth = 0;  // pixels the distribution added (or took, negative) since the last reset
    bool fixed = false;
    bool keepSize = false;  // cannot grow along the axis: stays at its minimum
    bool wasVisible = true;
};

// One pane for a pass: what the widget side measured, and the pane's kept item.
struct SplitterPane {
    bool visible = true;           // visible itself and, for a container, some descendant visible
    Size minSize;                  // effective minimum size
    int maxExtent = 0;             // maximum along the axis; 0 when none
    bool growable = true;          // growable along the axis
    int currentExtent = 0;         // its window's current extent along the axis
    SplitterItem* item = nullptr;  // every pane has one, owned by the splitter
};

// The handles to show, handle k lying between pane k and pane k + 1.
std::vector<bool> SplitterHandleVisibility(std::span<const SplitterPane> panes);

// Whether some visible pane is not fixed.
bool SplitterHasNonFixedPanes(std::span<const SplitterPane> panes);

// The space the panes share: the client extent along the axis less the margins of that axis and
// one handle width for every handle shown.
int SplitterSpaceForPanes(Orientation orientation, const Size& client, const Margins& margins,
                          int handleWidth, int visibleHandles);

// Recomputes the sizes of the visible panes for `spaceForPanes` (taken with the handles that
// SplitterHandleVisibility shows) and records every pane's visibility in its item.
void SplitterReset(std::span<SplitterPane> panes, Orientation orientation, int spaceForPanes);

// Hands out (difference > 0) or takes back (difference < 0) pixels one at a time and gives what
// could not be placed: it stops at the first pane in line that has reached its limit. Candidates
// are the visible panes that are not fixed, or all visible panes when every one is fixed. Nothing
// is done for fewer than two panes.
int SplitterDistribute(std::span<SplitterPane> panes, Orientation orientation, int difference);

// An ordinary pass after any reset: hands out the difference between the space and the visible
// panes' sizes and places the children. The result has one entry per child (pane, handle, pane,
// ...): the bounds of a shown child, nothing for a hidden one. A client area of 0 by 0 places
// nothing and changes nothing.
std::vector<std::optional<Rectangle>> SplitterArrange(std::span<SplitterPane> panes,
                                                      Orientation orientation, const Size& client,
                                                      const Margins& margins, int handleWidth);

// The smallest size the splitter needs: the margins, then along the axis the minimum of every shown
// pane and the width of every shown handle (a fixed pane counts its current extent while some pane
// is not fixed), and across it the largest minimum.
Size SplitterMinSize(std::span<const SplitterPane> panes, Orientation orientation,
                     const Margins& margins, int handleWidth);

// Where a dragged handle may go: `wanted` kept between the previous pane's start plus its minimum
// and the next pane's end (exclusive) less its minimum and the handle width.
int SplitterDragPosition(int wanted, int prevStart, int prevMin, int nextEnd, int nextMin,
                         int handleWidth);

// ---- Saved state ----

// The size to save for a pane: its explicit size, else its current extent.
inline int SavedPaneSize(const SplitterItem& item, int currentExtent) {
    return item.explicitSize != 0 ? item.explicitSize : currentExtent;
}

// "200 150 310".
std::string FormatSplitterState(std::span<const int> sizes);

// The parts of a saved text for a splitter of `paneCount` panes, split at each blank; nothing when
// their number does not match the panes (the saved text is then ignored).
std::optional<std::vector<std::string_view>> SplitterStateParts(std::string_view text,
                                                                int paneCount);

// One saved pane size: a whole number of pixels, or else a fraction of `spaceForPanes` (truncated).
// Sizes are kept between 0 and the largest extent a layout hands out; a part that is no finite
// number is an error.
data::Result<int> ParsePaneSize(std::string_view part, int spaceForPanes);

// The sizes saved in `text`: empty for an empty text; nothing when the count does not match.
data::Result<std::optional<std::vector<int>>> ParseSplitterState(std::string_view text,
                                                                 int paneCount, int spaceForPanes);

}  // namespace gui
