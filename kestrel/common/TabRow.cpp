/*
 * Helpers that build the parts shared by tab pages: a named tab widget, and a vertical splitter
 * with an empty view over a comment box.
 */
#include "kestrel/common/TabRow.h"

#include <utility>

#include "data/Must.h"
#include "gui/containers/splitter.h"
#include "gui/controls/textedit.h"

namespace kestrel {

gui::TabWidget* NewTabs(gui::ContainerBase& parent, std::string name) {
    gui::TabWidget* tabs = data::Must(gui::TabWidget::New(parent));
    tabs->SetName(std::move(name));
    return tabs;
}

gui::TextEdit* AddViewAboveComment(gui::ContainerBase& page, std::string commentName) {
    gui::Splitter* split = NewSplitter(page, "Splitter", gui::Orientation::Vertical);
    SetStretch(*split, 1);
    // The view is made before the comment box, which puts it first, and so on top, in the
    // splitter.
    NewEmptyView(*split, "View");
    gui::TextEdit* comment = NewCommentBox(*split, std::move(commentName), {100, 100});
    FixSplitterItems(*split, 0, 1);
    return comment;
}

}  // namespace kestrel
