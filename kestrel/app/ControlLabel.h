#pragma once
// A label of window descriptions with a text control of its own, where the described label draws
// its text itself: the side panes' titles and the status line are read by their controls' texts
// (screen readers, the tests that drive the program).
//
//     ControlLabel{.Window = {.Name = "Status"}, .AssignTo = &status, .Text = "~"}

#include <string>
#include <tuple>

#include "data/Error.h"
#include "data/Fields.h"
#include "gui/controls/label.h"
#include "gui/declarative/builder.h"

namespace kestrel {

struct ControlLabel {
    gui::decl::WindowFields Window;
    gui::decl::WidgetFields Place;
    gui::Label** AssignTo = nullptr;
    std::string Text;
    // AlignDefault: the label's own, near.
    gui::Alignment1D TextAlignment = gui::AlignDefault;

    static constexpr auto Fields() {
        using T = ControlLabel;
        return std::tuple{data::Embed(&T::Window), data::Embed(&T::Place),
                          data::Field("AssignTo", &T::AssignTo)};
    }
    data::Status Create(gui::decl::Builder& b) const {
        auto made = gui::Label::New(*b.Parent());
        if (!made) return std::unexpected(made.error());
        gui::Label* label = *made;
        b.Assign(AssignTo, label);
        return b.InitWidget(*this, *label, [this, label]() -> data::Status {
            if (auto s = label->SetText(Text); !s) return s;
            if (TextAlignment != gui::AlignDefault) return label->SetTextAlignment(TextAlignment);
            return {};
        });
    }
};

}  // namespace kestrel
