#pragma once
// The "Clipboard" sub-menus of the folder tree and the file table: four entries (Copy, Cut,
// Paste, Cancel) over the program's own clipboard of a file or a folder, created disabled. Their
// texts and enabled states follow the clipboard's group of the pane (Update).

#include <memory>
#include <vector>

#include "gui/core/action.h"
#include "gui/declarative/builder.h"
#include "kestrel/files/core/Clipboard.h"

namespace kestrel {

class ClipboardMenus {
  public:
    enum class Group { Files, Dirs };

    // The clipboard the entries act on and show (null: none, the entries do nothing).
    void SetClipboard(FileClipboard* clipboard);
    FileClipboard* Clipboard() const { return clipboard_; }
    // The entries a description of the sub-menu makes, taken into the set by Keep once built.
    struct Made {
        Group group;
        gui::ActionPtr copy, cut, paste, cancel;
    };
    // The sub-menu "Clipboard" of a pane's context menu with the group's four entries, which the
    // build stores in `made` (it outlives the build).
    gui::decl::MenuItem Describe(Made& made);
    // Takes the built entries of `made` into the set and shows the clipboard in them.
    void Keep(const Made& made);
    // Shows every group's texts and states in its entries; entries whose menu is gone are passed
    // over.
    void Update();

  private:
    struct Entries {
        Group group;
        std::weak_ptr<gui::Action> copy, cut, paste, cancel;
    };
    FileClipboard* clipboard_ = nullptr;
    std::vector<Entries> entries_;
};

// The program's one set of clipboard entries.
ClipboardMenus& PaneClipboardMenus();

}  // namespace kestrel
