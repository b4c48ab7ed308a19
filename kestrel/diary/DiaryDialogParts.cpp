/*
 * Builds a caption label that sets only its row, leaving the column at its default, the first.
 */
#include "kestrel/diary/DiaryDialogParts.h"

#include <utility>

namespace kestrel {

namespace decl = gui::decl;

decl::Widget DiaryCaption(std::string text, int row, bool top) {
    return decl::Label{
        .Place = {.Alignment = top ? gui::AlignHNearVNear : gui::AlignHVDefault, .Row = row},
        .Text = std::move(text)};
}

}  // namespace kestrel
