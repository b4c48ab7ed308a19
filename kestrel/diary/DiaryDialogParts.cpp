#include "kestrel/diary/DiaryDialogParts.h"

#include <utility>

namespace kestrel {

namespace decl = gui::decl;

decl::Widget DiaryCaption(std::string text, int row, bool top) {
    return decl::Label{
        .Place = {.Alignment = top ? gui::AlignHNearVNear : gui::AlignHVDefault, .Row = row},
        .Text = std::move(text)};
}

decl::Widget DiaryButton(gui::PushButton** slot, std::string text, decl::Handler clicked) {
    constexpr decl::Size kButtonSize{100, 40};
    return decl::PushButton{.Window = {.MaxSize = kButtonSize, .MinSize = kButtonSize},
                            .OnClicked = std::move(clicked),
                            .Text = std::move(text),
                            .AssignTo = slot};
}

}  // namespace kestrel
