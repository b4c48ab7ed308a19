// Splitter layout: pane sizes from stretch factors and explicit sizes at a reset, the pixel by
// pixel hand-out of a size change to the pane that has grown least (or most) for its stretch, the
// placement of panes and handles, and the saved text of the pane sizes.

#include "gui/layout/splitterlayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace gui {
namespace {

int Along(Orientation o, const Size& s) {
    return o == Orientation::Horizontal ? s.Width : s.Height;
}
int Across(Orientation o, const Size& s) {
    return o == Orientation::Horizontal ? s.Height : s.Width;
}

// Stable insertion sort: the order in which candidates are offered depends on how the previous
// round left them, so the same comparison must always give the same order.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    // An element moves forward only past one it is strictly less than, so equals keep their order.
    // The comparisons used below also look at size limits and are no strict weak ordering, which
    // std::sort would require.
    for (std::size_t i = 1; i < v.size(); ++i) {
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j)
            std::swap(v[j], v[j - 1]);
    }
}

// The result is at least 1, so it can be divided by in the growth ratio, and the stretch total of
// a reset is above 0 once a pane is visible.
int StretchOf(const SplitterItem& item) {
    return item.stretchFactor > 0 ? item.stretchFactor : 1;
}

}  // namespace

std::vector<bool> SplitterHandleVisibility(std::span<const SplitterPane> panes) {
    // The size is unsigned, so an empty list must not reach the subtraction.
    std::vector<bool> shown(panes.empty() ? 0 : panes.size() - 1, false);
    bool visibleBefore = false;
    for (std::size_t p = 0; p < panes.size(); ++p) {
        if (!panes[p].visible) continue;
        // Marks the handle just before pane p, however many hidden panes lie between: with panes 0
        // and 2 visible and 1 hidden, handle 1 shows and handle 0 does not.
        if (visibleBefore) shown[p - 1] = true;
        visibleBefore = true;
    }
    return shown;
}

bool SplitterHasNonFixedPanes(std::span<const SplitterPane> panes) {
    // A pane without an item counts as not fixed.
    return std::any_of(panes.begin(), panes.end(), [](const SplitterPane& p) {
        return p.visible && !(p.item && p.item->fixed);
    });
}

int SplitterSpaceForPanes(Orientation orientation, const Size& client, const Margins& margins,
                          int handleWidth, int visibleHandles) {
    const int margin = orientation == Orientation::Horizontal ? margins.HNear + margins.HFar
                                                              : margins.VNear + margins.VFar;
    // Nothing is clamped here, so a client area smaller than its margins and handles gives a
    // negative space.
    return Along(orientation, client) - margin - handleWidth * visibleHandles;
}

void SplitterReset(std::span<SplitterPane> panes, Orientation orientation, int spaceForPanes) {
    // The shares need the totals over all visible panes, so these are gathered in a pass of their
    // own. A pane with an explicit size still counts in the stretch total: with sizes {250, none}
    // in 400 the second pane gets 200, and the 50 too many are left for SplitterArrange to take
    // back.
    int minTotal = 0, stretchTotal = 0;
    for (SplitterPane& pane : panes) {
        pane.item->wasVisible = pane.visible;
        if (!pane.visible) continue;
        minTotal += Along(orientation, pane.minSize);
        stretchTotal += StretchOf(*pane.item);
    }
    for (SplitterPane& pane : panes) {
        if (!pane.visible) continue;
        SplitterItem& item = *pane.item;
        const int min = Along(orientation, pane.minSize);
        item.growth = 0;
        item.keepSize = false;
        // Shares are cut to whole pixels: three equal panes in 100 get 33 each, and the missing
        // pixel is handed out by the next SplitterArrange.
        int size = item.explicitSize > 0 ? item.explicitSize
                                         : static_cast<int>(static_cast<double>(StretchOf(item)) /
                                                            stretchTotal * spaceForPanes);
        // When the minimums do not fit together, panes stay at their shares: two minimums of 300
        // in a space of 400 leave 200 each.
        if (spaceForPanes >= minTotal && size < min) size = min;
        if (size >= min && !pane.growable) {
            size = min;
            item.keepSize = true;
        }
        item.size = size;
    }
}

int SplitterDistribute(std::span<SplitterPane> panes, Orientation orientation, int difference) {
    if (difference == 0 || panes.size() < 2) return difference;

    struct Candidate {
        SplitterItem* item;
        int min;
        int max;
    };
    // Decided over the visible panes before any is picked: fixed panes drop out only while another
    // pane can take the change.
    const bool anyNonFixed = SplitterHasNonFixedPanes(panes);
    std::vector<Candidate> candidates;
    for (SplitterPane& pane : panes) {
        if (!pane.visible || (anyNonFixed && pane.item->fixed)) continue;
        candidates.push_back({pane.item, Along(orientation, pane.minSize), pane.maxExtent});
    }

    // Growth per unit of stretch. Evening it out makes 40 pixels over stretch factors 1 and 3 come
    // to 10 and 30.
    auto ratio = [](const Candidate& c) {
        return static_cast<double>(c.item->growth) / StretchOf(*c.item);
    };
    auto canGrow = [](const Candidate& c) { return c.max == 0 || c.item->size < c.max; };
    auto canShrink = [](const Candidate& c) { return c.item->size > c.min; };

    // The candidates are sorted again for each pixel, because the one just given changes a ratio.
    // They point at the kept items, so the new size and growth are seen at once.
    while (difference != 0) {
        const bool growing = difference > 0;
        if (growing) {
            // The limit is asked only of the pane that would move forward. A full pane overtakes
            // nobody, but one already in front with an equal ratio stays there and ends the
            // hand-out.
            InsertionSort(candidates, [&](const Candidate& a, const Candidate& b) {
                return ratio(a) < ratio(b) && canGrow(a);
            });
        } else {
            InsertionSort(candidates, [&](const Candidate& a, const Candidate& b) {
                return ratio(a) > ratio(b) && canShrink(a);
            });
        }
        // Panes held at their minimum by a reset are passed over in both directions, without
        // ending the hand-out.
        const auto next = std::find_if(candidates.begin(), candidates.end(),
                                       [](const Candidate& c) { return !c.item->keepSize; });
        if (next == candidates.end()) break;
        if (growing ? !canGrow(*next) : !canShrink(*next)) break;
        const int step = growing ? 1 : -1;
        // Size and growth move together, so the next call still knows how far each pane is from
        // its share.
        next->item->size += step;
        next->item->growth += step;
        difference -= step;
    }
    return difference;
}

std::vector<std::optional<Rectangle>> SplitterArrange(std::span<SplitterPane> panes,
                                                      Orientation orientation, const Size& client,
                                                      const Margins& margins, int handleWidth) {
    // Even child indexes are panes and odd ones handles; child / 2 gives the pane or handle number
    // in both cases.
    const std::size_t children = panes.empty() ? 0 : 2 * panes.size() - 1;
    std::vector<std::optional<Rectangle>> bounds(children);
    // Returns before any size is changed, so the panes keep their proportions until there is room
    // again.
    if (client.Width == 0 && client.Height == 0) return bounds;
    const bool horizontal = orientation == Orientation::Horizontal;

    const std::vector<bool> handles = SplitterHandleVisibility(panes);
    const int shownHandles = static_cast<int>(std::count(handles.begin(), handles.end(), true));
    const int space =
        SplitterSpaceForPanes(orientation, client, margins, handleWidth, shownHandles);
    // A pane below its smallest size (its contents grew, or it was hidden when the sizes were
    // shared) takes it back, a pixel at a time from the pane with the most to spare above its own.
    bool raised = false;
    // Fixed panes and those with keepSize are raised as well; only visibility counts here.
    for (SplitterPane& pane : panes) {
        const int min = Along(orientation, pane.minSize);
        if (pane.visible && pane.item->size < min) {
            pane.item->size = min;
            raised = true;
        }
    }
    int total = 0;
    for (const SplitterPane& pane : panes) {
        if (pane.visible) total += pane.item->size;
    }
    const bool anyNonFixed = SplitterHasNonFixedPanes(panes);
    // Runs only after a pane was raised; any other shortage is left to SplitterDistribute. With
    // sizes 40, 300, 260, minimums of 100 and a space of 600, the first becomes 100 and the total
    // 660. The second pane gives 40 until both have 160 to spare, then the two take turns, ending
    // at 100, 250, 250.
    while (raised && total > space) {
        SplitterPane* most = nullptr;
        int spare = 0;
        for (SplitterPane& pane : panes) {
            if (!pane.visible || (anyNonFixed && pane.item->fixed)) continue;
            const int above = pane.item->size - Along(orientation, pane.minSize);
            if (above > spare) {
                spare = above;
                most = &pane;
            }
        }
        if (!most) break;
        // Growth is left alone, so this correction does not count in the ratios of later passes.
        --most->item->size;
        --total;
    }
    // Must follow the correction above, as it works from the corrected total. Pixels it could not
    // place are not tracked further; the panes then do not fill the space exactly.
    SplitterDistribute(panes, orientation, space - total);

    const int cross = horizontal ? client.Height - margins.VNear - margins.VFar
                                 : client.Width - margins.HNear - margins.HFar;
    const int crossStart = horizontal ? margins.VNear : margins.HNear;
    int position = horizontal ? margins.HNear : margins.VNear;
    for (std::size_t child = 0; child < children; ++child) {
        const bool isHandle = child % 2 == 1;
        const bool shown = isHandle ? handles[child / 2] : panes[child / 2].visible;
        // A hidden child keeps its empty entry and does not move the position, so the next shown
        // child closes up.
        if (!shown) continue;
        const int extent = isHandle ? handleWidth : panes[child / 2].item->size;
        bounds[child] = horizontal ? Rectangle{position, crossStart, extent, cross}
                                   : Rectangle{crossStart, position, cross, extent};
        position += extent;
    }
    return bounds;
}

Size SplitterMinSize(std::span<const SplitterPane> panes, Orientation orientation,
                     const Margins& margins, int handleWidth) {
    const bool horizontal = orientation == Orientation::Horizontal;
    const int nearFarAlong =
        horizontal ? margins.HNear + margins.HFar : margins.VNear + margins.VFar;
    const int nearFarAcross =
        horizontal ? margins.VNear + margins.VFar : margins.HNear + margins.HFar;
    const bool anyNonFixed = SplitterHasNonFixedPanes(panes);
    const std::vector<bool> handles = SplitterHandleVisibility(panes);

    int along = nearFarAlong, across = nearFarAcross;
    for (std::size_t p = 0; p < panes.size(); ++p) {
        if (p > 0 && handles[p - 1]) along += handleWidth;
        const SplitterPane& pane = panes[p];
        if (!pane.visible) continue;
        // Such a pane cannot give way, so its present extent is needed in full. It adds nothing
        // across the axis.
        if (anyNonFixed && pane.item && pane.item->fixed) {
            along += pane.currentExtent;
        } else {
            along += Along(orientation, pane.minSize);
            across = std::max(across, nearFarAcross + Across(orientation, pane.minSize));
        }
    }
    return horizontal ? Size{along, across} : Size{across, along};
}

int SplitterDragPosition(int wanted, int prevStart, int prevMin, int nextEnd, int nextMin,
                         int handleWidth) {
    if (wanted < prevStart + prevMin) return prevStart + prevMin;
    // The handle's own width must fit before the next pane's minimum: with an end of 400, a
    // minimum of 80 and a handle of 5, a wanted 390 becomes 315.
    return std::min(wanted, nextEnd - nextMin - handleWidth);
}

// ---- Saved state ----

std::string FormatSplitterState(std::span<const int> sizes) {
    std::string text;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Blanks stand only between sizes, since SplitterStateParts would read a trailing one as
        // an additional empty part.
        if (i > 0) text += ' ';
        text += std::to_string(sizes[i]);
    }
    return text;
}

std::optional<std::vector<std::string_view>> SplitterStateParts(std::string_view text,
                                                                int paneCount) {
    // The parts are views into the text, which must outlive them. Each blank ends a part, so "200
    // 150" with two blanks gives three parts and does not match two panes.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t blank = text.find(' ', start);
        parts.push_back(
            text.substr(start, blank == std::string_view::npos ? blank : blank - start));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    // One part per pane; a splitter without panes expects a single (unused) part.
    const std::size_t expected = paneCount > 0 ? static_cast<std::size_t>(paneCount) : 1;
    if (parts.size() != expected) return std::nullopt;
    return parts;
}

data::Result<int> ParsePaneSize(std::string_view part, int spaceForPanes) {
    // Clamps while the value is still a double, because converting one outside the range of int is
    // undefined.
    auto keep = [](double size) {
        return static_cast<int>(std::clamp(size, 0.0, static_cast<double>(UnboundedExtent)));
    };
    // A whole number of pixels, with an optional sign.
    std::string_view digits = part;
    // std::from_chars takes a minus sign but no plus. The plus of "+-5" is left in place, so that
    // text is refused.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    long long whole = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    // The whole part must be used up. "0.5" stops at the point and goes on to be read as a share,
    // as does a number too large for long long. So "1" is one pixel, but "1.0" is the entire
    // space.
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
        return keep(static_cast<double>(whole));
    }
    // Else a share of the space.
    double share = 0;
    auto [fend, ferror] = std::from_chars(digits.data(), digits.data() + digits.size(), share);
    // std::from_chars also reads "nan" and "inf", which are no usable sizes.
    if (ferror != std::errc() || fend != digits.data() + digits.size() || digits.empty() ||
        !std::isfinite(share)) {
        return data::Fail("invalid pane size \"", part, "\"");
    }
    return keep(std::trunc(static_cast<double>(spaceForPanes) * share));
}

data::Result<std::optional<std::vector<int>>> ParseSplitterState(std::string_view text,
                                                                 int paneCount, int spaceForPanes) {
    // Comes before the split, which would turn an empty text into one empty part and, for a single
    // pane, into an error.
    if (text.empty()) return std::optional<std::vector<int>>(std::vector<int>{});
    const auto parts = SplitterStateParts(text, paneCount);
    // A wrong count is a success holding nothing, which callers can tell from the empty list above
    // and from the error for an unreadable part.
    if (!parts) return std::optional<std::vector<int>>();
    std::vector<int> sizes;
    // Without panes the single expected part is never parsed, and the list stays empty.
    for (int p = 0; p < paneCount; ++p) {
        auto size = ParsePaneSize((*parts)[p], spaceForPanes);
        if (!size) return data::Fail(size.error());
        sizes.push_back(*size);
    }
    return std::optional<std::vector<int>>(std::move(sizes));
}

}  // namespace gui
