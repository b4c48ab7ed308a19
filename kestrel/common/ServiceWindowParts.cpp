/*
 * Makes the controls, dialogs and menus that several windows have in common, with the font taken
 * from the settings and icons from the resource folder. Functions that return a Result or Status
 * hand a failed toolkit call back to the caller, while the fields box, its captions and the
 * OK/Cancel pair pass such calls to data::Must. Menu entries get their images through
 * ResourceIcon, whose static cache is shared by its callers. Text passes through ToEditText on the
 * way into a multi-line edit and through FromEditText on the way out.
 */
#include "kestrel/common/ServiceWindowParts.h"

#include "data/Must.h"
#include "gui/containers/groupbox.h"
#include "gui/controls/label.h"
#include "gui/controls/spacer.h"
#include "gui/core/action.h"
#include "gui/graphics/font.h"
#include "kestrel/common/DialogParts.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Resource.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

gui::Font* SettingsFont() {
    KestrelSettings& settings = kestrelSettings();
    // The lambda returns a copy of the record's font, made inside Exclusive, so ToolkitFont works
    // on that copy and not on the record itself.
    return ToolkitFont(settings.Exclusive([&settings] { return settings.Font; }));
}

void DressWindow(gui::FormBase& window) {
    if (gui::Font* font = SettingsFont()) window.SetFont(font);
    // A program without its icon resource (a test program) keeps the default icon.
    if (auto icon = AppIcon()) (void)window.SetIcon(icon);
}

data::Result<std::unique_ptr<gui::Dialog>> NewServiceDialog(std::string_view name,
                                                            std::string_view title,
                                                            gui::Size minSize) {
    KestrelSettings& settings = kestrelSettings();
    const kestrel::Font font = settings.Exclusive([&settings] { return settings.Font; });
    auto made = NewProgramDialog(std::string(name), title, font, minSize);
    if (!made) return made;
    // From here the local pointer owns the dialog, so a failed size call below also destroys it.
    std::unique_ptr<gui::Dialog> dialog = std::move(*made);
    // As small as it may be: a dialog with an owner is sized so when shown, one without keeps
    // the size it has.
    if (auto s = dialog->SetWidth(minSize.Width); !s) return std::unexpected(s.error());
    if (auto s = dialog->SetHeight(minSize.Height); !s) return std::unexpected(s.error());
    return dialog;
}

data::Result<gui::PushButton*> AddPushButton(gui::ContainerBase& parent, std::string_view text,
                                             gui::Size minSize, gui::Size maxSize,
                                             std::function<void()> clicked) {
    auto made = gui::PushButton::New(parent);
    if (!made) return made;
    gui::PushButton* button = *made;
    if (auto s = button->SetText(text); !s) return std::unexpected(s.error());
    if (auto s = button->SetMinMaxSize(minSize, maxSize); !s) return std::unexpected(s.error());
    button->Clicked().Attach(std::move(clicked));
    return button;
}

data::Status AddHSpacer(gui::ContainerBase& parent) {
    auto made =
        gui::Spacer::New(parent, gui::ShrinkableHorz | gui::GrowableHorz | gui::GreedyHorz, {});
    if (!made) return std::unexpected(made.error());
    return {};
}

void FieldsBox::AddCaption(int row, std::string_view text) const {
    gui::Label* caption = data::Must(gui::Label::New(*fields));
    data::Must(caption->SetText(text));
    // Column 0 of the given row, one cell wide and one high: for row 2 the caption sits at {0, 2,
    // 1, 1} and its field belongs at {1, 2, 1, 1}.
    data::Must(grid->SetRange(caption, {0, row, 1, 1}));
}

FieldsBox AddFieldsBox(gui::ContainerBase& parent, std::string name, std::string_view title) {
    gui::GroupBox* box = data::Must(gui::GroupBox::New(parent));
    box->SetName(std::move(name));
    data::Must(box->SetTitle(title));
    // The least and greatest heights are both 100, so the box varies in width alone.
    data::Must(box->SetMinMaxSize({300, 100}, {1000, 100}));
    auto gridLayout = gui::GridLayout::NewGridLayout();
    // Taken before the move below empties gridLayout; the box then holds the layout, so the
    // pointer in the returned FieldsBox is good no longer than the box.
    gui::GridLayout* grid = gridLayout.get();
    data::Must(box->SetLayout(std::move(gridLayout)));
    data::Must(grid->SetColumnStretchFactor(1, 1));
    return {box->AsContainer(), grid};
}

std::shared_ptr<gui::Image> ResourceIcon(std::string_view name) {
    // Loaded straight from the file: the cache's lock covers the load, which the toolkit's
    // resource manager, made for the GUI thread, would not.
    static IconCache<gui::Image> icons(
        [](std::string_view iconName) -> std::shared_ptr<gui::Image> {
            auto image = gui::NewImageFromFile(ResourceIconFile(iconName));
            return image ? *image : nullptr;
        });
    return icons.Icon(name);
}

gui::PropertyValue ResourceIconValue(std::string_view name) {
    if (auto image = ResourceIcon(name)) return image;
    return {};
}

// Puts a CR before each LF that has none and leaves existing CR LF pairs alone, so a second
// conversion changes nothing: a LF b CR LF c becomes a CR LF b CR LF c.
std::string ToEditText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
        lines += text[i];
    }
    return lines;
}

// Drops a CR that stands just before an LF; a lone CR, or one at the very end, stays: a CR LF b CR
// becomes a LF b CR. Text that held CR LF before ToEditText thus comes back with LF alone.
std::string FromEditText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    return lines;
}

namespace {

data::Status AddMenuEntry(gui::Menu& menu, const ContextMenuEntry& entry) {
    gui::ActionPtr action = gui::NewAction();
    if (auto s = action->SetText(entry.text); !s) return s;
    if (auto image = ResourceIcon(entry.icon))
        if (auto s = action->SetImage(image); !s) return s;
    if (entry.shortcut.Key != 0)
        if (auto s = action->SetShortcut(entry.shortcut); !s) return s;
    action->Triggered().Attach(entry.command);
    // Added once complete, so an entry that fails above leaves no half-made action in the menu.
    return menu.Actions()->Add(std::move(action));
}

}  // namespace

void AddOkCancel(gui::Dialog& dialog, gui::ContainerBase& row, gui::Size minSize, gui::Size maxSize,
                 std::function<void()> accept) {
    // The Cancel handler keeps this pointer after the function returns, so the dialog must outlive
    // its buttons' clicks.
    gui::Dialog* window = &dialog;
    gui::PushButton* ok = data::Must(AddPushButton(row, "OK", minSize, maxSize, std::move(accept)));
    gui::PushButton* cancel =
        data::Must(AddPushButton(row, "Cancel", minSize, maxSize, [window] { window->Cancel(); }));
    data::Must(dialog.SetDefaultButton(ok));
    data::Must(dialog.SetCancelButton(cancel));
}

data::Result<gui::MenuPtr> NewContextMenu(const std::vector<ContextMenuEntry>& entries) {
    auto made = gui::NewMenu();
    if (!made) return made;
    for (const ContextMenuEntry& entry : entries) {
        data::Status added = entry.command ? AddMenuEntry(**made, entry)
                                           : (*made)->Actions()->Add(gui::NewSeparatorAction());
        if (!added) return std::unexpected(added.error());
    }
    return made;
}

// Stops at the first failure; columns added before it stay in the table.
data::Status AddTableColumns(gui::TableView& table,
                             const std::vector<std::pair<std::string, int>>& columns) {
    for (const auto& [name, width] : columns) {
        auto column = gui::TableViewColumn::New();
        column->SetName(name);
        if (auto s = column->SetTitle(name); !s) return s;
        if (width > 0)
            if (auto s = column->SetWidth(width); !s) return s;
        if (auto s = table.Columns().Add(column); !s) return s;
    }
    return {};
}

}  // namespace kestrel
