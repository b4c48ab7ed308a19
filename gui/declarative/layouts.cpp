/*
 * Turns layout descriptions into toolkit layouts. Each Create makes the toolkit object and hands
 * it to Finish, which applies the margins, then the spacing, then the alignment. The first call
 * that fails ends the work: its error is returned and the half-made layout is destroyed with its
 * unique_ptr.
 */
#include "gui/declarative/layouts.h"

#include "gui/containers/boxlayout.h"
#include "gui/containers/flowlayout.h"
#include "gui/containers/gridlayout.h"
#include "gui/layout/placement.h"

namespace gui::decl {

namespace {

LayoutSpacingRequest SpacingRequest(const decl::Margins& margins, int spacing, bool marginsZero,
                                    bool spacingZero) {
    return {margins.toW(), spacing, marginsZero, spacingZero};
}

// Margins, spacing and alignment of a new layout after its description.
template <class L, class D>
data::Result<std::unique_ptr<gui::Layout>> Finish(std::unique_ptr<L> layout, const D& d) {
    if (auto s = setLayoutMargins(*layout, d.Margins, d.MarginsZero); !s)
        return std::unexpected(s.error());
    LayoutSpacing resolved =
        ResolveLayoutSpacing(SpacingRequest(d.Margins, d.Spacing, d.MarginsZero, d.SpacingZero));
    if (auto s = layout->SetSpacing(resolved.spacing); !s) return std::unexpected(s.error());
    // The default alignment counts as not given and leaves the layout's own in place.
    if (d.Alignment != AlignHVDefault)
        if (auto s = layout->SetAlignment(d.Alignment); !s) return std::unexpected(s.error());
    return std::unique_ptr<gui::Layout>(std::move(layout));
}

}  // namespace

data::Status setLayoutMargins(gui::Layout& layout, const decl::Margins& margins, bool marginsZero) {
    // Of the resolved result just the margins are taken, so the spacing goes in as 0.
    return layout.SetMargins(
        ResolveLayoutSpacing(SpacingRequest(margins, 0, marginsZero, false)).margins);
}

template <BoxKind Kind>
data::Result<std::unique_ptr<gui::Layout>> BoxOf<Kind>::Create() const {
    if constexpr (Kind == BoxKind::Horizontal)
        return Finish(gui::BoxLayout::NewHBoxLayout(), *this);
    else if constexpr (Kind == BoxKind::Vertical)
        return Finish(gui::BoxLayout::NewVBoxLayout(), *this);
    else
        return Finish(gui::FlowLayout::NewFlowLayout(), *this);
}

// Create is defined in this source file, so another BoxKind needs its own line here to link.
template struct BoxOf<BoxKind::Horizontal>;
template struct BoxOf<BoxKind::Vertical>;
template struct BoxOf<BoxKind::Flow>;

data::Result<std::unique_ptr<gui::Layout>> Grid::Create() const {
    // Bad counts fail before a layout is made.
    if (auto s = CheckGridRowsColumns(Rows, Columns); !s) return std::unexpected(s.error());
    return Finish(gui::GridLayout::NewGridLayout(), *this);
}

}  // namespace gui::decl
