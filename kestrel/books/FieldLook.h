#pragma once
// The pieces of the books' dialogs' field grids: a caption in the first column of a row, and the
// type-ahead list of an editable choice box.

#include <memory>
#include <string>
#include <vector>

#include "gui/declarative/widgets.h"
#include "kestrel/common/core/ComboBox.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

inline gui::decl::Widget FieldCaption(std::string text, int row) {
    return gui::decl::Label{.Place = {.Row = row}, .Text = std::move(text)};
}

// The entries of a choice box, its keep-open steps handed to the GUI thread through `gui`, which
// outlives the box.
inline std::shared_ptr<ComboBoxModel> TypeAheadList(GuiHandOver& gui,
                                                    std::vector<std::string> entries) {
    return NewComboBoxModel(std::move(entries),
                            [&gui](std::string name, std::function<void()> step) {
                                gui.PostOnce(name, std::move(step));
                            });
}

}  // namespace kestrel
