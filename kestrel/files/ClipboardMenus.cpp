/*
 * Builds the Clipboard sub-menus and keeps their entries in step with one clipboard. Describe
 * gives the menu's description, whose build fills a Made; Keep then stores weak references to
 * those entries. Update copies the texts and states of the clipboard's file or folder group into
 * them, and must be called again whenever the clipboard changes.
 */
#include "kestrel/files/ClipboardMenus.h"

#include "gui/declarative/actions.h"
#include "kestrel/common/DialogKit.h"

namespace kestrel {
namespace {

void Show(const std::weak_ptr<gui::Action>& entry, const ClipboardAction& state) {
    auto action = entry.lock();
    if (!action) return;
    (void)action->SetText(state.text);
    (void)action->SetEnabled(state.enabled);
}

}  // namespace

ClipboardMenus& PaneClipboardMenus() {
    static ClipboardMenus menus;
    return menus;
}

void ClipboardMenus::SetClipboard(FileClipboard* clipboard) {
    clipboard_ = clipboard;
    Update();
}

gui::decl::MenuItem ClipboardMenus::Describe(Made& made) {
    const bool files = made.group == Group::Files;
    const auto entry = [this](const char* text, const char* icon, gui::ActionPtr& assignTo,
                              void (FileClipboard::*command)()) {
        return gui::decl::Action{.AssignTo = &assignTo,
                                 .Text = text,
                                 .Image = ResourceIconValue(icon),
                                 .Enabled = false,
                                 .OnTriggered = [this, command] {
                                     // The clipboard is looked up at the trigger, not at the
                                     // build, so menus built earlier act on whichever one is set
                                     // now.
                                     if (clipboard_) (clipboard_->*command)();
                                 }};
    };
    return gui::decl::Menu{
        .Text = "Clipboard",
        .Image = ResourceIconValue("clipboard"),
        .Items = {entry("Copy", "copy", made.copy,
                        files ? &FileClipboard::CopyCurrentFile : &FileClipboard::CopyCurrentDir),
                  entry("Cut", "cut", made.cut,
                        files ? &FileClipboard::CutCurrentFile : &FileClipboard::CutCurrentDir),
                  entry("Paste", "paste", made.paste,
                        files ? &FileClipboard::PasteFile : &FileClipboard::PasteDir),
                  entry("Cancel", "abort", made.cancel, &FileClipboard::Cancel)}};
}

void ClipboardMenus::Keep(const Made& made) {
    entries_.push_back({made.group, made.copy, made.cut, made.paste, made.cancel});
    Update();
}

void ClipboardMenus::Update() {
    // The copy entry stands for its whole menu: once it is gone the set is dropped. Show still
    // checks each entry by itself.
    std::erase_if(entries_, [](const Entries& e) { return e.copy.expired(); });
    // Without a clipboard the remaining entries keep the texts and states they last had.
    if (!clipboard_) return;
    for (const Entries& e : entries_) {
        const ClipboardGroup& group =
            e.group == Group::Files ? clipboard_->FileGroup() : clipboard_->DirGroup();
        Show(e.copy, group.copy);
        Show(e.cut, group.cut);
        Show(e.paste, group.paste);
        Show(e.cancel, group.cancel);
    }
}

}  // namespace kestrel
