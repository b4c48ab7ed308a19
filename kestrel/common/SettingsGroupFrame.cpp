/*
 * Turns a plain description of a settings group into a declarative group box, and makes the label
 * and check-box pairs that go into it. A caller fills the frame's rows first, for instance with
 * AddCheckRow, then gives the frame to SettingsGroup, which adds the closing spacer and button. No
 * window exists yet at this stage.
 */
#include "kestrel/common/SettingsGroupFrame.h"

#include <utility>

#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"

namespace kestrel {

namespace decl = gui::decl;

decl::Widget SettingsGroup(SettingsGroupFrame frame) {
    // In the grid the spacer and the button stretch over both columns; a vertical box has no
    // columns to span.
    const int span = frame.vertical ? 0 : 2;
    std::vector<decl::Widget> children = std::move(frame.rows);
    children.push_back(decl::VSpacer{.ColumnSpan = span});
    // An empty handler means no button at all. The test comes before the move, which leaves the
    // handler unspecified.
    if (frame.useDefaults) {
        children.push_back(decl::PushButton{.Place = {.ColumnSpan = span},
                                            .OnClicked = std::move(frame.useDefaults),
                                            .Text = "use defaults"});
    }
    decl::Layout layout =
        frame.vertical ? decl::Layout(decl::VBox{}) : decl::Layout(decl::Grid{.Columns = 2});
    return decl::GroupBox{.Window = {.MaxSize = frame.maxSize, .MinSize = frame.minSize},
                          .Layout = std::move(layout),
                          .Children = std::move(children),
                          .DataBinder = std::move(frame.binder),
                          .Title = std::move(frame.title)};
}

void AddCheckRow(std::vector<decl::Widget>& rows, std::string label, std::string field,
                 std::string tip, TipOn tipOn) {
    // Only the side that tipOn picks gets the text; the other property stays unset, and with an
    // empty tip both do.
    decl::Property labelTip, boxTip;
    if (!tip.empty()) (tipOn == TipOn::Label ? labelTip : boxTip) = std::move(tip);
    rows.push_back(
        decl::Label{.Window = {.ToolTipText = std::move(labelTip)}, .Text = std::move(label)});
    rows.push_back(decl::CheckBox{.Window = {.ToolTipText = std::move(boxTip)},
                                  .Checked = decl::Bind(std::move(field))});
}

}  // namespace kestrel
