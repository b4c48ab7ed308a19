#pragma once
// The program's editable choice boxes: the toolkit's combo box over a type-ahead list model
// (ComboBoxModel), both for boxes made by hand and for boxes of window descriptions.
//
//     decl::GroupBox{..., .Children = {TypeAheadComboBox{.Model = languages,
//                                                        .Value = decl::Bind("Language")}}}

#include <memory>

#include "data/Error.h"
#include "gui/controls/combobox.h"
#include "gui/declarative/builder.h"
#include "kestrel/common/core/ComboBox.h"

namespace kestrel {

// Makes the model serve the editable box: the box lists the model's entries and tells it every
// change of its text. Keep the result while the box lives and let it go before the box goes; it
// lets go of the box again.
data::Result<std::shared_ptr<void>> AttachTypeAhead(gui::ComboBox& box,
                                                    std::shared_ptr<ComboBoxModel> model);

// An editable combo box over a type-ahead model, for window descriptions; the model serves the
// box as long as the box lives. Its Value is the box's text.
struct TypeAheadComboBox {
    gui::decl::WindowFields Window;
    gui::decl::WidgetFields Place;
    gui::ComboBox** AssignTo = nullptr;
    std::shared_ptr<ComboBoxModel> Model;
    gui::decl::Property Value;

    static constexpr auto Fields() {
        using T = TypeAheadComboBox;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place),
                          data::Field("AssignTo", &T::AssignTo), data::Field("Value", &T::Value)};
    }
    data::Status Create(gui::decl::Builder& b) const;
};

}  // namespace kestrel
