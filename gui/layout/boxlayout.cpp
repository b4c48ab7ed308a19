// Box layout: every child is measured once along the orientation (minimum, maximum, stretch,
// greed), the children are ordered greedy first, non-spacers before spacers, larger minimums first,
// the space is shared in that order, and the children are then placed in child order with the
// space nobody took spread around them by their alignment.

#include "gui/layout/boxlayout.h"

#include <algorithm>

#include "gui/layout/distribute.h"

namespace gui {
namespace {

// One child while the sizes are computed.
struct Measure {
    std::size_t index = 0;  // in the children list
    int min = 0;
    // Upper limit along the orientation; UnboundedExtent when nothing limits the child.
    int max = 0;
    // Divides max when the children are ordered, so it must not be zero.
    int stretch = 1;
    bool greedy = false;
    bool spacer = false;
    // Stays 0 until the shared sizes are copied back after ShareSpace.
    int size = 0;
};

// Alignments 1 to 9 form a grid read row by row: 1, 4 and 7 are the left column, 1 to 3 the top
// row. A value that is neither near nor far, such as 5 or the default, ends up centred.
bool NearOnPrimary(Orientation o, Alignment2D a) {
    return o == Orientation::Horizontal ? (a == 1 || a == 4 || a == 7) : (a >= 1 && a <= 3);
}
bool FarOnPrimary(Orientation o, Alignment2D a) {
    return o == Orientation::Horizontal ? (a == 3 || a == 6 || a == 9) : (a >= 7 && a <= 9);
}
// Across the layout is the same test with the axes swapped.
bool NearOnSecondary(Orientation o, Alignment2D a) {
    return NearOnPrimary(
        o == Orientation::Horizontal ? Orientation::Vertical : Orientation::Horizontal, a);
}
bool FarOnSecondary(Orientation o, Alignment2D a) {
    return FarOnPrimary(
        o == Orientation::Horizontal ? Orientation::Vertical : Orientation::Horizontal, a);
}

}  // namespace

LayoutFlags BoxLayoutFlags(Orientation orientation, std::span<const LayoutItem> children) {
    if (children.empty()) return ShrinkableHorz | ShrinkableVert | GrowableHorz | GrowableVert;
    LayoutFlags flags = 0;
    bool someNotShrinkableHorz = false, someNotShrinkableVert = false;
    for (const LayoutItem& child : children) {
        if (child.splitterHandle || !ShouldLayout(child)) continue;
        // Such a spacer is greedy inside this layout only, so its flags must not reach the parent.
        if (child.spacer && child.greedyLocallyOnly) continue;
        flags |= child.flags;
        if (!(child.flags & ShrinkableHorz)) someNotShrinkableHorz = true;
        if (!(child.flags & ShrinkableVert)) someNotShrinkableVert = true;
    }
    // ORing lets one shrinkable child set the flag for all, which is right along the orientation
    // but not across it, where a single child that cannot shrink holds up the whole row. That is
    // why the flag is taken back here. If every child was skipped, only the growable flag set here
    // remains, unlike the four flags of an empty list.
    if (orientation == Orientation::Horizontal) {
        flags |= GrowableHorz;
        if (someNotShrinkableVert) flags &= ~ShrinkableVert;
    } else {
        flags |= GrowableVert;
        if (someNotShrinkableHorz) flags &= ~ShrinkableHorz;
    }
    return flags;
}

std::vector<ItemBounds> BoxLayoutItems(std::span<const LayoutItem> children,
                                       Orientation orientation, Alignment2D alignment,
                                       const Rectangle& bounds, const Margins& margins,
                                       int spacing) {
    std::vector<std::size_t> indices;
    indices.reserve(children.size());
    // Selecting by index keeps child order and lets the results refer to positions in the full
    // list, hidden children included.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (TakesPartInLayout(children[i])) indices.push_back(i);
    }
    return BoxLayoutItemsOf(children, indices, orientation, alignment, bounds, margins, spacing);
}

std::vector<ItemBounds> BoxLayoutItemsOf(std::span<const LayoutItem> children,
                                         std::span<const std::size_t> indices,
                                         Orientation orientation, Alignment2D alignment,
                                         const Rectangle& bounds, const Margins& margins,
                                         int spacing) {
    std::vector<ItemBounds> result;
    // Signed on purpose: the leftover computed from it below may be negative, and an unsigned
    // count would turn that into a huge number. Returning on zero also protects the divisions by
    // n.
    const int n = static_cast<int>(indices.size());
    if (n == 0) return result;
    const bool horizontal = orientation == Orientation::Horizontal;

    const int innerWidth = bounds.Width - margins.HNear - margins.HFar;
    const int innerHeight = bounds.Height - margins.VNear - margins.VFar;
    const int primarySpace = horizontal ? innerWidth : innerHeight;
    const int secondarySpace = horizontal ? innerHeight : innerWidth;
    const int primaryStart = horizontal ? bounds.X + margins.HNear : bounds.Y + margins.VNear;
    const int secondaryStart = horizontal ? bounds.Y + margins.VNear : bounds.X + margins.HNear;

    // Measure every child once.
    std::vector<Measure> measures(indices.size());
    int greedyNonSpacers = 0, greedySpacers = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const LayoutItem& child = children[indices[k]];
        Measure& m = measures[k];
        m.index = k;
        m.stretch = EffectiveStretch(child);
        m.spacer = child.spacer;
        if (horizontal) {
            m.min = child.minSize.Width;
            // An explicit maximum wins. Otherwise a child that may grow, or has no hint to stop
            // at, is unbounded, and the rest stop at their hint: a hint of 75 without GrowableHorz
            // gives 75.
            if (child.maxSize.Width > 0) {
                m.max = child.maxSize.Width;
            } else if (child.sizeHint.Width <= 0 || (child.flags & GrowableHorz)) {
                m.max = UnboundedExtent;
            } else {
                m.max = child.sizeHint.Width;
            }
            m.greedy = child.flags & GreedyHorz;
        } else {
            // In a column the minimum height can depend on the width, so it is asked for at the
            // full inner width: 118 pixels less margins of 9 and 9 asks for the height at 100.
            m.min = MinHeightForWidth(child, innerWidth);
            if (child.maxSize.Height > 0) {
                m.max = child.maxSize.Height;
            } else if (child.sizeHint.Height <= 0 || (child.flags & GrowableVert)) {
                m.max = UnboundedExtent;
            } else {
                m.max = child.sizeHint.Height;
            }
            m.greedy = child.flags & GreedyVert;
        }
        if (m.greedy && !m.spacer) {
            ++greedyNonSpacers;
        } else if (m.greedy) {
            ++greedySpacers;
        }
    }

    // Greedy first, non-spacers before spacers, larger minimums first, then the items that reach
    // their maximum soonest for their stretch.
    std::vector<Measure*> order(measures.size());
    // Sorting pointers leaves measures in child order, which the placement loop relies on.
    for (std::size_t k = 0; k < measures.size(); ++k)
        order[k] = &measures[k];
    std::stable_sort(order.begin(), order.end(), [](const Measure* a, const Measure* b) {
        if (a->greedy != b->greedy) return a->greedy;
        if (a->spacer != b->spacer) return !a->spacer;
        if (a->min != b->min) return a->min > b->min;
        // A maximum of 60 at stretch 1 (60) goes before 300 at stretch 3 (100). The child that
        // fills up first is sized first, so the share it cannot use is still there for those after
        // it. Ties keep child order because the sort is stable.
        return a->max / a->stretch < b->max / b->stretch;
    });

    // Size the three groups in turn.
    std::vector<ShareItem> shares(measures.size());
    // These point into shares, so shares must keep its size from here on.
    std::vector<ShareItem*> sorted(measures.size());
    for (std::size_t j = 0; j < order.size(); ++j) {
        shares[j] = {order[j]->min, order[j]->max, order[j]->stretch, 0};
        sorted[j] = &shares[j];
    }
    // The sort has put the groups next to each other, so running counts are enough to cut them
    // apart. One greedy child, one greedy spacer and two others give ends 1, 2 and 4, hence rounds
    // of 1, 1 and 2. A group without members is an empty span.
    const std::size_t ends[3] = {static_cast<std::size_t>(greedyNonSpacers),
                                 static_cast<std::size_t>(greedyNonSpacers + greedySpacers),
                                 sorted.size()};
    std::span<ShareItem* const> rounds[3] = {
        std::span<ShareItem* const>(sorted).subspan(0, ends[0]),
        std::span<ShareItem* const>(sorted).subspan(ends[0], ends[1] - ends[0]),
        std::span<ShareItem* const>(sorted).subspan(ends[1], ends[2] - ends[1])};
    ShareSpace(rounds, primarySpace, spacing * (n - 1), spacing);
    // Entry j of shares was made from order[j], so the same index carries each size back to its
    // child.
    for (std::size_t j = 0; j < order.size(); ++j)
        order[j]->size = shares[j].size;

    // Spread what no child took.
    int sizes = 0;
    for (const Measure& m : measures)
        sizes += m.size;
    // Negative when the minimums do not fit: three children of 100 in 240 pixels leave -60, a
    // share of -20 each, so near-aligned children start at 0, 80 and 160 and overlap evenly
    // instead of running past the end.
    const int leftover = primarySpace - sizes - (n - 1) * spacing;
    const int excessShare = leftover / n;
    // With 30 pixels over and three children, a whole share is 10 and a half share 5. Both
    // divisions drop the remainder, so a few pixels may stay unused at the end.
    const int halfShare = leftover / (2 * n);

    result.reserve(indices.size());
    int position = primaryStart;
    for (std::size_t j = 0; j < indices.size(); ++j) {
        const LayoutItem& child = children[indices[j]];
        const Measure& m = measures[j];
        const Alignment2D a = child.alignment != AlignHVDefault ? child.alignment : alignment;

        const bool fills = horizontal ? (child.flags & GrowableVert) : (child.flags & GrowableHorz);
        // Only used when the child does not fill the space across the layout.
        const Size preferred = PreferredSize(child);
        int secondarySize =
            fills ? secondarySpace : (horizontal ? preferred.Height : preferred.Width);
        // Never past its maximum across the layout, as along it, unless it fills the row: the
        // settings' groups fill theirs and keep their whole contents whatever their maximum.
        const int secondaryMax = horizontal ? child.maxSize.Height : child.maxSize.Width;
        if (!fills && secondaryMax > 0) secondarySize = std::min(secondarySize, secondaryMax);

        int start;
        // Near and far children move the position on by the same share and differ only in which
        // side of them the gap lies, so alignments can be mixed in one row. Three 50-pixel
        // children in 180, the first far and the others near, start at 10, 60 and 120.
        if (NearOnPrimary(orientation, a)) {
            start = position;
            position += excessShare;
        } else if (FarOnPrimary(orientation, a)) {
            start = position + excessShare;
            position += excessShare;
        } else {
            // Advances by twice the half share rather than by the whole share, so the gaps on both
            // sides stay equal when the share is odd.
            start = position + halfShare;
            position += 2 * halfShare;
        }
        position += m.size + spacing;

        int secondary;
        if (NearOnSecondary(orientation, a)) {
            secondary = secondaryStart;
        } else if (FarOnSecondary(orientation, a)) {
            secondary = secondaryStart + secondarySpace - secondarySize;
        } else {
            // An odd pixel goes after the child: a height of 20 in 43 leaves 23, so 11 above and
            // 12 below.
            secondary = secondaryStart + (secondarySpace - secondarySize) / 2;
        }

        Rectangle r = horizontal ? Rectangle{start, secondary, m.size, secondarySize}
                                 : Rectangle{secondary, start, secondarySize, m.size};
        // Reports the index in the caller's list, not the position among the selected children.
        result.push_back({indices[j], r});
    }
    return result;
}

Size BoxLayoutMinSizeForSize(std::span<const LayoutItem> children, Orientation orientation,
                             Alignment2D alignment, const Size& size, const Margins& margins,
                             int spacing) {
    // Lays the children out at the given size first, because a wrapping child's minimum height is
    // known only for the width it really gets. With 318 pixels and margins of 9, a label is asked
    // at 300. Only the widths of this trial layout are used, not its positions.
    const std::vector<ItemBounds> items =
        BoxLayoutItems(children, orientation, alignment, Rectangle{0, 0, size.Width, size.Height},
                       margins, spacing);
    const bool horizontal = orientation == Orientation::Horizontal;
    int width = margins.HNear + margins.HFar;
    int height = margins.VNear + margins.VFar;
    int secondaryMax = 0;
    for (const ItemBounds& item : items) {
        const LayoutItem& child = children[item.index];
        const int minHeight = MinHeightForWidth(child, item.bounds.Width);
        if (horizontal) {
            width += child.minSize.Width;
            secondaryMax = std::max(secondaryMax, minHeight);
        } else {
            height += minHeight;
            secondaryMax = std::max(secondaryMax, child.minSize.Width);
        }
    }
    // The cast comes before the subtraction so that an empty list gives -1 and not a wrapped
    // unsigned value.
    const int spacings = (static_cast<int>(items.size()) - 1) * spacing;
    // Minimums add up along the orientation, while across it only the largest counts: children of
    // 50 x 20 and 100 x 30 in a row with margins of 9 and spacing 6 need 174 x 48.
    if (horizontal) {
        width += spacings;
        height += secondaryMax;
    } else {
        height += spacings;
        width += secondaryMax;
    }
    // Without any child the spacing that was taken off would make the size negative when the
    // margins are smaller than one spacing; a minimum size is never negative.
    return {std::max(width, 0), std::max(height, 0)};
}

}  // namespace gui
