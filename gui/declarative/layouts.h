#pragma once
// Layout descriptions: a container's HBox, VBox, Grid or Flow, with margins 9 and spacing 6
// (1/96 inch) unless the description says otherwise. A Grid with Rows or Columns places the
// children without a cell of their own automatically, column by column or row by row.

#include <memory>

#include "data/Error.h"
#include "gui/core/container.h"
#include "gui/declarative/builder.h"

namespace gui::decl {

enum class BoxKind { Horizontal, Vertical, Flow };

// HBox, VBox and Flow.
template <BoxKind Kind>
struct BoxOf {
    decl::Margins Margins;
    Alignment2D Alignment = AlignHVDefault;
    int Spacing = 0;
    bool MarginsZero = false;
    bool SpacingZero = false;
    data::Result<std::unique_ptr<gui::Layout>> Create() const;
};
using HBox = BoxOf<BoxKind::Horizontal>;
using VBox = BoxOf<BoxKind::Vertical>;
using Flow = BoxOf<BoxKind::Flow>;

struct Grid {
    int Rows = 0;
    int Columns = 0;
    decl::Margins Margins;
    Alignment2D Alignment = AlignHVDefault;
    int Spacing = 0;
    bool MarginsZero = false;
    bool SpacingZero = false;
    data::Result<std::unique_ptr<gui::Layout>> Create() const;
};

// Sets the margins, or 9 on every side when they are all 0 and marginsZero is not set.
data::Status setLayoutMargins(gui::Layout& layout, const decl::Margins& margins, bool marginsZero);

}  // namespace gui::decl
