/*
 * Builds a list's context menu and key handler from one set of callbacks, so that both run the
 * same edits.
 */
#include "kestrel/tools/ToolListParts.h"

#include <windows.h>

#include "kestrel/common/DialogKit.h"

namespace kestrel {

std::vector<gui::decl::MenuItem> ListEditMenu(const ListEdits& edits) {
    std::vector<gui::decl::MenuItem> items{gui::decl::Action{
        .Text = "Add", .Image = ResourceIconValue("create"), .OnTriggered = edits.add}};
    if (edits.edit)
        items.push_back(gui::decl::Action{
            .Text = "Edit", .Image = ResourceIconValue("modify"), .OnTriggered = edits.edit});
    items.push_back(gui::decl::Action{
        .Text = "Delete", .Image = ResourceIconValue("delete"), .OnTriggered = edits.remove});
    return items;
}

gui::decl::KeyHandler ListEditKeys(const ListEdits& edits) {
    // The handler holds its own copy of the callbacks, and tests each first because calling an
    // empty std::function throws.
    return [edits](std::uint16_t key) {
        if (key == VK_INSERT && edits.add) edits.add();
        if (key == VK_DELETE && edits.remove) edits.remove();
    };
}

}  // namespace kestrel
